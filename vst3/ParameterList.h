// The parameters as VST 3 hosts see them: the 30 effect parameters as IDs 0 to 29 in the VST 2
// order (title the VST 2 name, units the label, default program 0's value, values 0..1 as on
// VST 2), then the program selector and the bypass switch. Plain data and pure functions; any
// thread.
#pragma once

#include <cstdint>

#include "api/Controller.h"

namespace vst3plugin {

inline constexpr vst3::ParamID kProgramId = 30;
inline constexpr vst3::ParamID kBypassId = 31;
inline constexpr std::int32_t kNumParameterIds = 32;
// The one program list, of the root unit.
inline constexpr std::int32_t kProgramListId = 1;

// The description of parameter `id`; false for an ID outside the list.
bool describeParameter(vst3::ParamID id, vst3::ParameterInfo& info);

// Steps of a stepped parameter; 0 for a continuous one. The switches and the slope have one
// step, the shapes four (five shapes); the selector fifteen.
std::int32_t stepCount(vst3::ParamID id);

// The program a normalised selector value picks, 0..15, and back.
std::int32_t programOf(double normalized);
double normalizedProgram(std::int32_t program);
bool bypassOn(double normalized);

// A host's normalised value as the effect takes it: within 0..1, NaN as 0.
float effectValue(double normalized);

}  // namespace vst3plugin
