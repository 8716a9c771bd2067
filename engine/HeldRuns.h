// The unfiltered chain fully wet, one channel at a time: the output is then the quantised held
// value, which changes only where the hold captures, so each run from one capture to the next
// is one quantiser step and a row of stores. The samples before a capture are counted from the
// counter instead of stepped through, and no dry term is computed.
//
// Where every input sample is finite this is what the four-at-a-time chain computes, bit for
// bit: the dry share is 0, 0 x x is a zero, and a zero added to y gives y, since y is never -0
// (the quantiser's whole numbers come from integers, an unquantised held value is x + 2^-30,
// which is +0 only where the sum cancels exactly). An infinite or NaN input makes 0 x x a NaN,
// so such a span goes through that chain instead.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "Hold.h"
#include "UnfilteredSetup.h"
#include "WideQuantiser.h"

namespace engine {

namespace heldruns {

// values[0..count) x 0 ORed into `found`: x 0 gives a zero for every finite value and a NaN for
// the others, and the bits of zeros ORed together stay a zero.
inline __m128 orNonFinite(__m128 found, const float* values, int count) {
    const __m128 zero = _mm_setzero_ps();
    __m128 more = zero;
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        found = _mm_or_ps(found, _mm_mul_ps(_mm_loadu_ps(values + k), zero));
        more = _mm_or_ps(more, _mm_mul_ps(_mm_loadu_ps(values + k + 4), zero));
    }
    for (; k + 4 <= count; k += 4) found = _mm_or_ps(found, _mm_mul_ps(_mm_loadu_ps(values + k), zero));
    for (; k < count; ++k) more = _mm_or_ps(more, _mm_mul_ss(_mm_load_ss(values + k), zero));
    return _mm_or_ps(found, more);
}

inline bool noneFound(__m128 found) {
    return _mm_movemask_ps(_mm_cmpneq_ps(found, _mm_setzero_ps())) == 0;
}

}  // namespace heldruns

// Whether none of values[0..count) is infinite or NaN.
inline bool allFinite(const float* values, int count) {
    return heldruns::noneFound(heldruns::orNonFinite(_mm_setzero_ps(), values, count));
}

namespace heldruns {

// Lane 0 of `value` over output[from..to).
inline void store(float* output, int from, int to, __m128 value) {
    const __m128 all = _mm_shuffle_ps(value, value, 0);
    int k = from;
    for (; k + 4 <= to; k += 4) _mm_storeu_ps(output + k, all);
    for (; k < to; ++k) _mm_store_ss(output + k, all);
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
    // The inputs the groups scan as they store them.
    int groupsFrom = 0, groupsTo = 0;
};

// The span's first runs, up to where every run is long or short: the samples before the
// first capture are counted from the counter instead of stepped through, and every run is
// long or short but for one after a capture at the first sample from a counter at 0 or below.
template <bool Quantise>
[[gnu::always_inline]] inline Runs beginRuns(const UnfilteredSetup& setup,
                                             const RunSteps<Quantise>& steps, const Hold& hold,
                                             const float* input, float* output, int count) {
    Runs r;
    r.counter = static_cast<std::int32_t>(hold.counter);
    r.held = _mm_set_ss(hold.held);
    r.y = steps.output(r.held);
    const bool fromAbove = r.counter > 0;
    r.at = firstCapture(setup, r.counter, count);
    store(output, 0, r.at, r.y);
    if (r.at == count) return r;
    r.captured = true;
    // From here `counter` is what the step of the last capture left. A run's steps take the
    // counter to 0 or below, the capture at its end adds the rate back.
    r.counter = r.counter - r.at * steps.rate - steps.rate + steps.refill;
    r.held = _mm_add_ss(_mm_load_ss(input + r.at), steps.offset);
    r.y = steps.output(r.held);
    r.run = fromAbove ? steps.runFrom(r.counter) : samplesToCapture(r.counter, steps.rate);
    if (r.run >= count - r.at) return r;
    store(output, r.at, r.at + r.run, r.y);
    r.counter = r.counter - r.run * steps.rate + steps.refill;
    r.at += r.run;
    r.held = _mm_add_ss(_mm_load_ss(input + r.at), steps.offset);
    r.y = steps.output(r.held);
    r.run = steps.runFrom(r.counter);
    r.grouped = true;
    r.groupsFrom = r.at;
    return r;
}

// group(k) for k = 0, 4, 8, ...: `Groups` times, or up to `reach` where it is 0, at least once.
template <int Groups, typename Group>
[[gnu::always_inline]] inline void forEachGroup(int reach, Group group) {
    if constexpr (Groups > 0) {
        for (int g = 0; g < Groups; ++g) group(4 * g);
        (void)reach;
    } else {
        int k = 0;
        do {
            group(k);
            k += 4;
        } while (k < reach);
    }
}

// Groups of four from output[0] on, `Groups` of them, or from 0 to `reach` where it is 0,
// with the inputs beside them scanned.
template <bool Scans, int Groups>
[[gnu::always_inline]] inline void storeGroups(const float* input, float* output, int reach,
                                               __m128 value, __m128& found) {
    const __m128 zero = _mm_setzero_ps();
    auto group = [&](int k) {
        if constexpr (Scans) found = _mm_or_ps(found, _mm_mul_ps(_mm_loadu_ps(input + k), zero));
        _mm_storeu_ps(output + k, value);
    };
    forEachGroup<Groups>(reach, group);
}

// The same for both channels, the inputs beside them added to `sums`: a sum of finite values
// is finite unless it overflows, which only sends the span through the plain chain, and one
// infinite or NaN value makes it infinite or NaN for good.
template <bool Scans, int Groups>
[[gnu::always_inline]] inline void storeGroups(const float* in0, float* out0, const float* in1,
                                               float* out1, int reach, __m128 values,
                                               __m128& sums) {
    const __m128 value0 = _mm_shuffle_ps(values, values, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128 value1 = _mm_shuffle_ps(values, values, _MM_SHUFFLE(1, 1, 1, 1));
    auto group = [&](int k) {
        if constexpr (Scans) {
            const __m128 both = _mm_add_ps(_mm_loadu_ps(in0 + k), _mm_loadu_ps(in1 + k));
            sums = _mm_add_ps(sums, both);
        }
        _mm_storeu_ps(out0 + k, value0);
        _mm_storeu_ps(out1 + k, value1);
    };
    forEachGroup<Groups>(reach, group);
}

// Each run stores the same groups of four, as many as the longest run needs: what reaches
// past its end is stored again by the next run, whose capture was read before, and stops
// short of the capture after it.
template <bool Quantise, bool Scans>
[[gnu::always_inline]] inline void runGroups(const RunSteps<Quantise>& steps, Runs& r,
                                             const float* input, float* output, int count,
                                             __m128& found) {
    if (!r.grouped) return;
    while (r.at < count - steps.reach) {
        const int next = r.at + r.run;
        const __m128 x = _mm_load_ss(input + next);
        const __m128 value = _mm_shuffle_ps(r.y, r.y, 0);
        storeGroups<Scans, 0>(input + r.at, output + r.at, steps.reach, value, found);
        r.counter = steps.afterRun(r.counter);
        r.run = steps.runFrom(r.counter);
        r.held = _mm_add_ss(x, steps.offset);
        r.y = steps.output(r.held);
        r.at = next;
    }
}

// The last runs, stored to their ends, and the hold as the span leaves it.
template <bool Quantise>
[[gnu::always_inline]] inline void endRuns(const RunSteps<Quantise>& steps, Runs& r, Hold& hold,
                                           const float* input, float* output, int count) {
    if (r.grouped) {
        r.groupsTo = r.at;
        while (r.run < count - r.at) {
            store(output, r.at, r.at + r.run, r.y);
            r.at += r.run;
            r.counter = steps.afterRun(r.counter);
            r.run = steps.runFrom(r.counter);
            r.held = _mm_add_ss(_mm_load_ss(input + r.at), steps.offset);
            r.y = steps.output(r.held);
        }
    }
    if (r.captured) {
        store(output, r.at, count, r.y);
        hold.counter = r.counter - (count - 1 - r.at) * steps.rate;
    } else {
        hold.counter = r.counter - count * steps.rate;
    }
    hold.held = _mm_cvtss_f32(r.held);
}

// The inputs the groups did not scan ORed into `found`.
inline __m128 orUngrouped(__m128 found, const Runs& r, const float* input, int count) {
    found = orNonFinite(found, input, r.groupsFrom);
    return orNonFinite(found, input + r.groupsTo, count - r.groupsTo);
}

}  // namespace heldruns

// One channel's hold over input[0..count), writing the fully wet output. Only where the setup
// is fully wet and its counter floor lets the wide hold run from hold.counter (see WideHold):
// then a capture leaves the counter above three rate steps, so every run after a capture is at
// least four samples long; and every capture but one at the span's first sample, from a
// counter already at 0 or below, comes from a counter that one step took from above 0 to at
// most 0, which leaves it within (sampleRate - rate, sampleRate]: the setup's long and short
// runs follow. Input and output may be one buffer: a capture's input is read before any store
// reaches it.
//
// With Scans, it also answers whether every input was finite, reading the inputs beside the
// stores; where one was not, the output is not the chain's and the caller runs the span anew
// from the hold as it was, so input and output must then be apart. Without, it answers true.
template <bool Quantise, bool Scans>
bool runHeldRuns(const UnfilteredSetup& setup, Hold& hold, const float* input, float* output,
                 int count) {
    const heldruns::RunSteps<Quantise> steps(setup);
    heldruns::Runs r = heldruns::beginRuns(setup, steps, hold, input, output, count);
    __m128 found = _mm_setzero_ps();
    heldruns::runGroups<Quantise, Scans>(steps, r, input, output, count, found);
    heldruns::endRuns(steps, r, hold, input, output, count);
    if constexpr (!Scans) return true;
    return heldruns::noneFound(heldruns::orUngrouped(found, r, input, count));
}

// Both channels' holds over their spans, as runHeldRuns() runs channel 0's and then channel
// 1's, for a setup whose runs store `Groups` groups of four (0: any number). The channels'
// runs go side by side, each on its own counter, so one quantiser step serves a capture of
// each. No output may be the other channel's input or output; each channel's input and output
// may be one buffer, and must be apart with Scans.
template <bool Quantise, bool Scans, int Groups>
bool runHeldRunsStereo(const UnfilteredSetup& setup, Hold (&holds)[2],
                       const float* const input[2], float* const output[2], int count) {
    const heldruns::RunSteps<Quantise> steps(setup);
    const float* in0 = input[0];
    const float* in1 = input[1];
    float* out0 = output[0];
    float* out1 = output[1];
    heldruns::Runs r0 = heldruns::beginRuns(setup, steps, holds[0], in0, out0, count);
    heldruns::Runs r1 = heldruns::beginRuns(setup, steps, holds[1], in1, out1, count);
    __m128 found = _mm_setzero_ps();
    if (r0.grouped && r1.grouped) {
        // Channel 0 in lane 0, channel 1 in lane 1; the positions as wide as addresses.
        __m128 held = _mm_unpacklo_ps(r0.held, r1.held);
        __m128 y = _mm_unpacklo_ps(r0.y, r1.y);
        __m128 sums = _mm_setzero_ps();
        std::int32_t counter0 = r0.counter, counter1 = r1.counter;
        std::ptrdiff_t at0 = r0.at, at1 = r1.at;
        const std::ptrdiff_t last = count - steps.reach;
        while (at0 < last && at1 < last) {
            const std::ptrdiff_t next0 = at0 + steps.runFrom(counter0);
            const std::ptrdiff_t next1 = at1 + steps.runFrom(counter1);
            const __m128 x = _mm_unpacklo_ps(_mm_load_ss(in0 + next0), _mm_load_ss(in1 + next1));
            heldruns::storeGroups<Scans, Groups>(in0 + at0, out0 + at0, in1 + at1, out1 + at1,
                                                 steps.reach, y, sums);
            counter0 = steps.afterRun(counter0);
            counter1 = steps.afterRun(counter1);
            held = _mm_add_ps(x, steps.offset);
            y = steps.output(held);
            at0 = next0;
            at1 = next1;
        }
        found = _mm_mul_ps(sums, _mm_setzero_ps());
        r0.counter = counter0, r0.at = static_cast<int>(at0), r0.run = steps.runFrom(counter0);
        r1.counter = counter1, r1.at = static_cast<int>(at1), r1.run = steps.runFrom(counter1);
        r0.held = held;
        r0.y = y;
        r1.held = _mm_shuffle_ps(held, held, _MM_SHUFFLE(1, 1, 1, 1));
        r1.y = _mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1));
    }
    heldruns::runGroups<Quantise, Scans>(steps, r0, in0, out0, count, found);
    heldruns::runGroups<Quantise, Scans>(steps, r1, in1, out1, count, found);
    heldruns::endRuns(steps, r0, holds[0], in0, out0, count);
    heldruns::endRuns(steps, r1, holds[1], in1, out1, count);
    if constexpr (!Scans) return true;
    found = heldruns::orUngrouped(found, r0, in0, count);
    return heldruns::noneFound(heldruns::orUngrouped(found, r1, in1, count));
}

// runHeldRunsStereo() for the setup's groups per run: the few that common hold rates take
// with a store loop of fixed length.
template <bool Quantise, bool Scans>
using StereoHeldRuns = bool (*)(const UnfilteredSetup&, Hold (&)[2], const float* const[2],
                                float* const[2], int);

template <bool Quantise, bool Scans>
inline constexpr StereoHeldRuns<Quantise, Scans> kStereoHeldRunsByGroups[] = {
    runHeldRunsStereo<Quantise, Scans, 0>, runHeldRunsStereo<Quantise, Scans, 1>,
    runHeldRunsStereo<Quantise, Scans, 2>, runHeldRunsStereo<Quantise, Scans, 3>,
    runHeldRunsStereo<Quantise, Scans, 4>};

template <bool Quantise, bool Scans>
StereoHeldRuns<Quantise, Scans> stereoHeldRuns(const UnfilteredSetup& setup) {
    const auto& byGroups = kStereoHeldRunsByGroups<Quantise, Scans>;
    const int groups = setup.runReach / 4;
    return groups < static_cast<int>(std::size(byGroups)) ? byGroups[groups] : byGroups[0];
}

}  // namespace engine
#endif
