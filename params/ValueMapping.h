// The arithmetic from a parameter value to what it means, shared by the host texts, the panel
// readouts and the engine mapping, so that all three name the state the engine uses. Products
// are taken in double precision on the stored float; every conversion to an integer truncates
// toward zero and is defined for every float (NaN gives 0, the rest saturates).
#pragma once

#include <cstdint>

inline constexpr int kNumShapes = 5;

// A filter switch or the slope is on from 0.5 up.
constexpr bool switchedOn(float v) { return v >= 0.5f; }
// An oscillator rate above 0.5 runs free; from 0.5 down it follows the host's tempo.
constexpr bool freeRunning(float v) { return v > 0.5f; }

// The frequency a free-running oscillator runs at: 200 x (2v - 1)^2 Hz.
double freeRunningHertz(float v);
// Table index of a synced rate, clamped to the table (NaN gives 0).
std::int32_t syncRatioIndex(float v);
// Shape number, 0..4.
std::int32_t shapeIndex(float v);
// The value whose rate text is sync ratio k (0..36): the middle of its stretch of the knob.
float syncRatioValue(std::int32_t k);
// The value of shape k (0..4): k / 4.
float shapeValue(std::int32_t k);
// trunc(v x 100).
std::int32_t percentOf(float v);
// trunc(v^3 x 96000), the cubed knob of sample rate and cutoff.
std::int32_t hertzOf(float v);
// trunc(v x 360).
std::int32_t degreesOf(float v);
// v x 24.
double bitsOf(float v);
// trunc(v x 240): the engine's bit depth in tenths of a bit.
std::int32_t bitTenthsOf(float v);
