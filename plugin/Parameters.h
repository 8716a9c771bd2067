// The 30 automatable parameters: names, unit labels and the value texts the host shows.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::int32_t kNumParams = 30;

enum ParameterIndex : std::int32_t {
    kDryWet = 0,
    kLowPass = 1,
    kBandPass = 2,
    kHighPass = 3,
    kFilterType = 4,
    kSampleRate = 5,
    kCutoff = 6,
    kResonance = 7,
    kBitDepth = 8,
    kDrive = 9,
    kFirstLfoParam = 10,  // oscillator a: rate 10 + 4a, depth 11 + 4a, shape 12 + 4a, offset 13 + 4a
};

enum LfoParamKind : std::int32_t { kLfoRate = 0, kLfoDepth = 1, kLfoShape = 2, kLfoOffset = 3 };

extern const char* const paramNames[kNumParams];
extern const char* const paramLabels[kNumParams];
inline constexpr int kNumShapes = 5;
extern const char* const shapeNames[kNumShapes];

inline bool isParameterIndex(std::int32_t index) { return index >= 0 && index < kNumParams; }

// The host-facing value text of parameter `index` at value v, at most size - 1 characters and
// terminated; values outside 0..1 and non-finite values give bounded texts too.
void formatParameterValue(std::int32_t index, float v, char* text, std::size_t size);

// Table index of a rate value at or below 0.5, clamped to the table (NaN gives 0).
std::int32_t syncRatioIndex(float v);
// Shape number of a shape value, 0..4.
std::int32_t shapeIndex(float v);
