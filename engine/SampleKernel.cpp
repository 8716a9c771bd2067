// The kernel runs in two passes over a span: the serial recurrences (hold-rate ramp,
// sample-and-hold, cutoff and damping ramps, filter stages) in one tight loop that keeps
// their state in registers, then quantiser, drive and mix from the buffered values, where the
// sine call no longer forces the filter state out of registers and a drive that is off or on
// its target runs four samples at a time. Every quantity still takes its steps in sample
// order, so the output is that of the one-pass chain bit for bit. A span of one frame runs
// that one-pass chain itself (runFrame): there the passes' start costs more than the samples.
#include "SampleKernel.h"

#include <bit>
#include <cmath>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Conversions.h"
#include "EngineState.h"
#include "Hold.h"
#include "Ramp.h"
#include "Sine.h"
#include "SineCache.h"
#include "UnfilteredChain.h"
#include "WideQuantiser.h"

namespace engine {
namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// Inline, so that a frame's chain keeps the call's values in registers.
[[gnu::always_inline]] inline KernelCall beginKernelCall(EngineState& s) {
    KernelCall call{};
    call.sampleRateHz = s.sampleRateHz.load(relaxed);
    if (s.stepsRateHz != call.sampleRateHz) {
        // The whole part of sampleRateHz x 0.001.
        s.rateStep = call.sampleRateHz / 1000;
        s.smoothStep = 1.0f / (8820000.0f / static_cast<float>(call.sampleRateHz));
        s.stepsRateHz = call.sampleRateHz;
    }
    call.rateStep = s.rateStep;
    call.smoothStep = s.smoothStep;
    call.bits = s.bitTable[s.bitIndex];
    call.quantise = s.bitIndex < kBitIndexOff;
    call.mixTarget = s.mixTarget.load(relaxed);
    return call;
}

constexpr float kPi = 3.1415927f;

// One stage of the state-variable filter; each line uses the value the line before stored.
struct Stage {
    float low, band, high;

    Stage(const FilterState& f, int index) : low(f.low[index]), band(f.band[index]), high(f.high[index]) {}
    void run(float x, float f, float q) {
        band = band - f * high;
        low = low - f * band;
        high = x + q * band - low;
    }
    void store(FilterState& f, int index) const {
        f.low[index] = low;
        f.band[index] = band;
        f.high[index] = high;
    }
};

// Both stages of one channel and the sum heard from them.
template <int Combination, bool TwoStages>
struct Filter {
    static constexpr int kCombination = Combination;
    static constexpr bool kTwoStages = TwoStages;
    Stage first, second;

    Filter(const FilterState& f, int c) : first(f, c), second(f, 2 + c) {}
    float run(float x, float cutoff, float damping) {
        first.run(x, cutoff, damping);
        float y = stageOutput<Combination>(first.low, first.band, first.high) + kHoldOffset;
        if constexpr (TwoStages) {
            second.run(y, cutoff, damping);
            y = stageOutput<Combination>(second.low, second.band, second.high);
        }
        return y;
    }
    void store(FilterState& f, int c) const {
        first.store(f, c);
        if constexpr (TwoStages) second.store(f, 2 + c);
    }
};

#if defined(__SSE2__)
// Channels 0 and 1 of one stage in lanes 0 and 1: Stage's steps, lane by lane, each lane
// rounding as the scalar step does (lanes 2 and 3 carry nothing). The stereo pass keeps both
// channels' filters in a third of the registers, which the 32-bit build, with 8 vector
// registers, would otherwise spill within the recurrence.
struct StereoStage {
    __m128 low, band, high;

    static __m128 loadPair(const float* pair) {
        return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(pair));
    }
    static void storePair(float* pair, __m128 v) { _mm_storel_pi(reinterpret_cast<__m64*>(pair), v); }

    StereoStage(const FilterState& f, int index)
        : low(loadPair(f.low + index)), band(loadPair(f.band + index)), high(loadPair(f.high + index)) {}
    void run(__m128 x, __m128 f, __m128 q) {
        band = band - f * high;
        low = low - f * band;
        high = x + q * band - low;
    }
    void store(FilterState& f, int index) const {
        storePair(f.low + index, low);
        storePair(f.band + index, band);
        storePair(f.high + index, high);
    }
};

// Filter's sum of both stages for channels 0 and 1 at once.
template <int Combination, bool TwoStages>
struct StereoFilter {
    StereoStage first, second;

    explicit StereoFilter(const FilterState& f) : first(f, 0), second(f, 2) {}
    __m128 run(__m128 x, __m128 cutoff, __m128 damping, __m128 offset) {
        first.run(x, cutoff, damping);
        __m128 y = stageOutput<Combination>(first.low, first.band, first.high) + offset;
        if constexpr (TwoStages) {
            second.run(y, cutoff, damping);
            y = stageOutput<Combination>(second.low, second.band, second.high);
        }
        return y;
    }
    void store(FilterState& f) const {
        first.store(f, 0);
        if constexpr (TwoStages) second.store(f, 2);
    }
};

// Both stages in one vector, a sample apart: lanes 0 and 1 hold the first stage of channels 0
// and 1 at sample k (as FilterState orders them), lanes 2 and 3 their second stage at sample
// k - 1, fed with what the first gave at k - 1 (plus the hold offset); one channel alone takes
// lanes 0 and 2. Each lane takes Stage's steps and rounds as they do, so the recurrences need
// three registers instead of six, which the 32-bit build (8 vector registers) spilled on the
// recurrence every sample.
template <int Combination>
struct SkewedStages {
    __m128 low, band, high;

    static SkewedStages ofBoth(const FilterState& f) {
        return {_mm_loadu_ps(f.low), _mm_loadu_ps(f.band), _mm_loadu_ps(f.high)};
    }
    static SkewedStages ofChannel(const FilterState& f, int c) {
        return {_mm_setr_ps(f.low[c], 0.0f, f.low[2 + c], 0.0f),
                _mm_setr_ps(f.band[c], 0.0f, f.band[2 + c], 0.0f),
                _mm_setr_ps(f.high[c], 0.0f, f.high[2 + c], 0.0f)};
    }
    void storeBoth(FilterState& f) const {
        _mm_storeu_ps(f.low, low);
        _mm_storeu_ps(f.band, band);
        _mm_storeu_ps(f.high, high);
    }
    void storeChannel(FilterState& f, int c) const {
        storeLanes(f.low, c, low);
        storeLanes(f.band, c, band);
        storeLanes(f.high, c, high);
    }
    // A step of every lane; answers each lane's sum.
    __m128 run(__m128 x, __m128 f, __m128 q) {
        band = band - f * high;
        low = low - f * band;
        high = x + q * band - low;
        return stageOutput<Combination>(low, band, high);
    }
    // The step of the first sample, which has no second-stage step before it, and that of the
    // second stage after the last sample: the other stage keeps its values.
    __m128 runFirst(__m128 x, __m128 f, __m128 q) {
        const SkewedStages before = *this;
        const __m128 y = run(x, f, q);
        low = _mm_shuffle_ps(low, before.low, _MM_SHUFFLE(3, 2, 1, 0));
        band = _mm_shuffle_ps(band, before.band, _MM_SHUFFLE(3, 2, 1, 0));
        high = _mm_shuffle_ps(high, before.high, _MM_SHUFFLE(3, 2, 1, 0));
        return y;
    }
    __m128 runSecond(__m128 x, __m128 f, __m128 q) {
        const SkewedStages before = *this;
        const __m128 y = run(x, f, q);
        low = _mm_shuffle_ps(before.low, low, _MM_SHUFFLE(3, 2, 1, 0));
        band = _mm_shuffle_ps(before.band, band, _MM_SHUFFLE(3, 2, 1, 0));
        high = _mm_shuffle_ps(before.high, high, _MM_SHUFFLE(3, 2, 1, 0));
        return y;
    }

private:
    static void storeLanes(float* values, int c, __m128 v) {
        values[c] = _mm_cvtss_f32(v);
        values[2 + c] = _mm_cvtss_f32(_mm_movehl_ps(v, v));
    }
};

// The second-stage input of the next step: the first stage's sums (lanes 0 and 1) plus the
// hold offset, moved to lanes 2 and 3 beside the held values of the next sample.
inline __m128 skewedInput(__m128 held, __m128 firstSums, __m128 offset) {
    return _mm_movelh_ps(held, firstSums + offset);
}
#endif

// Bypass: the held value goes on unfiltered, and cutoff and damping stand still.
struct NoFilter {
    NoFilter(const FilterState&, int) {}
    float run(float x, float, float) { return x; }
    void store(FilterState&, int) const {}
};

template <typename FilterType>
constexpr bool kRampsCoefficients = !std::is_same_v<FilterType, NoFilter>;

// What a per-channel pass moves on every sample, read from the state and written back: the
// hold rate and the hold, and where a filter runs, its cutoff and damping.
template <bool RampsCoefficients>
struct ChannelRamps {
    std::int32_t sampleRateHz, rateStep, holdTarget, holdRate;
    float cutoffTarget, dampingTarget, step, cutoff, damping;
    Hold hold;

    ChannelRamps(const EngineState& s, const KernelCall& call, int c)
        : sampleRateHz(call.sampleRateHz), rateStep(call.rateStep), holdTarget(s.holdRateTarget),
          holdRate(s.holdRate), cutoffTarget(s.cutoffTarget), dampingTarget(s.dampingTarget),
          step(call.smoothStep), cutoff(s.cutoff), damping(s.damping), hold(s, c) {}
    // The held value of the next sample, every ramp moved on to it.
    float next(float input) {
        holdRate = rampTowards(holdRate, holdTarget, rateStep);
        const float x = hold.step(holdRate, sampleRateHz, input);
        if constexpr (RampsCoefficients) {
            cutoff = rampTowards(cutoff, cutoffTarget, step);
            damping = rampTowards(damping, dampingTarget, step);
        }
        return x;
    }
    void store(EngineState& s, int c) const {
        s.holdRate = holdRate;
        s.cutoff = cutoff;
        s.damping = damping;
        hold.store(s, c);
    }
};

#if defined(__SSE2__)
// decimateFilter at 24 dB, both stages in SkewedStages' lanes 0 and 2: each coefficient a
// pair, this sample's in lane 0 for the first stage and the sample before's in lane 2 for the
// second.
template <int Combination>
void decimateTwoStages(EngineState& s, const KernelCall& call, int c, const float* input,
                       float* filtered, int count) {
    if (count <= 0) return;
    ChannelRamps<true> ramps(s, call, c);
    auto stages = SkewedStages<Combination>::ofChannel(s.filter, c);
    const __m128 offset = _mm_set1_ps(kHoldOffset);
    auto held = [&](int k) { return _mm_set_ss(ramps.next(input[k])); };
    const __m128 first = held(0);
    __m128 f = _mm_set1_ps(ramps.cutoff);
    __m128 q = _mm_set1_ps(ramps.damping);
    __m128 sums = stages.runFirst(_mm_movelh_ps(first, first), f, q);
    for (int k = 1; k < count; ++k) {
        const __m128 x = held(k);
        f = _mm_movelh_ps(_mm_set_ss(ramps.cutoff), f);
        q = _mm_movelh_ps(_mm_set_ss(ramps.damping), q);
        const __m128 y = stages.run(skewedInput(x, sums, offset), f, q);
        _mm_store_ss(filtered + k - 1, _mm_movehl_ps(y, y));
        sums = y;
    }
    const __m128 last = stages.runSecond(skewedInput(sums, sums, offset), _mm_movelh_ps(f, f),
                                         _mm_movelh_ps(q, q));
    _mm_store_ss(filtered + count - 1, _mm_movehl_ps(last, last));
    ramps.store(s, c);
    stages.storeChannel(s.filter, c);
}
#endif

// Spans shorter than this run the two stages one after the other: the skewed steps take one
// step more than there are samples, besides moving their state in and out of lanes.
constexpr int kSkewedFrom = 4;

template <typename FilterType>
constexpr bool kSkewsStages = false;
template <int Combination>
constexpr bool kSkewsStages<Filter<Combination, true>> = true;

template <typename FilterType>
void decimateFilter(EngineState& s, const KernelCall& call, int c, const float* input,
                    float* filtered, int count) {
#if defined(__SSE2__)
    if constexpr (kSkewsStages<FilterType>) {
        if (count >= kSkewedFrom) {
            decimateTwoStages<FilterType::kCombination>(s, call, c, input, filtered, count);
            return;
        }
    }
#endif
    ChannelRamps<kRampsCoefficients<FilterType>> ramps(s, call, c);
    FilterType filter(s.filter, c);
    int k = 0;
    if constexpr (!kRampsCoefficients<FilterType>) {
        // Unfiltered, the held values are the pass's output.
        if (ramps.holdRate == ramps.holdTarget) {
            k = holdSpanWide(ramps.hold, ramps.holdRate, ramps.sampleRateHz, input, filtered,
                             count);
        }
    }
    for (; k < count; ++k) {
        const float x = ramps.next(input[k]);
        filtered[k] = filter.run(x, ramps.cutoff, ramps.damping);
    }
    ramps.store(s, c);
    filter.store(s.filter, c);
}

// Both channels at once, for spans in which no coefficient moves: the two channels' chains
// are independent and the processor overlaps them.
template <typename FilterType, typename HoldType>
void decimateFilterBoth(EngineState& s, const KernelCall& call, const float* const input[2],
                        float* const filtered[2], int count) {
    if (count <= 0) return;
    const std::int32_t sampleRateHz = call.sampleRateHz;
    const std::int32_t holdRate = s.holdRate;
    const float cutoff = s.cutoff;
    const float damping = s.damping;
    HoldType hold0(s, 0), hold1(s, 1);
    const float* in0 = input[0];
    const float* in1 = input[1];
    float* out0 = filtered[0];
    float* out1 = filtered[1];
#if defined(__SSE2__)
    const __m128 f = _mm_set1_ps(cutoff);
    const __m128 q = _mm_set1_ps(damping);
    const __m128 offset = _mm_set1_ps(kHoldOffset);
    auto held = [&](int k) {
        const __m128 x0 = _mm_set_ss(hold0.step(holdRate, sampleRateHz, in0[k]));
        const __m128 x1 = _mm_set_ss(hold1.step(holdRate, sampleRateHz, in1[k]));
        return _mm_unpacklo_ps(x0, x1);
    };
    if (FilterType::kTwoStages && count >= kSkewedFrom) {
        // Sample k's first stage beside sample k - 1's second; the second stage's sums, lanes 2
        // and 3, are the filtered values.
        auto store = [&](int k, __m128 y) {
            _mm_store_ss(out0 + k, _mm_movehl_ps(y, y));
            _mm_store_ss(out1 + k, _mm_shuffle_ps(y, y, _MM_SHUFFLE(3, 3, 3, 3)));
        };
        auto stages = SkewedStages<FilterType::kCombination>::ofBoth(s.filter);
        const __m128 first = held(0);
        __m128 sums = stages.runFirst(_mm_movelh_ps(first, first), f, q);
        for (int k = 1; k < count; ++k) {
            const __m128 y = stages.run(skewedInput(held(k), sums, offset), f, q);
            store(k - 1, y);
            sums = y;
        }
        store(count - 1, stages.runSecond(skewedInput(sums, sums, offset), f, q));
        stages.storeBoth(s.filter);
    } else {
        StereoFilter<FilterType::kCombination, FilterType::kTwoStages> filter(s.filter);
        for (int k = 0; k < count; ++k) {
            const __m128 y = filter.run(held(k), f, q, offset);
            _mm_store_ss(out0 + k, y);
            _mm_store_ss(out1 + k, _mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)));
        }
        filter.store(s.filter);
    }
#else
    FilterType filter0(s.filter, 0), filter1(s.filter, 1);
    for (int k = 0; k < count; ++k) {
        out0[k] = filter0.run(hold0.step(holdRate, sampleRateHz, in0[k]), cutoff, damping);
        out1[k] = filter1.run(hold1.step(holdRate, sampleRateHz, in1[k]), cutoff, damping);
    }
    filter0.store(s.filter, 0);
    filter1.store(s.filter, 1);
#endif
    hold0.store(s, 0);
    hold1.store(s, 1);
}

template <typename FilterType>
void decimateFilterStereo(EngineState& s, const KernelCall& call, const float* const input[2],
                          float* const filtered[2], int count) {
    const bool narrow = narrowHoldFits(s.holdCounter[0], s.holdRate, call.sampleRateHz, count) &&
                        narrowHoldFits(s.holdCounter[1], s.holdRate, call.sampleRateHz, count);
    if (narrow) {
        decimateFilterBoth<FilterType, NarrowHold>(s, call, input, filtered, count);
    } else {
        decimateFilterBoth<FilterType, Hold>(s, call, input, filtered, count);
    }
}

// Unfiltered, the two channels share nothing but the settled rate.
template <>
void decimateFilterStereo<NoFilter>(EngineState& s, const KernelCall& call,
                                    const float* const input[2], float* const filtered[2],
                                    int count) {
    for (int c = 0; c < kNumChannels; ++c) {
        decimateFilter<NoFilter>(s, call, c, input[c], filtered[c], count);
    }
}

template <typename OneStage, typename TwoStages>
constexpr FilterSelector selectorOf() {
    return {decimateFilter<OneStage>, decimateFilter<TwoStages>, decimateFilterStereo<OneStage>,
            decimateFilterStereo<TwoStages>};
}

template <int Combination>
constexpr FilterSelector selectorFor() {
    return selectorOf<Filter<Combination, false>, Filter<Combination, true>>();
}

constexpr FilterSelector kSelectors[kNumFilterOutputs - 1] = {
    selectorFor<1>(), selectorFor<2>(), selectorFor<3>(), selectorFor<4>(),
    selectorFor<5>(), selectorFor<6>(), selectorFor<7>()};

// What runs while filterOutput is empty.
constexpr FilterSelector kBypass = selectorOf<NoFilter, NoFilter>();

const FilterSelector& passesOf(const FilterSelector* selector) {
    return selector != nullptr ? *selector : kBypass;
}

// The quantiser over a span, in place.
void quantiseSpan(const KernelCall& call, float* values, int count) {
    int k = 0;
#if defined(__SSE2__)
    const WideQuantiser quantise(call.bits);
    for (; k + 4 <= count; k += 4) _mm_store_ps(values + k, quantise(_mm_load_ps(values + k)));
#endif
    const BitRow bits = call.bits;
    for (; k < count; ++k) values[k] = truncTowardZero(values[k] * bits.scale) * bits.inverse;
}

// The mix on its target from sample k on, and where Driven the drive too, on a target other
// than 0, with the sines in sine[]: every sample is independent. Each group of four reads its
// inputs before writing its outputs, so input and output may be one buffer.
template <bool Accumulate, bool Driven>
void mixSettled(float mix, float drive, const float* input, float* output,
                const float* wetValues, const float* sine, int k, int count) {
    const float wet = mix;
    const float dry = 1.0f - mix;
    const float keep = 1.0f - drive;
#if defined(__SSE2__)
    const __m128 vWet = _mm_set1_ps(wet);
    const __m128 vDry = _mm_set1_ps(dry);
    const __m128 vDrive = _mm_set1_ps(drive);
    const __m128 vKeep = _mm_set1_ps(keep);
    for (; k + 4 <= count; k += 4) {
        __m128 y = _mm_loadu_ps(wetValues + k);
        if constexpr (Driven) {
            y = _mm_add_ps(_mm_mul_ps(vDrive, _mm_loadu_ps(sine + k)), _mm_mul_ps(vKeep, y));
        }
        __m128 r = _mm_add_ps(_mm_mul_ps(vDry, _mm_loadu_ps(input + k)), _mm_mul_ps(vWet, y));
        if constexpr (Accumulate) r = _mm_add_ps(_mm_loadu_ps(output + k), r);
        _mm_storeu_ps(output + k, r);
    }
#endif
    for (; k < count; ++k) {
        float y = wetValues[k];
        if constexpr (Driven) y = drive * sine[k] + keep * y;
        const float r = dry * input[k] + wet * y;
        output[k] = Accumulate ? output[k] + r : r;
    }
}

// sin(pi x) over a span. Held and quantised signals repeat the same value for many samples
// in a row; a repeated argument (the same bits) reuses the sine just taken. Two new arguments
// in a row, as a filtered signal gives all along, take their sines together.
void sineSpan(const float* values, float* sine, int count) {
    if (count <= 0) return;
    float argument = kPi * values[0];
    std::uint32_t lastBits = std::bit_cast<std::uint32_t>(argument);
    float last = driveSine(argument);
    sine[0] = last;
    int k = 1;
    for (; k + 1 < count; ++k) {
        argument = kPi * values[k];
        const auto bits = std::bit_cast<std::uint32_t>(argument);
        if (bits == lastBits) {
            sine[k] = last;
            continue;
        }
        const float following = kPi * values[k + 1];
        const auto followingBits = std::bit_cast<std::uint32_t>(following);
        if (followingBits == bits) {
            lastBits = bits;
            last = driveSine(argument);
            sine[k] = last;
            continue;
        }
        driveSines(argument, following, sine[k], sine[k + 1]);
        ++k;
        lastBits = followingBits;
        last = sine[k];
    }
    for (; k < count; ++k) {
        argument = kPi * values[k];
        const auto bits = std::bit_cast<std::uint32_t>(argument);
        if (bits != lastBits) {
            lastBits = bits;
            last = driveSine(argument);
        }
        sine[k] = last;
    }
}

// sin(pi x) over quantised values, through the cache of recent arguments.
void cachedSineSpan(const float* values, float* sine, int count) {
    for (int k = 0; k < count; ++k) sine[k] = cachedDriveSine(kPi * values[k]);
}

// Quantiser, drive and mix. DriveOn false means drive and its target are both 0, so the sine
// is never needed; MixRamps false means mix sits on its target. The sines are taken in a
// loop of their own, so the ramps around them stay in registers. Once the drive reaches its
// target beside a settled mix, the rest of the span runs four samples at a time.
template <bool Accumulate, bool Quantise, bool DriveOn, bool MixRamps>
void quantiseDriveMix(EngineState& s, const KernelCall& call, const float* input,
                      float* output, float* filtered, float* sine, int count) {
    if constexpr (Quantise) quantiseSpan(call, filtered, count);
    if constexpr (!DriveOn && !MixRamps) {
        mixSettled<Accumulate, false>(s.mix, 0.0f, input, output, filtered, sine, 0, count);
        return;
    }
    if constexpr (DriveOn && Quantise) cachedSineSpan(filtered, sine, count);
    if constexpr (DriveOn && !Quantise) sineSpan(filtered, sine, count);
    const float step = call.smoothStep;
    const float driveTarget = s.driveTarget;
    const float mixTarget = call.mixTarget;
    float drive = s.drive;
    float mix = s.mix;
    int k = 0;
    for (; k < count; ++k) {
        // Once the drive sits on its target, as the mix does, nothing moves any more.
        if constexpr (DriveOn && !MixRamps) {
            if (drive == driveTarget && count - k >= 4) break;
        }
        float y = filtered[k];
        if constexpr (DriveOn) {
            drive = rampTowards(drive, driveTarget, step);
            if (drive != 0.0f) y = drive * sine[k] + (1.0f - drive) * y;
        }
        if constexpr (MixRamps) mix = rampTowards(mix, mixTarget, step);
        const float r = (1.0f - mix) * input[k] + mix * y;
        if constexpr (Accumulate) {
            output[k] = output[k] + r;
        } else {
            output[k] = r;
        }
    }
    if constexpr (DriveOn && !MixRamps) {
        if (k < count && drive != 0.0f) {
            mixSettled<Accumulate, true>(mix, drive, input, output, filtered, sine, k, count);
        } else if (k < count) {
            mixSettled<Accumulate, false>(mix, drive, input, output, filtered, sine, k, count);
        }
    }
    s.drive = drive;
    s.mix = mix;
}

using MixPass = void (*)(EngineState&, const KernelCall&, const float*, float*, float*, float*,
                        int);

template <bool Accumulate>
constexpr MixPass kMixPasses[8] = {
    quantiseDriveMix<Accumulate, false, false, false>,
    quantiseDriveMix<Accumulate, false, false, true>,
    quantiseDriveMix<Accumulate, false, true, false>,
    quantiseDriveMix<Accumulate, false, true, true>,
    quantiseDriveMix<Accumulate, true, false, false>,
    quantiseDriveMix<Accumulate, true, false, true>,
    quantiseDriveMix<Accumulate, true, true, false>,
    quantiseDriveMix<Accumulate, true, true, true>};

template <bool Accumulate>
MixPass selectMixPass(const EngineState& s, const KernelCall& call) {
    const bool driveOn = s.drive != 0.0f || s.driveTarget != 0.0f;
    const bool mixRamps = s.mix != call.mixTarget;
    return kMixPasses<Accumulate>[(call.quantise ? 4 : 0) + (driveOn ? 2 : 0) +
                                  (mixRamps ? 1 : 0)];
}

// The unfiltered chain where it applies and fits; answers whether it ran.
template <bool Accumulate>
bool runUnfiltered(EngineState& s, int c, const float* input, float* output, int count) {
    if (!unfilteredChainApplies(s)) return false;
    const UnfilteredSetup& setup = currentUnfilteredSetup(s, s.sampleRateHz.load(relaxed));
    return setup.quantise
               ? runUnfilteredChain<Accumulate, true>(s, setup, c, input, output, count)
               : runUnfilteredChain<Accumulate, false>(s, setup, c, input, output, count);
}

// One channel through the two passes, a pass buffer at a time.
template <bool Accumulate>
void runPasses(EngineState& s, const KernelCall& call, const FilterSelector* selector, int c,
               const float* input, float* output, int count, PassBuffers& buffers) {
    const FilterSelector& passes = passesOf(selector);
    const DecimateFilterPass filterPass =
        s.filter24db.load(relaxed) != 0 ? passes.twoStages : passes.oneStage;
    for (int done = 0; done < count; done += kKernelChunk) {
        const int m = count - done < kKernelChunk ? count - done : kKernelChunk;
        float* filtered = buffers.array(0, m);
        filterPass(s, call, c, input + done, filtered, m);
        selectMixPass<Accumulate>(s, call)(s, call, input + done, output + done, filtered,
                                           buffers.array(1, m), m);
    }
}

template <bool Accumulate>
void runChannel(EngineState& s, const KernelCall& call, const FilterSelector* selector, int c,
                const float* input, float* output, int count, PassBuffers& buffers) {
    if (selector == nullptr && runUnfiltered<Accumulate>(s, c, input, output, count)) return;
    runPasses<Accumulate>(s, call, selector, c, input, output, count, buffers);
}

template <bool Accumulate>
void runKernel(EngineState& s, int c, const float* input, float* output, int count) {
    if (count <= 0) return;
    const KernelCall call = beginKernelCall(s);
    PassBuffers& buffers = s.passBuffers;
    runChannel<Accumulate>(s, call, s.filterOutput.load(relaxed), c, input, output, count,
                           buffers);
    refreshUnfilteredReadiness(s);
}

// Both channels through the passes: interleaved where their recurrences are independent, else
// one channel after the other.
template <bool Accumulate>
void runBothThroughPasses(EngineState& s, const float* const input[2], float* const output[2],
                          int count) {
    const KernelCall call = beginKernelCall(s);
    PassBuffers& buffers = s.passBuffers;
    const FilterSelector* selector = s.filterOutput.load(relaxed);
    const bool twoStages = s.filter24db.load(relaxed) != 0;
    const bool coefficientsSettled =
        selector == nullptr || (s.cutoff == s.cutoffTarget && s.damping == s.dampingTarget);
    // Channel 0's output must not be channel 1's input, which the interleaved pass reads first.
    if (count > kKernelChunk || !separate(output[0], input[1], count) ||
        s.holdRate != s.holdRateTarget || !coefficientsSettled) {
        for (int c = 0; c < kNumChannels; ++c) {
            runChannel<Accumulate>(s, call, selector, c, input[c], output[c], count, buffers);
        }
        return;
    }
    const FilterSelector& passes = passesOf(selector);
    const StereoDecimateFilterPass stereoPass =
        twoStages ? passes.stereoTwoStages : passes.stereoOneStage;
    float* const filtered[2] = {buffers.array(0, count), buffers.array(1, count)};
    float* const sine = buffers.array(2, count);
    stereoPass(s, call, input, filtered, count);
    for (int c = 0; c < kNumChannels; ++c) {
        selectMixPass<Accumulate>(s, call)(s, call, input[c], output[c], filtered[c], sine,
                                           count);
    }
}

// Every stereo span the ready unfiltered chain does not take. Out of line, so that the stereo
// entry saves no register before it has decided.
template <bool Accumulate>
[[gnu::noinline]] void runStereoPasses(EngineState& s, const float* const input[2],
                                       float* const output[2], int count) {
    runBothThroughPasses<Accumulate>(s, input, output, count);
    refreshUnfilteredReadiness(s);
}

// The one-pass chain over one sample of each channel in turn, with the values both channels
// share carried from channel 0's sample to channel 1's.
template <typename FilterType, bool Quantise>
class FrameChain {
public:
    explicit FrameChain(EngineState& s)
        : call(beginKernelCall(s)),
          holdTarget(s.holdRateTarget),
          cutoffTarget(s.cutoffTarget),
          dampingTarget(s.dampingTarget),
          driveTarget(s.driveTarget),
          holdRateBefore(s.holdRate),
          driveBefore(s.drive),
          mixBefore(s.mix),
          holdRate(s.holdRate),
          cutoff(s.cutoff),
          damping(s.damping),
          drive(s.drive),
          mix(s.mix),
          settled(holdRate == holdTarget && drive == driveTarget && mix == call.mixTarget &&
                  (!kRampsCoefficients<FilterType> ||
                   (cutoff == cutoffTarget && damping == dampingTarget))) {}

    // A channel's result for input x, through its hold and filter.
    [[gnu::always_inline]] float run(Hold& hold, FilterType& filter, float x) {
        if (!settled) ramp();
        float y = hold.step(holdRate, call.sampleRateHz, x);
        y = filter.run(y, cutoff, damping);
        if constexpr (Quantise) y = truncTowardZero(y * call.bits.scale) * call.bits.inverse;
        if (drive != 0.0f) y = drive * sineOf(kPi * y) + (1.0f - drive) * y;
        return (1.0f - mix) * x + mix * y;
    }

    void store(EngineState& s) const {
        s.holdRate = holdRate;
        s.cutoff = cutoff;
        s.damping = damping;
        s.drive = drive;
        s.mix = mix;
        // The unfiltered chain's readiness lasts while only the hold counters moved, at the
        // settled rate and the sample rate it was found for, which keep them above its floor;
        // otherwise it ends until the next refresh.
        const bool countersAlone = holdRate == holdRateBefore && drive == driveBefore &&
                                   mix == mixBefore &&
                                   s.unfilteredReadyRateHz == call.sampleRateHz;
        if (!countersAlone) s.unfilteredReadyRateHz = -1;
    }

private:
    // Each smoothed value's step of a sample; every ramp moves before its value is used.
    [[gnu::always_inline]] void ramp() {
        const float step = call.smoothStep;
        holdRate = rampTowards(holdRate, holdTarget, call.rateStep);
        if constexpr (kRampsCoefficients<FilterType>) {
            cutoff = rampTowards(cutoff, cutoffTarget, step);
            damping = rampTowards(damping, dampingTarget, step);
        }
        drive = rampTowards(drive, driveTarget, step);
        mix = rampTowards(mix, call.mixTarget, step);
    }

    // Quantised values repeat: their sines come from the cache.
    static float sineOf(float argument) {
        if constexpr (Quantise) return cachedDriveSine(argument);
        return driveSine(argument);
    }

    const KernelCall call;
    const std::int32_t holdTarget;
    const float cutoffTarget, dampingTarget, driveTarget;
    const std::int32_t holdRateBefore;
    const float driveBefore, mixBefore;
    std::int32_t holdRate;
    float cutoff, damping, drive, mix;
    // Every value on its target, where no ramp moves (a ramp leaves a value on its target as
    // it is).
    const bool settled;
};

// A span of one frame, as hosts that cut their blocks at every event give them: channel 0's
// sample and then channel 1's, which reads its input after channel 0 has written its output.
// The passes' start, buffers and choice would cost more than the frame.
template <bool Accumulate, typename FilterType, bool Quantise>
void runFrame(EngineState& s, const float* const input[2], float* const output[2]) {
    FrameChain<FilterType, Quantise> chain(s);
    for (int c = 0; c < kNumChannels; ++c) {
        Hold hold(s, c);
        FilterType filter(s.filter, c);
        const float r = chain.run(hold, filter, input[c][0]);
        output[c][0] = Accumulate ? output[c][0] + r : r;
        hold.store(s, c);
        filter.store(s.filter, c);
    }
    chain.store(s);
}

using FramePass = void (*)(EngineState&, const float* const[2], float* const[2]);

template <bool Accumulate, int Combination, bool TwoStages, bool Quantise>
constexpr FramePass framePassFor() {
    if constexpr (Combination == 0) {
        return runFrame<Accumulate, NoFilter, Quantise>;
    } else {
        return runFrame<Accumulate, Filter<Combination, TwoStages>, Quantise>;
    }
}

// A filter sum's frame passes by slope (two stages) and quantiser.
struct FramePasses {
    FramePass bySetting[2][2];
};

template <bool Accumulate, int Combination>
constexpr FramePasses framePassesOf() {
    return {{{framePassFor<Accumulate, Combination, false, false>(),
              framePassFor<Accumulate, Combination, false, true>()},
             {framePassFor<Accumulate, Combination, true, false>(),
              framePassFor<Accumulate, Combination, true, true>()}}};
}

// By filter sum, 0 bypassed.
template <bool Accumulate>
constexpr FramePasses kFramePasses[kNumFilterOutputs] = {
    framePassesOf<Accumulate, 0>(), framePassesOf<Accumulate, 1>(), framePassesOf<Accumulate, 2>(),
    framePassesOf<Accumulate, 3>(), framePassesOf<Accumulate, 4>(), framePassesOf<Accumulate, 5>(),
    framePassesOf<Accumulate, 6>(), framePassesOf<Accumulate, 7>()};

// The frame pass for the settings in force. A selector is an entry of kSelectors (every
// filterOutputTable entry is), so its place there is its sum less one.
template <bool Accumulate>
FramePass framePass(const EngineState& s) {
    const FilterSelector* selector = s.filterOutput.load(relaxed);
    const int sum = selector != nullptr ? static_cast<int>(selector - kSelectors) + 1 : 0;
    return kFramePasses<Accumulate>[sum]
        .bySetting[s.filter24db.load(relaxed) != 0][s.bitIndex < kBitIndexOff];
}

// The ready unfiltered chain is tried first, reading no more than it needs: at small host
// blocks the checks before a span are much of a call's work.
template <bool Accumulate>
void runStereo(EngineState& s, const float* const input[2], float* const output[2], int count) {
    if (count <= 0) return;
    if (count == 1) {
        framePass<Accumulate>(s)(s, input, output);
        return;
    }
#if defined(__SSE2__)
    if (unfilteredStereoReady(s, input, output, count)) {
        if (s.unfilteredSetup.quantise) {
            runUnfilteredStereo<Accumulate, true>(s, input, output, count);
        } else {
            runUnfilteredStereo<Accumulate, false>(s, input, output, count);
        }
        return;
    }
#endif
    runStereoPasses<Accumulate>(s, input, output, count);
}

}  // namespace

void buildFilterOutputTable(FilterOutputTable& table) {
    table[0] = nullptr;
    for (int i = 1; i < kNumFilterOutputs; ++i) table[i] = &kSelectors[i - 1];
}

void processChannel(EngineState& state, int channel, const float* input, float* output,
                    int count) {
    runKernel<true>(state, channel, input, output, count);
}

void processChannelReplacing(EngineState& state, int channel, const float* input,
                             float* output, int count) {
    runKernel<false>(state, channel, input, output, count);
}

void processStereo(EngineState& state, const float* const input[2], float* const output[2],
                   int count) {
    runStereo<true>(state, input, output, count);
}

void processStereoReplacing(EngineState& state, const float* const input[2],
                            float* const output[2], int count) {
    runStereo<false>(state, input, output, count);
}

void refreshUnfilteredReadiness(EngineState& state) {
    state.unfilteredReadyRateHz = -1;
    if (!unfilteredChainApplies(state)) return;
    const std::int32_t sampleRateHz = state.sampleRateHz.load(relaxed);
    const UnfilteredSetup& setup = currentUnfilteredSetup(state, sampleRateHz);
    const bool fits = state.holdCounter[0] > setup.counterFloor &&
                      state.holdCounter[1] > setup.counterFloor;
    if (fits) state.unfilteredReadyRateHz = sampleRateHz;
}

}  // namespace engine
