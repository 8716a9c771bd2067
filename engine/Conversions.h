// Float-to-integer conversions that are defined for every float. Values reach the engine as
// the host sends them, unclamped; a plain cast of NaN or of a value beyond int range is
// undefined behaviour, so every conversion saturates to its table's range and maps NaN to 0.
#pragma once

#include <cstdint>

namespace engine {

// trunc(v) clamped to lo..hi; NaN gives 0 clamped to lo..hi.
inline std::int32_t truncClamped(double v, std::int32_t lo, std::int32_t hi) {
    if (!(v == v)) v = 0.0;
    if (v <= lo) return lo;
    if (v >= hi) return hi;
    return static_cast<std::int32_t>(v);
}

// A modulated sum capped at 1 and, for positions or values the host should not send, floored
// at 0; NaN counts as 0.
inline float unitSum(float v) {
    if (!(v > 0.0f)) return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

// trunc toward zero for every float: from 2^23 up every float is already whole, and NaN and
// the infinities pass unchanged.
inline float truncTowardZero(float v) {
    constexpr float kAllWhole = 8388608.0f;
    float magnitude = v < 0.0f ? -v : v;
    return magnitude < kAllWhole ? static_cast<float>(static_cast<std::int32_t>(v)) : v;
}

}  // namespace engine
