// The chain with the filter off, drive and its target at 0, and the hold rate and mix on
// their targets, as the plain decimate-and-crush setting runs: sample-and-hold, quantiser and
// mix four samples at a time, with no pass buffer between them. Every sample is computed as
// the one-pass chain computes it, so the output is the same bit for bit.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "Conversions.h"
#include "EngineState.h"
#include "HeldRuns.h"
#include "Hold.h"
#include "UnfilteredSetup.h"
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

// Samples 0..count of one channel, one at a time.
template <bool Accumulate, bool Quantise>
void runTail(const UnfilteredSetup& setup, Hold& hold, const float* input, float* output,
             int count) {
    // Copied, so that no store to the output makes them read again.
    const std::int32_t rate = setup.from.rate;
    const std::int32_t sampleRateHz = setup.from.sampleRateHz;
    const float scale = setup.scale[0], inverse = setup.inverse[0];
    const float wet = setup.wet[0], dry = setup.dry[0];
    for (int k = 0; k < count; ++k) {
        const float x = input[k];
        float y = hold.step(rate, sampleRateHz, x);
        if constexpr (Quantise) y = truncTowardZero(y * scale) * inverse;
        const float r = dry * x + wet * y;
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

    explicit WideMix(const UnfilteredSetup& setup)
        : quantise(_mm_load_ps(setup.scale), _mm_load_ps(setup.inverse)),
          wet(_mm_load_ps(setup.wet)),
          dry(_mm_load_ps(setup.dry)) {}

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

// The settings the chain's setup comes from, at this sample rate.
inline UnfilteredSetup::Settings unfilteredSettings(const EngineState& s,
                                                     std::int32_t sampleRateHz) {
    return {sampleRateHz, s.holdRate, s.bitIndex, std::bit_cast<std::uint32_t>(s.mix)};
}

// The setup for the state's settings, built first where they changed.
inline const UnfilteredSetup& currentUnfilteredSetup(EngineState& s, std::int32_t sampleRateHz) {
    const UnfilteredSetup::Settings settings = unfilteredSettings(s, sampleRateHz);
    if (!(s.unfilteredSetup.from == settings)) {
        buildUnfilteredSetup(s.unfilteredSetup, s.bitTable, settings);
    }
    return s.unfilteredSetup;
}

#if defined(__SSE2__)
namespace unfiltered {

// One channel's span four samples at a time and its last samples one at a time, where the wide
// hold fits (see WideHold).
template <bool Accumulate, bool Quantise>
void runGroups(const UnfilteredSetup& setup, Hold& hold, const float* input, float* output,
               int count) {
    const WideRate steps(setup);
    const WideMix<Accumulate, Quantise> mix(setup);
    WideHold wide(hold);
    int k = 0;
    for (; k + 4 <= count; k += 4) mix(wide.next(steps, input + k), input + k, output + k);
    wide.store(hold);
    runTail<Accumulate, Quantise>(setup, hold, input + k, output + k, count - k);
}

// Spans shorter than this run through the groups: a few runs do not repay what the held runs
// take to begin and end a span.
inline constexpr int kShortestHeldRuns = 64;
// Both channels' runs side by side repay their start and end from shorter spans: the 32-frame
// blocks of live hosts run them.
inline constexpr int kShortestStereoHeldRuns = 32;

// One channel's span where the wide hold fits: fully wet, its held runs where they can run.
template <bool Accumulate, bool Quantise>
void runSpan(const UnfilteredSetup& setup, Hold& hold, const float* input, float* output,
             int count) {
    if constexpr (!Accumulate) {
        if (setup.fullyWet && count >= kShortestHeldRuns) {
            if (separate(input, output, count)) {
                runHeldRuns<Quantise, true>(setup, hold, input, output, count);
                return;
            }
            if (allFinite(input, count)) {
                runHeldRuns<Quantise, false>(setup, hold, input, output, count);
                return;
            }
        }
    }
    runGroups<Accumulate, Quantise>(setup, hold, input, output, count);
}

// Both channels' spans, fully wet, where unfilteredStereoReady(): their held runs side by side
// where the outputs lie apart and each channel's input and output too, or the inputs are
// finite; else each channel's span in turn.
// Out of line, as the groups are.
template <bool Quantise>
[[gnu::noinline]] void runBothSpans(EngineState& s, const float* const input[2], float* const output[2],
                  int count) {
    const UnfilteredSetup& setup = s.unfilteredSetup;
    Hold holds[2] = {Hold(s, 0), Hold(s, 1)};
    if (separate(output[0], output[1], count)) {
        const bool apart =
            separate(input[0], output[0], count) && separate(input[1], output[1], count);
        if (apart || (allFinite(input[0], count) && allFinite(input[1], count))) {
            (apart ? stereoHeldRuns<Quantise, true>(setup)
                   : stereoHeldRuns<Quantise, false>(setup))(setup, holds, input, output, count);
            holds[0].store(s, 0);
            holds[1].store(s, 1);
            return;
        }
    }
    for (int c = 0; c < kNumChannels; ++c) {
        runSpan<false, Quantise>(setup, holds[c], input[c], output[c], count);
        holds[c].store(s, c);
    }
}

}  // namespace unfiltered
#endif

// Channel c with the state's current setup, where the wide hold fits (see WideHold); answers
// whether it ran.
template <bool Accumulate, bool Quantise>
bool runUnfilteredChain(EngineState& s, const UnfilteredSetup& setup, int c, const float* input,
                        float* output, int count) {
#if defined(__SSE2__)
    Hold hold(s, c);
    if (!(hold.counter > setup.counterFloor)) return false;
    unfiltered::runSpan<Accumulate, Quantise>(setup, hold, input, output, count);
    hold.store(s, c);
    return true;
#else
    (void)s, (void)setup, (void)c, (void)input, (void)output, (void)count;
    return false;
#endif
}

// Whether both channels can run together from the state as it stands: the audio thread's own
// values were found ready for it (see refreshUnfilteredReadiness) at the rate the host still
// runs, the filter is still off and the mix target still where the mix stands, and neither
// channel's output is the other's input, so that their groups can interleave and still give
// channel 0's whole span followed by channel 1's. It calls nothing, so the stereo entry
// decides before it saves a register.
//
// A ready mix equalled its target when it was found so, so it is no NaN, and the same bits are
// the same value. The bits are compared as integers: a float comparison this close to the
// switch of floating-point mode stalled the call by far more than the comparison's cost.
inline bool unfilteredStereoReady(const EngineState& s, const float* const input[2],
                                  float* const output[2], int count) {
#if defined(__SSE2__)
    constexpr auto relaxed = std::memory_order_relaxed;
    return s.unfilteredReadyRateHz == s.sampleRateHz.load(relaxed) &&
           s.filterOutput.load(relaxed) == nullptr &&
           std::bit_cast<std::uint32_t>(s.mix) ==
               std::bit_cast<std::uint32_t>(s.mixTarget.load(relaxed)) &&
           separate(output[0], input[1], count) && separate(output[1], input[0], count);
#else
    (void)s, (void)input, (void)output, (void)count;
    return false;
#endif
}

#if defined(__SSE2__)
// The last samples of both channels, one at a time, after their groups. Out of line, so that
// a span of whole groups runs none of it.
template <bool Accumulate, bool Quantise>
[[gnu::noinline]] void runUnfilteredTails(EngineState& s, const float* in0, const float* in1,
                                          float* out0, float* out1, int count) {
    Hold hold0(s, 0);
    unfiltered::runTail<Accumulate, Quantise>(s.unfilteredSetup, hold0, in0, out0, count);
    hold0.store(s, 0);
    Hold hold1(s, 1);
    unfiltered::runTail<Accumulate, Quantise>(s.unfilteredSetup, hold1, in1, out1, count);
    hold1.store(s, 1);
}

namespace unfiltered {

// Both channels, a group of each in turn, so one setup serves both and their chains overlap.
template <bool Accumulate, bool Quantise>
[[gnu::noinline]] void runBothGroups(EngineState& s, const float* const input[2],
                                     float* const output[2], int count) {
    const WideRate steps(s.unfilteredSetup);
    const WideMix<Accumulate, Quantise> mix(s.unfilteredSetup);
    WideHold wide0(s, 0), wide1(s, 1);
    // The groups run on one index counted up to 0 from below where the last whole one ends,
    // which is where the tails start.
    const int grouped = count & ~3;
    const float* in0 = input[0] + grouped;
    const float* in1 = input[1] + grouped;
    float* out0 = output[0] + grouped;
    float* out1 = output[1] + grouped;
    for (std::ptrdiff_t k = -grouped; k < 0; k += 4) {
        mix(wide0.next(steps, in0 + k), in0 + k, out0 + k);
        mix(wide1.next(steps, in1 + k), in1 + k, out1 + k);
    }
    wide0.store(s, 0);
    wide1.store(s, 1);
    if (grouped == count) return;
    runUnfilteredTails<Accumulate, Quantise>(s, in0, in1, out0, out1, count - grouped);
}

}  // namespace unfiltered

// Both channels of a span; only where unfilteredStereoReady(). It leaves the state ready: it
// moves none of the values readiness depends on but the counters, and a counter the chain has
// run stays above the setup's floor. Out of line, so that the stereo entry jumps here with
// nothing saved; it saves nothing either, but goes on to the span's way through the chain.
template <bool Accumulate, bool Quantise>
[[gnu::noinline]] void runUnfilteredStereo(EngineState& s, const float* const input[2],
                                           float* const output[2], int count) {
    if (!Accumulate && s.unfilteredSetup.fullyWet &&
        count >= unfiltered::kShortestStereoHeldRuns) {
        unfiltered::runBothSpans<Quantise>(s, input, output, count);
        return;
    }
    unfiltered::runBothGroups<Accumulate, Quantise>(s, input, output, count);
}
#endif

}  // namespace engine
