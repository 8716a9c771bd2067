// The sample chain written the plain way: one pass per sample through every step, reading
// the engine's fields as it goes. The kernel must match it bit for bit; the benchmarks use it
// as the cost reference.
#pragma once

#include <cmath>
#include <cstdint>

#include "Conversions.h"
#include "EngineState.h"
#include "Ramp.h"
#include "Sine.h"

namespace reference {

inline float stageSum(int combination, float low, float band, float high) {
    switch (combination) {
        case 1: return low;
        case 2: return band;
        case 3: return low + band;
        case 4: return high;
        case 5: return low + high;
        case 6: return band + high;
        default: return (low + band) + high;
    }
}

inline void runStage(engine::FilterState& f, int index, float x, float cutoff, float damping) {
    f.band[index] = f.band[index] - cutoff * f.high[index];
    f.low[index] = f.low[index] - cutoff * f.band[index];
    f.high[index] = x + damping * f.band[index] - f.low[index];
}

// One channel, replacing or accumulating; `combination` 0 bypasses the filter.
inline void processChannel(engine::EngineState& s, int combination, bool twoStages, int c,
                           const float* input, float* output, int count, bool accumulate) {
    using engine::rampTowards;
    const std::int32_t rateStep = s.sampleRateHz / 1000;
    const float step = 1.0f / (8820000.0f / static_cast<float>(s.sampleRateHz));
    const engine::BitRow row = s.bitTable[s.bitIndex];
    const float mixTarget = s.mixTarget.load(std::memory_order_relaxed);
    for (int k = 0; k < count; ++k) {
        const float x = input[k];
        s.holdRate = rampTowards(s.holdRate, s.holdRateTarget, rateStep);
        s.holdCounter[c] -= s.holdRate;
        if (s.holdCounter[c] <= 0) {
            s.holdCounter[c] += s.sampleRateHz;
            s.heldSample[c] = x + engine::kHoldOffset;
        }
        float y = s.heldSample[c];
        if (combination != 0) {
            s.cutoff = rampTowards(s.cutoff, s.cutoffTarget, step);
            s.damping = rampTowards(s.damping, s.dampingTarget, step);
            runStage(s.filter, c, y, s.cutoff, s.damping);
            y = stageSum(combination, s.filter.low[c], s.filter.band[c], s.filter.high[c]) +
                engine::kHoldOffset;
            if (twoStages) {
                runStage(s.filter, 2 + c, y, s.cutoff, s.damping);
                y = stageSum(combination, s.filter.low[2 + c], s.filter.band[2 + c],
                             s.filter.high[2 + c]);
            }
        }
        if (s.bitIndex < engine::kBitIndexOff) {
            y = engine::truncTowardZero(y * row.scale) * row.inverse;
        }
        s.drive = rampTowards(s.drive, s.driveTarget, step);
        if (s.drive != 0.0f) y = s.drive * engine::driveSine(3.1415927f * y) + (1.0f - s.drive) * y;
        s.mix = rampTowards(s.mix, mixTarget, step);
        const float r = (1.0f - s.mix) * x + s.mix * y;
        output[k] = accumulate ? output[k] + r : r;
    }
}

// Both channels over one span as the processor defines it: channel 0's run, then channel 1's,
// which starts from the shared values channel 0 left and reads its input after channel 0 has
// written its output.
inline void processStereo(engine::EngineState& s, int combination, bool twoStages,
                          const float* const input[2], float* const output[2], int count,
                          bool accumulate) {
    for (int c = 0; c < engine::kNumChannels; ++c) {
        processChannel(s, combination, twoStages, c, input[c], output[c], count, accumulate);
    }
}

}  // namespace reference
