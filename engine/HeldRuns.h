// The unfiltered chain fully wet, one channel at a time: the output is then the quantised held
// value y, which changes only where the hold captures, so each run from one capture to the
// next is one quantiser step and a row of stores. The samples before a capture are counted
// from the counter instead of stepped through.
//
// The chain's output is 0 x x + 1 x y (the dry share is 0), and 1 x y is y. Where input and
// output are apart the runs store 0 x x + y, the chain's sum itself, for every input. In
// place a store may reach an input its run has not read yet, so there they store y alone,
// which is that sum only where every input is finite: 0 x x is then a zero, and a zero added
// to y gives y, since y is never -0 (the quantiser's whole numbers come from integers, an
// unquantised held value is x + 2^-30, which is +0 only where the sum cancels exactly). An
// infinite or NaN input makes 0 x x a NaN, so such a span goes through the four-at-a-time
// chain instead.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "Hold.h"
#include "UnfilteredSetup.h"
#include "WideQuantiser.h"

namespace engine {

// Whether none of values[0..count) is infinite or NaN: x 0 gives a zero for every finite value
// and a NaN for the others, and the bits of zeros ORed together stay a zero.
inline bool allFinite(const float* values, int count) {
    const __m128 zero = _mm_setzero_ps();
    __m128 found = zero, more = zero;
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        found = _mm_or_ps(found, _mm_mul_ps(_mm_loadu_ps(values + k), zero));
        more = _mm_or_ps(more, _mm_mul_ps(_mm_loadu_ps(values + k + 4), zero));
    }
    for (; k + 4 <= count; k += 4) found = _mm_or_ps(found, _mm_mul_ps(_mm_loadu_ps(values + k), zero));
    for (; k < count; ++k) more = _mm_or_ps(more, _mm_mul_ss(_mm_load_ss(values + k), zero));
    return _mm_movemask_ps(_mm_cmpneq_ps(_mm_or_ps(found, more), zero)) == 0;
}

namespace heldruns {

// 0 x input[k] + y for y in every lane, or y alone where the inputs are not Mixed in: the
// chain's sum, its dry product first, as the four-at-a-time chain adds them.
template <bool Mixed>
[[gnu::always_inline]] inline __m128 outputOf(__m128 input, __m128 y) {
    if constexpr (!Mixed) return y;
    return _mm_add_ps(_mm_mul_ps(_mm_setzero_ps(), input), y);
}

// Lane 0 of `value` as the output of input[from..to) in output[from..to). Four samples or
// more take groups of four only, the last of them ending at `to`: where it overlaps the one
// before, it stores the same outputs again.
template <bool Mixed>
inline void store(const float* input, float* output, int from, int to, __m128 value) {
    const __m128 all = _mm_shuffle_ps(value, value, 0);
    auto group = [&](int k) {
        const __m128 x = Mixed ? _mm_loadu_ps(input + k) : all;
        _mm_storeu_ps(output + k, outputOf<Mixed>(x, all));
    };
    if (to - from >= 4) {
        for (int k = from; k < to - 4; k += 4) group(k);
        group(to - 4);
        return;
    }
    for (int k = from; k < to; ++k) {
        const __m128 x = Mixed ? _mm_load_ss(input + k) : all;
        _mm_store_ss(output + k, outputOf<Mixed>(x, all));
    }
}

// The first sample of the span whose step takes `counter` to 0 or below, or `count` if none.
// The samples whose step leaves it above 0 are (counter - 1) / rate, found from the setup's
// reciprocal, which is near enough to be at most one off, and made exact.
inline int firstCapture(const UnfilteredSetup& setup, std::int32_t counter, int count) {
    const std::int32_t rate = setup.from.rate;
    if (counter <= 0) return 0;
    if (rate == 0) return count;
    const std::int32_t above = counter - 1;
    auto waiting = static_cast<std::int32_t>(static_cast<double>(above) * setup.perRate);
    // In 64 bits: an estimate one above may take the product past 32.
    const std::int64_t left = above - std::int64_t{waiting} * rate;
    waiting += left < 0 ? -1 : (left >= rate ? 1 : 0);
    return waiting < count ? static_cast<int>(waiting) : count;
}

// The samples from a capture that left `counter` (above 0) to the next one: ceil(counter /
// rate), none at a rate of 0.
inline int samplesToCapture(std::int32_t counter, std::int32_t rate) {
    return rate == 0 ? INT32_MAX : static_cast<int>((counter - 1) / rate + 1);
}


// What every run of a span shares. Copied, so that no store to the output makes it read again.
template <bool Quantise>
struct RunSteps {
    explicit RunSteps(const UnfilteredSetup& setup)
        : rate(setup.from.rate),
          refill(setup.from.sampleRateHz),
          longRun(setup.longRun),
          shortUpTo(setup.shortRunUpTo),
          afterLong(setup.afterLongRun),
          afterShort(setup.afterLongRun + setup.from.rate),
          reach(setup.runReach),
          quantiser(_mm_load_ps(setup.scale), _mm_load_ps(setup.inverse)),
          offset(_mm_set1_ps(kHoldOffset)) {}

    // The output for each held value, lane by lane.
    __m128 output(__m128 held) const { return Quantise ? quantiser(held) : held; }
    // The samples from a capture that left `counter` to the next, and what that one leaves.
    int runFrom(std::int32_t counter) const { return longRun - (counter <= shortUpTo ? 1 : 0); }
    std::int32_t afterRun(std::int32_t counter) const {
        return counter + (counter <= shortUpTo ? afterShort : afterLong);
    }

    std::int32_t rate, refill, longRun, shortUpTo, afterLong, afterShort;
    int reach;
    WideQuantiser quantiser;
    __m128 offset;
};

// One channel's runs through a span: the counter the capture at `at` left and the samples
// from it to the next capture; the held value and its output in lane 0.
struct Runs {
    std::int32_t counter;
    int at = 0;
    int run = 0;
    __m128 held;
    __m128 y;
    bool captured = false;  // at is a capture; else nothing captures within the span
    bool grouped = false;   // the runs from `at` on may store whole groups
};

// The span's first runs, up to where every run is long or short: the samples before the
// first capture are counted from the counter instead of stepped through, and every run is
// long or short but for one after a capture at the first sample from a counter at 0 or below.
template <bool Quantise, bool Mixed>
[[gnu::always_inline]] inline Runs beginRuns(const UnfilteredSetup& setup,
                                             const RunSteps<Quantise>& steps, const Hold& hold,
                                             const float* input, float* output, int count) {
    Runs r;
    r.counter = static_cast<std::int32_t>(hold.counter);
    r.held = _mm_set_ss(hold.held);
    r.y = steps.output(r.held);
    const bool fromAbove = r.counter > 0;
    r.at = firstCapture(setup, r.counter, count);
    store<Mixed>(input, output, 0, r.at, r.y);
    if (r.at == count) return r;
    r.captured = true;
    // From here `counter` is what the step of the last capture left. A run's steps take the
    // counter to 0 or below, the capture at its end adds the rate back.
    r.counter = r.counter - r.at * steps.rate - steps.rate + steps.refill;
    r.held = _mm_add_ss(_mm_load_ss(input + r.at), steps.offset);
    r.y = steps.output(r.held);
    r.run = fromAbove ? steps.runFrom(r.counter) : samplesToCapture(r.counter, steps.rate);
    if (r.run >= count - r.at) return r;
    store<Mixed>(input, output, r.at, r.at + r.run, r.y);
    r.counter = r.counter - r.run * steps.rate + steps.refill;
    r.at += r.run;
    r.held = _mm_add_ss(_mm_load_ss(input + r.at), steps.offset);
    r.y = steps.output(r.held);
    r.run = steps.runFrom(r.counter);
    r.grouped = true;
    return r;
}

// group(k) for k = 0, 4, 8, ...: `Groups` times, or up to `reach` where it is 0, at least once.
template <int Groups, typename Group>
[[gnu::always_inline]] inline void forEachGroup(int reach, Group group) {
    if constexpr (Groups > 0) {
        // Written out, with no loop left to count.
        [&]<int... g>(std::integer_sequence<int, g...>) {
            (group(4 * g), ...);
        }(std::make_integer_sequence<int, Groups>{});
        (void)reach;
    } else {
        int k = 0;
        do {
            group(k);
            k += 4;
        } while (k < reach);
    }
}

// The output of groups of four from input[0] and output[0] on, `Groups` of them, or from 0 to
// `reach` where it is 0.
template <bool Mixed, int Groups>
[[gnu::always_inline]] inline void storeGroups(const float* input, float* output, int reach,
                                               __m128 value) {
    forEachGroup<Groups>(reach, [&](int k) {
        const __m128 x = Mixed ? _mm_loadu_ps(input + k) : value;
        _mm_storeu_ps(output + k, outputOf<Mixed>(x, value));
    });
}

// The same for both channels, channel 0's value in lane 0 of `values`, channel 1's in lane 1.
template <bool Mixed, int Groups>
[[gnu::always_inline]] inline void storeGroups(const float* in0, float* out0, const float* in1,
                                               float* out1, int reach, __m128 values) {
    const __m128 value0 = _mm_shuffle_ps(values, values, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128 value1 = _mm_shuffle_ps(values, values, _MM_SHUFFLE(1, 1, 1, 1));
    forEachGroup<Groups>(reach, [&](int k) {
        const __m128 x0 = Mixed ? _mm_loadu_ps(in0 + k) : value0;
        const __m128 x1 = Mixed ? _mm_loadu_ps(in1 + k) : value1;
        _mm_storeu_ps(out0 + k, outputOf<Mixed>(x0, value0));
        _mm_storeu_ps(out1 + k, outputOf<Mixed>(x1, value1));
    });
}

// Each run stores the same groups of four, as many as the longest run needs: what reaches
// past its end is stored again by the next run, whose capture was read before, and stops
// short of the capture after it.
template <bool Quantise, bool Mixed>
[[gnu::always_inline]] inline void runGroups(const RunSteps<Quantise>& steps, Runs& r,
                                             const float* input, float* output, int count) {
    if (!r.grouped) return;
    while (r.at < count - steps.reach) {
        const int next = r.at + r.run;
        const __m128 x = _mm_load_ss(input + next);
        const __m128 value = _mm_shuffle_ps(r.y, r.y, 0);
        storeGroups<Mixed, 0>(input + r.at, output + r.at, steps.reach, value);
        r.counter = steps.afterRun(r.counter);
        r.run = steps.runFrom(r.counter);
        r.held = _mm_add_ss(x, steps.offset);
        r.y = steps.output(r.held);
        r.at = next;
    }
}

// The last runs, stored to their ends, and the hold as the span leaves it.
template <bool Quantise, bool Mixed>
[[gnu::always_inline]] inline void endRuns(const RunSteps<Quantise>& steps, Runs& r, Hold& hold,
                                           const float* input, float* output, int count) {
    if (r.grouped) {
        while (r.run < count - r.at) {
            store<Mixed>(input, output, r.at, r.at + r.run, r.y);
            r.at += r.run;
            r.counter = steps.afterRun(r.counter);
            r.run = steps.runFrom(r.counter);
            r.held = _mm_add_ss(_mm_load_ss(input + r.at), steps.offset);
            r.y = steps.output(r.held);
        }
    }
    if (r.captured) {
        store<Mixed>(input, output, r.at, count, r.y);
        hold.counter = r.counter - (count - 1 - r.at) * steps.rate;
    } else {
        hold.counter = r.counter - count * steps.rate;
    }
    hold.held = _mm_cvtss_f32(r.held);
}

}  // namespace heldruns

// One channel's hold over input[0..count), writing the fully wet output. Only where the setup
// is fully wet and its counter floor lets the wide hold run from hold.counter (see WideHold):
// then a capture leaves the counter above three rate steps, so every run after a capture is at
// least four samples long; and every capture but one at the span's first sample, from a
// counter already at 0 or below, comes from a counter that one step took from above 0 to at
// most 0, which leaves it within (sampleRate - rate, sampleRate]: the setup's long and short
// runs follow. Mixed, input and output must lie apart; else they may be one buffer (a
// capture's input is read before any store reaches it), and every input must be finite.
template <bool Quantise, bool Mixed>
void runHeldRuns(const UnfilteredSetup& setup, Hold& hold, const float* input, float* output,
                 int count) {
    const heldruns::RunSteps<Quantise> steps(setup);
    heldruns::Runs r = heldruns::beginRuns<Quantise, Mixed>(setup, steps, hold, input, output, count);
    heldruns::runGroups<Quantise, Mixed>(steps, r, input, output, count);
    heldruns::endRuns<Quantise, Mixed>(steps, r, hold, input, output, count);
}

// Both channels' holds over their spans, as runHeldRuns() runs channel 0's and then channel
// 1's, for a setup whose runs store `Groups` groups of four (0: any number). The channels'
// runs go side by side, each on its own counter, so one quantiser step serves a capture of
// each. No output may be the other channel's input or output.
template <bool Quantise, bool Mixed, int Groups>
void runHeldRunsStereo(const UnfilteredSetup& setup, Hold (&holds)[2], const float* const input[2],
                       float* const output[2], int count) {
    const heldruns::RunSteps<Quantise> steps(setup);
    const float* in0 = input[0];
    const float* in1 = input[1];
    float* out0 = output[0];
    float* out1 = output[1];
    heldruns::Runs r0 = heldruns::beginRuns<Quantise, Mixed>(setup, steps, holds[0], in0, out0, count);
    heldruns::Runs r1 = heldruns::beginRuns<Quantise, Mixed>(setup, steps, holds[1], in1, out1, count);
    if (r0.grouped && r1.grouped) {
        // Channel 0 in lane 0, channel 1 in lane 1; the positions as wide as addresses.
        __m128 held = _mm_unpacklo_ps(r0.held, r1.held);
        __m128 y = _mm_unpacklo_ps(r0.y, r1.y);
        std::int32_t counter0 = r0.counter, counter1 = r1.counter;
        std::ptrdiff_t at0 = r0.at, at1 = r1.at;
        const std::ptrdiff_t last = count - steps.reach;
        while (at0 < last && at1 < last) {
            const std::ptrdiff_t next0 = at0 + steps.runFrom(counter0);
            const std::ptrdiff_t next1 = at1 + steps.runFrom(counter1);
            const __m128 x = _mm_unpacklo_ps(_mm_load_ss(in0 + next0), _mm_load_ss(in1 + next1));
            heldruns::storeGroups<Mixed, Groups>(in0 + at0, out0 + at0, in1 + at1, out1 + at1,
                                                 steps.reach, y);
            counter0 = steps.afterRun(counter0);
            counter1 = steps.afterRun(counter1);
            held = _mm_add_ps(x, steps.offset);
            y = steps.output(held);
            at0 = next0;
            at1 = next1;
        }
        r0.counter = counter0, r0.at = static_cast<int>(at0), r0.run = steps.runFrom(counter0);
        r1.counter = counter1, r1.at = static_cast<int>(at1), r1.run = steps.runFrom(counter1);
        r0.held = held;
        r0.y = y;
        r1.held = _mm_shuffle_ps(held, held, _MM_SHUFFLE(1, 1, 1, 1));
        r1.y = _mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1));
    }
    heldruns::runGroups<Quantise, Mixed>(steps, r0, in0, out0, count);
    heldruns::runGroups<Quantise, Mixed>(steps, r1, in1, out1, count);
    heldruns::endRuns<Quantise, Mixed>(steps, r0, holds[0], in0, out0, count);
    heldruns::endRuns<Quantise, Mixed>(steps, r1, holds[1], in1, out1, count);
}

// runHeldRunsStereo() for the setup's groups per run: the few that common hold rates take
// with a store loop of fixed length.
template <bool Quantise, bool Mixed>
using StereoHeldRuns = void (*)(const UnfilteredSetup&, Hold (&)[2], const float* const[2],
                                float* const[2], int);

template <bool Quantise, bool Mixed>
inline constexpr StereoHeldRuns<Quantise, Mixed> kStereoHeldRunsByGroups[] = {
    runHeldRunsStereo<Quantise, Mixed, 0>, runHeldRunsStereo<Quantise, Mixed, 1>,
    runHeldRunsStereo<Quantise, Mixed, 2>, runHeldRunsStereo<Quantise, Mixed, 3>,
    runHeldRunsStereo<Quantise, Mixed, 4>};

template <bool Quantise, bool Mixed>
StereoHeldRuns<Quantise, Mixed> stereoHeldRuns(const UnfilteredSetup& setup) {
    const auto& byGroups = kStereoHeldRunsByGroups<Quantise, Mixed>;
    const int groups = setup.runReach / 4;
    return groups < static_cast<int>(std::size(byGroups)) ? byGroups[groups] : byGroups[0];
}

}  // namespace engine
#endif
