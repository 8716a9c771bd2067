// One modulation oscillator: its settings, written by the parameter setter (atomic), and the
// running fields of the control-rate update (threads: plugin/CrushEffect.h).
#pragma once

#include <atomic>
#include <cstdint>

#include "NoiseTable.h"

namespace engine {

inline constexpr int kNumLfos = 5;

enum LfoShape : std::int32_t {
    kShapeTriangle = 0,
    kShapeSaw = 1,
    kShapeRamp = 2,
    kShapeSquare = 3,
    kShapeRandom = 4,
};

struct Lfo {
    float output = 0.0f;  // wave value x depth
    // 0 or more: synced cycle length in bars; negative: free-running step per update.
    std::atomic<float> rate{0.0f};
    std::atomic<float> depth{0.0f};
    std::atomic<float> offset{0.0f};  // phase offset in cycles, synced mode only
    float phase = 0.0f;               // fractional part only
    std::atomic<std::int32_t> shape{kShapeTriangle};
    std::int32_t randomIndex = 0;  // 0..1023

    void reset();
};

// Advances one oscillator by one control-rate update at the given musical position and sets
// its output; returns true when its phase wrapped (the cycle completed).
bool advanceLfo(Lfo& lfo, double positionBars, const float (&noiseTable)[kNoiseTableSize]);

// Every oscillator advanced as advanceLfo() advances it, their phases computed side by side;
// answers which wrapped, bit a for oscillator a.
unsigned advanceLfos(Lfo (&lfos)[kNumLfos], double positionBars,
                     const float (&noiseTable)[kNoiseTableSize]);

}  // namespace engine
