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

#include <cstdint>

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
    // Copied, so that no store to the output makes them read again.
    const std::int32_t rate = setup.from.rate;
    const std::int32_t refill = setup.from.sampleRateHz;
    const std::int32_t longRun = setup.longRun;
    const std::int32_t shortUpTo = setup.shortRunUpTo;
    const std::int32_t afterLong = setup.afterLongRun, afterShort = setup.afterLongRun + rate;
    const int reach = setup.runReach;
    const WideQuantiser quantiser(_mm_load_ps(setup.scale), _mm_load_ps(setup.inverse));
    const __m128 offset = _mm_set_ss(kHoldOffset);
    const __m128 zero = _mm_setzero_ps();
    // Lane 0: the output for the held value in lane 0 of `held`.
    auto output0 = [&](__m128 held) { return Quantise ? quantiser(held) : held; };

    auto counter = static_cast<std::int32_t>(hold.counter);
    __m128 held = _mm_set_ss(hold.held);
    __m128 y = output0(held);
    const bool fromAbove = counter > 0;
    int at = heldruns::firstCapture(setup, counter, count);
    heldruns::store(output, 0, at, y);
    // The groups of the runs in between are scanned as they are stored.
    int groupsFrom = 0, groupsTo = 0;
    __m128 found = zero;
    if (at < count) {
        // From here `counter` is what the step of the last capture, at `at`, left, and `run` the
        // samples from it to the next capture. A run's steps take the counter to 0 or below, the
        // capture at its end adds the rate back. Every run is long or short, but for one after
        // a capture at the first sample from a counter at 0 or below.
        counter = counter - at * rate - rate + refill;
        held = _mm_add_ss(_mm_load_ss(input + at), offset);
        y = output0(held);
        int run = fromAbove ? longRun - (counter <= shortUpTo ? 1 : 0)
                            : heldruns::samplesToCapture(counter, rate);
        if (run < count - at) {
            heldruns::store(output, at, at + run, y);
            counter = counter - run * rate + refill;
            at += run;
            held = _mm_add_ss(_mm_load_ss(input + at), offset);
            y = output0(held);
            run = longRun - (counter <= shortUpTo ? 1 : 0);
            // Each run stores the same groups of four, as many as the longest run needs: what
            // reaches past its end is stored again by the next run, whose capture was read
            // before, and stops short of the capture after it.
            groupsFrom = at;
            while (at < count - reach) {
                const int next = at + run;
                const __m128 x = _mm_load_ss(input + next);
                const __m128 value = _mm_shuffle_ps(y, y, 0);
                int k = at;
                do {
                    if constexpr (Scans) {
                        found = _mm_or_ps(found, _mm_mul_ps(_mm_loadu_ps(input + k), zero));
                    }
                    _mm_storeu_ps(output + k, value);
                    k += 4;
                } while (k < at + reach);
                counter += counter <= shortUpTo ? afterShort : afterLong;
                run = longRun - (counter <= shortUpTo ? 1 : 0);
                held = _mm_add_ss(x, offset);
                y = output0(held);
                at = next;
            }
            groupsTo = at;
            // The last runs, stored to their ends.
            while (run < count - at) {
                heldruns::store(output, at, at + run, y);
                at += run;
                counter += counter <= shortUpTo ? afterShort : afterLong;
                run = longRun - (counter <= shortUpTo ? 1 : 0);
                held = _mm_add_ss(_mm_load_ss(input + at), offset);
                y = output0(held);
            }
        }
        heldruns::store(output, at, count, y);
        hold.counter = counter - (count - 1 - at) * rate;
    } else {
        hold.counter = counter - count * rate;
    }
    hold.held = _mm_cvtss_f32(held);
    if constexpr (!Scans) return true;
    found = heldruns::orNonFinite(found, input, groupsFrom);
    found = heldruns::orNonFinite(found, input + groupsTo, count - groupsTo);
    return heldruns::noneFound(found);
}

}  // namespace engine
#endif
