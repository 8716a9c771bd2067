/*
 * Describes parameters by ID for the host and converts normalised values to program numbers, a
 * switch state or effect values. describeParameter() takes its step count from stepCount(), so the
 * two answers cannot disagree. The functions keep no state between calls: they read constant
 * tables and their arguments.
 */
#include "ParameterList.h"

#include <algorithm>
#include <cmath>

#include "FactoryPrograms.h"
#include "FormatEffect.h"
#include "ParameterTable.h"
#include "Text16.h"
#include "ValueMapping.h"

namespace vst3plugin {

namespace {

constexpr std::int32_t kLastProgram = kNumPrograms - 1;

std::int32_t effectParameterSteps(std::int32_t index) {
    switch (parameterTable[index].text) {
        case TextKind::onOff:
        case TextKind::slope:
            return 1;
        case TextKind::shape:
            return kNumShapes - 1;
        // A rate's lower half names 37 note ratios, its upper half is a free rate in hertz: a
        // step count would hold for the whole range and take the free rates' continuity.
        default:
            return 0;
    }
}

}  // namespace

std::int32_t stepCount(vst3::ParamID id) {
    if (id < static_cast<vst3::ParamID>(kNumParams)) return effectParameterSteps(static_cast<std::int32_t>(id));
    if (id == kProgramId) return kLastProgram;
    if (id == kBypassId) return 1;
    return 0;
}

bool describeParameter(vst3::ParamID id, vst3::ParameterInfo& info) {
    // Clears whatever the caller left in info, so the branches below set only what their kind of
    // parameter needs. An unknown ID gets this far too before the answer is false.
    info = vst3::ParameterInfo{};
    info.id = id;
    info.unitId = vst3::kRootUnitId;
    info.stepCount = stepCount(id);
    if (id < static_cast<vst3::ParamID>(kNumParams)) {
        const auto index = static_cast<std::int32_t>(id);
        toText16(FormatEffect::parameterName(index), info.title, 128);
        toText16(FormatEffect::parameterName(index), info.shortTitle, 128);
        toText16(FormatEffect::parameterLabel(index), info.units, 128);
        info.defaultNormalizedValue = factoryPrograms[0].values[index];
        info.flags = vst3::ParameterInfo::kCanAutomate;
        return true;
    }
    if (id == kProgramId) {
        toText16("Program", info.title, 128);
        toText16("Program", info.shortTitle, 128);
        info.flags = vst3::ParameterInfo::kCanAutomate | vst3::ParameterInfo::kIsList |
                     vst3::ParameterInfo::kIsProgramChange;
        return true;
    }
    if (id == kBypassId) {
        toText16("Bypass", info.title, 128);
        toText16("Bypass", info.shortTitle, 128);
        info.flags = vst3::ParameterInfo::kCanAutomate | vst3::ParameterInfo::kIsBypass;
        return true;
    }
    return false;
}

// The interface's rule for a list of n + 1 entries: entry k covers [k / (n + 1), (k + 1) / (n + 1)).
std::int32_t programOf(double normalized) {
    // Written as a negation so that NaN, which fails the comparison, lands on program 0 together
    // with zero and negative values.
    if (!(normalized > 0.0)) return 0;
    // With 16 programs, 0.5 gives 8; 1.0 gives 16, one past the last, and is brought back to 15.
    return std::min(kLastProgram, static_cast<std::int32_t>(normalized * (kLastProgram + 1)));
}

// Program 8 becomes 8/15, about 0.533; programOf() multiplies that by 16 to get 8.53 and cuts it
// to 8, so a program survives the round trip. Numbers outside the list are clamped to its ends.
double normalizedProgram(std::int32_t program) {
    return static_cast<double>(std::clamp(program, 0, kLastProgram)) / kLastProgram;
}

bool bypassOn(double normalized) { return normalized >= 0.5; }

float effectValue(double normalized) {
    if (!(normalized > 0.0)) return 0.0f;
    return normalized < 1.0 ? static_cast<float>(normalized) : 1.0f;
}

}  // namespace vst3plugin
