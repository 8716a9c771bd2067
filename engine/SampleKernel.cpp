// The kernel runs in two passes over chunks of a sub-block: the serial recurrences (hold-rate
// ramp, sample-and-hold, cutoff and damping ramps, filter stages) in one tight loop that keeps
// their state in registers, then quantiser, drive and mix from the buffered values, where the
// sine call no longer forces the filter state out of registers. Every quantity still takes
// its steps in sample order, so the output is that of the one-pass chain bit for bit.
#include "SampleKernel.h"

#include <cmath>

#include "Conversions.h"
#include "EngineState.h"
#include "Ramp.h"

namespace engine {
namespace {

constexpr auto relaxed = std::memory_order_relaxed;
constexpr float kPi = 3.1415927f;
// Only a host rate far below its hold rate drives the counter negative, and then only for the
// ramp's length; the floor keeps even a pathological rate change clear of int overflow.
constexpr std::int32_t kHoldCounterFloor = -(1 << 30);

// The sample-and-hold step; returns the held value.
inline float sampleAndHold(std::int32_t& counter, float& held, std::int32_t holdRate,
                           std::int32_t sampleRateHz, float x) {
    counter -= holdRate;
    if (counter <= 0) {
        counter += sampleRateHz;
        held = x + kHoldOffset;
    }
    counter = counter < kHoldCounterFloor ? kHoldCounterFloor : counter;
    return held;
}

void decimateOnly(EngineState& s, const KernelCall& call, int c, const float* input,
                  float* filtered, int count) {
    const std::int32_t sampleRateHz = s.sampleRateHz;
    const std::int32_t holdTarget = s.holdRateTarget;
    std::int32_t holdRate = s.holdRate;
    std::int32_t counter = s.holdCounter[c];
    float held = s.heldSample[c];
    for (int k = 0; k < count; ++k) {
        holdRate = rampTowards(holdRate, holdTarget, call.rateStep);
        filtered[k] = sampleAndHold(counter, held, holdRate, sampleRateHz, input[k]);
    }
    s.holdRate = holdRate;
    s.holdCounter[c] = counter;
    s.heldSample[c] = held;
}

// One stage of the state-variable filter; each line uses the value the line before stored.
struct Stage {
    float low, band, high;
    void run(float x, float f, float q) {
        band = band - f * high;
        low = low - f * band;
        high = x + q * band - low;
    }
};

template <int Combination, bool TwoStages>
void decimateFilter(EngineState& s, const KernelCall& call, int c, const float* input,
                    float* filtered, int count) {
    const std::int32_t sampleRateHz = s.sampleRateHz;
    const std::int32_t holdTarget = s.holdRateTarget;
    const float cutoffTarget = s.cutoffTarget;
    const float dampingTarget = s.dampingTarget;
    const float step = call.smoothStep;
    std::int32_t holdRate = s.holdRate;
    std::int32_t counter = s.holdCounter[c];
    float held = s.heldSample[c];
    float cutoff = s.cutoff;
    float damping = s.damping;
    FilterState& f = s.filter;
    Stage first{f.low[c], f.band[c], f.high[c]};
    Stage second{f.low[2 + c], f.band[2 + c], f.high[2 + c]};

    for (int k = 0; k < count; ++k) {
        holdRate = rampTowards(holdRate, holdTarget, call.rateStep);
        const float x = sampleAndHold(counter, held, holdRate, sampleRateHz, input[k]);
        cutoff = rampTowards(cutoff, cutoffTarget, step);
        damping = rampTowards(damping, dampingTarget, step);
        first.run(x, cutoff, damping);
        float y = stageOutput<Combination>(first.low, first.band, first.high) + kHoldOffset;
        if constexpr (TwoStages) {
            second.run(y, cutoff, damping);
            y = stageOutput<Combination>(second.low, second.band, second.high);
        }
        filtered[k] = y;
    }

    s.holdRate = holdRate;
    s.holdCounter[c] = counter;
    s.heldSample[c] = held;
    s.cutoff = cutoff;
    s.damping = damping;
    f.low[c] = first.low;
    f.band[c] = first.band;
    f.high[c] = first.high;
    if constexpr (TwoStages) {
        f.low[2 + c] = second.low;
        f.band[2 + c] = second.band;
        f.high[2 + c] = second.high;
    }
}

template <int Combination>
constexpr FilterSelector selectorFor() {
    return {decimateFilter<Combination, false>, decimateFilter<Combination, true>};
}

constexpr FilterSelector kSelectors[kNumFilterOutputs - 1] = {
    selectorFor<1>(), selectorFor<2>(), selectorFor<3>(), selectorFor<4>(),
    selectorFor<5>(), selectorFor<6>(), selectorFor<7>()};

// Quantiser, drive and mix. DriveOn false means drive and its target are both 0, so the sine
// is never evaluated; MixRamps false means mix already sits on its target.
template <bool Accumulate, bool Quantise, bool DriveOn, bool MixRamps>
void quantiseDriveMix(EngineState& s, const KernelCall& call, const float* input,
                      float* output, const float* filtered, int count) {
    const float step = call.smoothStep;
    const float scale = call.bits.scale;
    const float inverse = call.bits.inverse;
    const float driveTarget = s.driveTarget;
    const float mixTarget = call.mixTarget;
    float drive = s.drive;
    float mix = s.mix;
    for (int k = 0; k < count; ++k) {
        float y = filtered[k];
        if constexpr (Quantise) y = truncTowardZero(y * scale) * inverse;
        if constexpr (DriveOn) {
            drive = rampTowards(drive, driveTarget, step);
            if (drive != 0.0f) y = drive * std::sin(kPi * y) + (1.0f - drive) * y;
        }
        if constexpr (MixRamps) mix = rampTowards(mix, mixTarget, step);
        const float x = input[k];
        const float r = (1.0f - mix) * x + mix * y;
        if constexpr (Accumulate) {
            output[k] = output[k] + r;
        } else {
            output[k] = r;
        }
    }
    s.drive = drive;
    s.mix = mix;
}

using MixPass = void (*)(EngineState&, const KernelCall&, const float*, float*, const float*,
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

DecimateFilterPass selectFilterPass(const EngineState& s) {
    const FilterSelector* selector = s.filterOutput.load(relaxed);
    if (selector == nullptr) return decimateOnly;
    return s.filter24db.load(relaxed) != 0 ? selector->twoStages : selector->oneStage;
}

template <bool Accumulate>
void runKernel(EngineState& s, int c, const float* input, float* output, int count) {
    if (count <= 0) return;
    const KernelCall call = beginKernelCall(s);
    const DecimateFilterPass filterPass = selectFilterPass(s);
    for (int done = 0; done < count; done += kKernelChunk) {
        const int m = count - done < kKernelChunk ? count - done : kKernelChunk;
        filterPass(s, call, c, input + done, s.filtered, m);
        selectMixPass<Accumulate>(s, call)(s, call, input + done, output + done, s.filtered, m);
    }
}

}  // namespace

void buildFilterOutputTable(FilterOutputTable& table) {
    table[0] = nullptr;
    for (int i = 1; i < kNumFilterOutputs; ++i) table[i] = &kSelectors[i - 1];
}

KernelCall beginKernelCall(const EngineState& s) {
    KernelCall call{};
    // The whole part of sampleRateHz x 0.001.
    call.rateStep = s.sampleRateHz / 1000;
    call.smoothStep = 1.0f / (8820000.0f / static_cast<float>(s.sampleRateHz));
    const std::int32_t row = s.bitIndex < 0 ? 0 : (s.bitIndex > kBitIndexOff ? kBitIndexOff : s.bitIndex);
    call.bits = s.bitTable[row];
    call.quantise = row < kBitIndexOff;
    call.mixTarget = s.mixTarget.load(relaxed);
    return call;
}

void processChannel(EngineState& state, int channel, const float* input, float* output,
                    int count) {
    runKernel<true>(state, channel, input, output, count);
}

void processChannelReplacing(EngineState& state, int channel, const float* input,
                             float* output, int count) {
    runKernel<false>(state, channel, input, output, count);
}

}  // namespace engine
