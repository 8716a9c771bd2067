/*
 * Turns 0..1 parameter values into the quantities they stand for; every integer result passes
 * through truncClamped, and syncRatioValue and shapeValue lead back from an index.
 */
#include "ValueMapping.h"

#include "SyncRatio.h"

namespace {

constexpr std::int32_t kIntMin = -2147483647 - 1;
constexpr std::int32_t kIntMax = 2147483647;

// The range tests come before the cast because converting a NaN or out-of-range double to an
// integer is undefined.
std::int32_t truncClamped(double v, std::int32_t lo, std::int32_t hi) {
    if (!(v == v)) v = 0.0;
    if (v <= lo) return lo;
    if (v >= hi) return hi;
    return static_cast<std::int32_t>(v);
}

std::int32_t truncInt(double v) { return truncClamped(v, kIntMin, kIntMax); }

}  // namespace

double freeRunningHertz(float v) {
    const double x = (static_cast<double>(v) - 0.5) * 2.0;
    return x * x * 200.0;
}

std::int32_t syncRatioIndex(float v) {
    return truncClamped(36.0 * (1.0 - 2.0 * static_cast<double>(v)), 0, kNumSyncRatios - 1);
}

std::int32_t shapeIndex(float v) {
    return truncClamped(static_cast<double>(v) * static_cast<double>(4.999f), 0, kNumShapes - 1);
}

float syncRatioValue(std::int32_t k) {
    // k = 18 gives 17.5 / 72 = 0.243, which syncRatioIndex turns into 18.5 and truncates to 18.
    // The formula would put k = 36 below zero, so it gets 0.
    return k == kNumSyncRatios - 1 ? 0.0f : (35.5f - static_cast<float>(k)) / 72.0f;
}

float shapeValue(std::int32_t k) { return static_cast<float>(k) / static_cast<float>(kNumShapes - 1); }

std::int32_t percentOf(float v) { return truncInt(static_cast<double>(v) * 100.0); }

std::int32_t hertzOf(float v) {
    const double d = v;
    return truncInt(d * d * d * 96000.0);
}

std::int32_t degreesOf(float v) { return truncInt(static_cast<double>(v) * 360.0); }

double bitsOf(float v) { return static_cast<double>(v) * 24.0; }

std::int32_t bitTenthsOf(float v) { return truncInt(static_cast<double>(v) * 240.0); }
