#include "Lfo.h"

#include <cmath>

namespace engine {
namespace {

constexpr auto relaxed = std::memory_order_relaxed;

float waveValue(std::int32_t shape, float phase, float noise) {
    switch (shape) {
        case kShapeTriangle: {
            float t = 2.0f * phase;
            return t < 1.0f ? t : 2.0f - t;
        }
        case kShapeSaw:
            return phase;
        case kShapeRamp:
            return 1.0f - phase;
        case kShapeSquare:
            return phase < 0.5f ? 0.0f : 1.0f;
        default:
            return noise;
    }
}

// std::trunc, inline where a conversion to a 32-bit integer gives the same bits: above 0 and
// below 2^31 (std::trunc keeps the sign of a zero, which the conversion would lose).
template <typename Real>
Real truncated(Real v) {
    constexpr Real kIntRange = 2147483648.0;
    if (v > 0 && v < kIntRange) return static_cast<Real>(static_cast<std::int32_t>(v));
    return std::trunc(v);
}

}  // namespace

void Lfo::reset() {
    output = 0.0f;
    rate.store(0.0f, relaxed);
    depth.store(0.0f, relaxed);
    offset.store(0.0f, relaxed);
    phase = 0.0f;
    shape.store(kShapeTriangle, relaxed);
    randomIndex = 0;
}

bool advanceLfo(Lfo& lfo, double positionBars, const float (&noiseTable)[kNoiseTableSize]) {
    const float old = lfo.phase;
    const float rate = lfo.rate.load(relaxed);
    float phase;
    if (rate < 0.0f) {
        phase = lfo.phase - rate;
    } else {
        // A sync ratio in bars; 0 only between reset and the first rate setting, where the
        // division gives a non-finite phase that the check below turns into 0.
        double q = positionBars / rate;
        phase = static_cast<float>((q - truncated(q)) + lfo.offset.load(relaxed));
    }
    phase = phase - truncated(phase);
    // A non-finite position, rate or offset must not leave the oscillator stuck on NaN.
    if (!std::isfinite(phase)) phase = 0.0f;
    lfo.phase = phase;

    const bool wrapped = phase < old;
    if (wrapped) lfo.randomIndex = (lfo.randomIndex + 1) & (kNoiseTableSize - 1);
    const float w = waveValue(lfo.shape.load(relaxed), phase, noiseTable[lfo.randomIndex]);
    lfo.output = w * lfo.depth.load(relaxed);
    return wrapped;
}

}  // namespace engine
