// State of the two-integrator state-variable filter, stage-major: the value of stage s and
// channel c sits at 2 * s + c.
#pragma once

namespace engine {

inline constexpr int kNumFilterStages = 2;
inline constexpr int kNumChannels = 2;

struct FilterState {
    float low[kNumFilterStages * kNumChannels] = {};
    float band[kNumFilterStages * kNumChannels] = {};
    float high[kNumFilterStages * kNumChannels] = {};
};

}  // namespace engine
