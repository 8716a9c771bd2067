// The chain with the filter off, drive and its target at 0, and the hold rate and mix on
// their targets, as the plain decimate-and-crush setting runs: sample-and-hold, quantiser and
// mix four samples at a time, with no pass buffer between them. Every sample is computed as
// the one-pass chain computes it, so the output is the same bit for bit.
#pragma once

#include "Conversions.h"
#include "EngineState.h"
#include "Hold.h"
#include "SampleKernel.h"
#include "WideQuantiser.h"

namespace engine {

// Whether the kernel's state lets this chain run: nothing it leaves out would move.
inline bool unfilteredChainApplies(const EngineState& s, const KernelCall& call) {
    return s.holdRate == s.holdRateTarget && s.drive == 0.0f && s.driveTarget == 0.0f &&
           s.mix == call.mixTarget;
}

namespace unfiltered {

// What every sample of a span shares.
struct Span {
    std::int32_t rate;
    std::int32_t sampleRateHz;
    BitRow bits;
    float wet;
    float dry;

    Span(const EngineState& s, const KernelCall& call)
        : rate(s.holdRate), sampleRateHz(call.sampleRateHz), bits(call.bits), wet(s.mix), dry(1.0f - s.mix) {}

    bool fits(const Hold& hold) const { return WideHold::fits(hold, rate, sampleRateHz); }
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

// Channel c over the span where the wide hold fits (see WideHold); answers whether it ran.
template <bool Accumulate, bool Quantise>
bool runUnfilteredChain(EngineState& s, const KernelCall& call, int c, const float* input,
                        float* output, int count) {
#if defined(__SSE2__)
    const unfiltered::Span span(s, call);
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
    (void)s, (void)call, (void)c, (void)input, (void)output, (void)count;
    return false;
#endif
}

// Both channels, a group of each in turn, so one setup serves both and their chains overlap.
// The caller makes sure neither channel's output is the other's input, which keeps this the
// same as channel 0's whole span followed by channel 1's.
template <bool Accumulate, bool Quantise>
bool runUnfilteredStereo(EngineState& s, const KernelCall& call, const float* const input[2],
                         float* const output[2], int count) {
#if defined(__SSE2__)
    const unfiltered::Span span(s, call);
    Hold hold0(s, 0), hold1(s, 1);
    if (!span.fits(hold0) || !span.fits(hold1)) return false;
    const WideRate steps(span.rate, span.sampleRateHz);
    const unfiltered::WideMix<Accumulate, Quantise> mix(span);
    WideHold wide0(hold0), wide1(hold1);
    const float* in0 = input[0];
    const float* in1 = input[1];
    float* out0 = output[0];
    float* out1 = output[1];
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        mix(wide0.next(steps, in0 + k), in0 + k, out0 + k);
        mix(wide1.next(steps, in1 + k), in1 + k, out1 + k);
    }
    wide0.store(hold0);
    wide1.store(hold1);
    if (k < count) {
        unfiltered::runTail<Accumulate, Quantise>(span, hold0, in0, out0, k, count);
        unfiltered::runTail<Accumulate, Quantise>(span, hold1, in1, out1, k, count);
    }
    hold0.store(s, 0);
    hold1.store(s, 1);
    return true;
#else
    (void)s, (void)call, (void)input, (void)output, (void)count;
    return false;
#endif
}

}  // namespace engine
