// The smoothing rule: move towards the target by a fixed step, never past it.
#pragma once

#include <cstdint>

namespace engine {

inline float rampTowards(float value, float target, float step) {
    if (value > target) {
        float next = value - step;
        return next > target ? next : target;
    }
    if (value < target) {
        float next = value + step;
        return next < target ? next : target;
    }
    return value;
}

inline std::int32_t rampTowards(std::int32_t value, std::int32_t target, std::int32_t step) {
    if (value > target) return value - step > target ? value - step : target;
    if (value < target) return value + step < target ? value + step : target;
    return value;
}

}  // namespace engine
