// The chain with the filter off, drive and its target at 0, and the hold rate and mix on
// their targets, as the plain decimate-and-crush setting runs: sample-and-hold, quantiser and
// mix four samples at a time, with no pass buffer between them. Every sample is computed as
// the one-pass chain computes it, so the output is the same bit for bit.
#pragma once

#include <cstdint>

#include "Conversions.h"
#include "EngineState.h"
#include "Hold.h"
#include "WideQuantiser.h"

namespace engine {

// Whether count (above 0) floats from `a` and from `b` share no byte: they overlap exactly
// when b - a lies strictly between -span and span, which one unsigned comparison tells.
inline bool separate(const float* a, const float* b, int count) {
    const std::uintptr_t span = sizeof(float) * static_cast<std::uintptr_t>(count);
    const std::uintptr_t shifted =
        reinterpret_cast<std::uintptr_t>(b) - reinterpret_cast<std::uintptr_t>(a) + (span - 1);
    return shifted > 2 * span - 2;
}

namespace unfiltered {

// What every sample of a span shares.
struct Span {
    std::int32_t rate;
    std::int32_t sampleRateHz;
    BitRow bits;
    float wet;
    float dry;

    bool quantise;

    // Reads the state once; the span runs only where unfilteredChainApplies() holds, at the
    // sample rate its checks were made for.
    Span(const EngineState& s, std::int32_t sampleRateHz)
        : rate(s.holdRate),
          sampleRateHz(sampleRateHz),
          bits(s.bitTable[s.bitIndex]),
          wet(s.mix),
          dry(1.0f - s.mix),
          quantise(s.bitIndex < kBitIndexOff) {}

    bool fits(const Hold& hold) const { return wideHoldFits(hold.counter, rate, sampleRateHz); }
};

// Samples from..count of one channel, one at a time.
template <bool Accumulate, bool Quantise>
void runTail(const Span& span, Hold& hold, const float* input, float* output, int from, int count) {
    for (int k = from; k < count; ++k) {
        const float x = input[k];
        float y = hold.step(span.rate, span.sampleRateHz, x);
        if constexpr (Quantise) y = truncTowardZero(y * span.bits.scale) * span.bits.inverse;
        const float r = span.dry * x + span.wet * y;
        output[k] = Accumulate ? output[k] + r : r;
    }
}

#if defined(__SSE2__)
// Quantiser and mix of four held values; input[0..3] is read before output[0..3] is written.
template <bool Accumulate, bool Quantise>
struct WideMix {
    WideQuantiser quantise;
    __m128 wet;
    __m128 dry;

    explicit WideMix(const Span& span)
        : quantise(span.bits), wet(_mm_set1_ps(span.wet)), dry(_mm_set1_ps(span.dry)) {}

    void operator()(__m128 held, const float* input, float* output) const {
        const __m128 y = Quantise ? quantise(held) : held;
        __m128 r = _mm_add_ps(_mm_mul_ps(dry, _mm_loadu_ps(input)), _mm_mul_ps(wet, y));
        if constexpr (Accumulate) r = _mm_add_ps(_mm_loadu_ps(output), r);
        _mm_storeu_ps(output, r);
    }
};
#endif

}  // namespace unfiltered

// Whether the state lets this chain run: the filter off and nothing it leaves out moving.
inline bool unfilteredChainApplies(const EngineState& s) {
    constexpr auto relaxed = std::memory_order_relaxed;
    return s.filterOutput.load(relaxed) == nullptr && s.holdRate == s.holdRateTarget &&
           s.drive == 0.0f && s.driveTarget == 0.0f && s.mix == s.mixTarget.load(relaxed);
}

// Channel c over the span where the wide hold fits (see WideHold); answers whether it ran.
template <bool Accumulate, bool Quantise>
bool runUnfilteredChain(EngineState& s, const unfiltered::Span& span, int c, const float* input,
                        float* output, int count) {
#if defined(__SSE2__)
    Hold hold(s, c);
    if (!span.fits(hold)) return false;
    const WideRate steps(span.rate, span.sampleRateHz);
    const unfiltered::WideMix<Accumulate, Quantise> mix(span);
    WideHold wide(hold);
    int k = 0;
    for (; k + 4 <= count; k += 4) mix(wide.next(steps, input + k), input + k, output + k);
    wide.store(hold);
    if (k < count) unfiltered::runTail<Accumulate, Quantise>(span, hold, input, output, k, count);
    hold.store(s, c);
    return true;
#else
    (void)s, (void)span, (void)c, (void)input, (void)output, (void)count;
    return false;
#endif
}

// Whether both channels can run together at this sample rate: the chain applies, the wide
// hold fits each channel, and neither channel's output is the other's input, so that their
// groups can interleave and still give channel 0's whole span followed by channel 1's. It
// calls nothing, so the stereo entry decides before it saves a register.
inline bool unfilteredStereoTakes(const EngineState& s, std::int32_t sampleRateHz,
                                  const float* const input[2], float* const output[2],
                                  int count) {
#if defined(__SSE2__)
    return unfilteredChainApplies(s) && separate(output[0], input[1], count) &&
           separate(output[1], input[0], count) &&
           wideHoldFits(s.holdCounter[0], s.holdRate, sampleRateHz) &&
           wideHoldFits(s.holdCounter[1], s.holdRate, sampleRateHz);
#else
    (void)s, (void)sampleRateHz, (void)input, (void)output, (void)count;
    return false;
#endif
}

#if defined(__SSE2__)
// The last samples of both channels, one at a time, after their groups. Out of line and from
// the state, so that the groups' loop keeps nothing for it.
template <bool Accumulate, bool Quantise>
[[gnu::noinline]] void runUnfilteredTails(EngineState& s, std::int32_t sampleRateHz,
                                          const float* const input[2], float* const output[2],
                                          int from, int count) {
    const unfiltered::Span span(s, sampleRateHz);
    for (int c = 0; c < kNumChannels; ++c) {
        Hold hold(s, c);
        unfiltered::runTail<Accumulate, Quantise>(span, hold, input[c], output[c], from, count);
        hold.store(s, c);
    }
}

// Both channels, a group of each in turn, so one setup serves both and their chains overlap;
// only where unfilteredStereoTakes() at this sample rate. Out of line, so that the stereo
// entry jumps here with nothing saved.
template <bool Accumulate, bool Quantise>
[[gnu::noinline]] void runUnfilteredStereo(EngineState& s, std::int32_t sampleRateHz,
                                           const float* const input[2], float* const output[2],
                                           int count) {
    const unfiltered::Span span(s, sampleRateHz);
    const WideRate steps(span.rate, span.sampleRateHz);
    const unfiltered::WideMix<Accumulate, Quantise> mix(span);
    WideHold wide0(s, 0), wide1(s, 1);
    const float* in0 = input[0];
    const float* in1 = input[1];
    float* out0 = output[0];
    float* out1 = output[1];
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        mix(wide0.next(steps, in0 + k), in0 + k, out0 + k);
        mix(wide1.next(steps, in1 + k), in1 + k, out1 + k);
    }
    wide0.store(s, 0);
    wide1.store(s, 1);
    if (k == count) return;
    runUnfilteredTails<Accumulate, Quantise>(s, sampleRateHz, input, output, k, count);
}
#endif

}  // namespace engine
