// The sample-and-hold of one channel: a counter falls by the hold rate on every sample; when
// it reaches 0 or less the sample rate is added back once and the input, plus 2^-30, becomes
// the held value.
#pragma once

#include <cstdint>

#include "EngineState.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

// Only a host rate far below the hold rate drives the counter negative, and then only while
// the rate ramps down; the floor keeps even a pathological rate change clear of overflow.
inline constexpr std::int64_t kHoldCounterFloor = -(std::int64_t{1} << 30);

// The counter runs in 64 bits within a pass, so no per-sample overflow guard is needed; it is
// floored when stored back. NarrowHold takes the same steps in 32 bits, for spans where
// narrowHoldFits() shows that every counter Hold would reach lies within them: then both count
// alike, and the 32-bit build keeps one register for the counter instead of two.
template <typename Counter>
struct CountedHold {
    Counter counter;
    float held;

    CountedHold(const EngineState& s, int c) : counter(s.holdCounter[c]), held(s.heldSample[c]) {}
    float step(std::int32_t holdRate, std::int32_t sampleRateHz, float x) {
        counter -= holdRate;
        if (counter <= 0) {
            counter += sampleRateHz;
            held = x + kHoldOffset;
        }
        return held;
    }
    void store(EngineState& s, int c) const {
        s.holdCounter[c] =
            static_cast<std::int32_t>(counter < kHoldCounterFloor ? kHoldCounterFloor : counter);
        s.heldSample[c] = held;
    }
};
using Hold = CountedHold<std::int64_t>;
using NarrowHold = CountedHold<std::int32_t>;

// Whether `count` steps at a settled rate keep a counter starting at `counter` within 32 bits.
// A step above 0 stays at or above -rate; a refill leaves at most the sample rate, and a
// counter at or below 0 falls by at most rate - sampleRate a step, so from the floor it stays
// above -2^30 - 2^19 x (count + 1), which a count up to 2^10 keeps clear of -2^31.
inline bool narrowHoldFits(std::int32_t counter, std::int32_t rate, std::int32_t sampleRateHz,
                           int count) {
    return counter >= kHoldCounterFloor && rate >= 0 && rate <= (1 << 19) && sampleRateHz >= 0 &&
           count <= (1 << 10);
}

// The hold can run four samples at a time (see WideHold) at this settled rate from a counter
// above this; from none, INT32_MAX, where the rate is negative or above a quarter of the
// sample rate.
inline std::int32_t wideHoldFloor(std::int32_t rate, std::int32_t sampleRateHz) {
    const std::int64_t fourSteps = 4 * std::int64_t{rate};
    if (rate < 0 || fourSteps > sampleRateHz) return INT32_MAX;
    return static_cast<std::int32_t>(fourSteps - sampleRateHz);
}

// Whether the hold can run four samples at a time from this counter at this settled rate.
inline bool wideHoldFits(std::int64_t counter, std::int32_t rate, std::int32_t sampleRateHz) {
    return counter > wideHoldFloor(rate, sampleRateHz) && counter <= INT32_MAX;
}

#if defined(__SSE2__)
// The steps of a settled hold rate four samples at a time, shared by the channels.
struct WideRate {
    WideRate(std::int32_t rate, std::int32_t sampleRateHz)
        : steps(_mm_setr_epi32(rate, 2 * rate, 3 * rate, 4 * rate)),
          fourSteps(4 * rate),
          refill(sampleRateHz) {}
    // Only where the setup's counter floor lets the wide hold run.
    explicit WideRate(const UnfilteredSetup& setup)
        : steps(_mm_load_si128(reinterpret_cast<const __m128i*>(setup.steps))),
          fourSteps(setup.fourSteps),
          refill(setup.from.sampleRateHz) {}

    __m128i steps;  // one to four rate steps
    std::int32_t fourSteps;
    std::int32_t refill;
};

// The hold four samples at a time at a settled rate, where no four samples can see two
// captures: a rate of at most a quarter of the sample rate, and a counter from which the
// first capture leaves more than three steps (true from then on). The four counters of a
// group are then the counter minus one to four rate steps, the first of them at or below 0 is
// the capture, and every later sample of the group holds what it captured. No branch depends
// on the signal, so none is mispredicted.
class WideHold {
public:
    // Only where wideHoldFits() holds; every counter of the span then lies within 32 bits.
    explicit WideHold(const Hold& hold)
        : counter(static_cast<std::int32_t>(hold.counter)), last(_mm_set1_ps(hold.held)) {}

    // The held values of the next four samples, input[0..3].
    __m128 next(const WideRate& rate, const float* input) {
        const __m128i falling = _mm_sub_epi32(_mm_set1_epi32(counter), rate.steps);
        // Lanes before the capture; the counters fall, so these are the lanes below it and
        // their mask bits are 2^lanes - 1, with 15 for no capture.
        const __m128 waiting = _mm_castsi128_ps(_mm_cmpgt_epi32(falling, _mm_setzero_si128()));
        const auto mask = static_cast<unsigned>(_mm_movemask_ps(waiting));
        const auto lanes = static_cast<unsigned>(__builtin_ctz(mask + 1));
        // Without a capture the value read is not used; lane 0 keeps the read in the span.
        const __m128 captured = _mm_set1_ps(input[lanes & 3] + kHoldOffset);
        const __m128 values =
            _mm_or_ps(_mm_and_ps(waiting, last), _mm_andnot_ps(waiting, captured));
        last = _mm_shuffle_ps(values, values, _MM_SHUFFLE(3, 3, 3, 3));
        // The counter stays a scalar: its chain is a few integer steps a group, and the
        // vector work hangs off it without feeding back. A capture adds the rate back once.
        const std::int32_t fallen = counter - rate.fourSteps;
        counter = fallen + (fallen <= 0 ? rate.refill : 0);
        return values;
    }

    void store(Hold& hold) const {
        hold.counter = counter;
        hold.held = _mm_cvtss_f32(last);
    }

    // Straight from and to channel c's fields: a counter the wide hold has run stays above
    // 4 x rate - sampleRate, far above the stored counter's floor.
    WideHold(const EngineState& s, int c)
        : counter(s.holdCounter[c]), last(_mm_set1_ps(s.heldSample[c])) {}
    void store(EngineState& s, int c) const {
        s.holdCounter[c] = counter;
        s.heldSample[c] = _mm_cvtss_f32(last);
    }

private:
    std::int32_t counter;
    __m128 last;  // the held value, in every lane
};
#endif

// The held values of a span at a settled hold rate, written to held[0..); answers how many it
// did, a multiple of four, or none where the wide hold does not fit. The rest is the caller's.
inline int holdSpanWide(Hold& hold, std::int32_t rate, std::int32_t sampleRateHz,
                        const float* input, float* held, int count) {
#if defined(__SSE2__)
    if (!wideHoldFits(hold.counter, rate, sampleRateHz)) return 0;
    const WideRate steps(rate, sampleRateHz);
    WideHold wide(hold);
    int k = 0;
    for (; k + 4 <= count; k += 4) _mm_storeu_ps(held + k, wide.next(steps, input + k));
    wide.store(hold);
    return k;
#else
    (void)hold, (void)rate, (void)sampleRateHz, (void)input, (void)held, (void)count;
    return 0;
#endif
}

}  // namespace engine
