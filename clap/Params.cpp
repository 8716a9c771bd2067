// The 30 parameters as CLAP describes them: ids 0..29 in the VST 2 order, plain values 0..1 as
// on VST 2 (so automation means the same in both), program 0's values as defaults. Stepped, in
// CLAP's sense of whole plain values, are only the filter switches and the slope, which have
// just 0 and 1; a stepped shape or rate would leave a host the two ends of its range, so those
// keep their 0..1 values and read as steps through their texts.
#include <cstdio>
#include <cstring>

#include "ClapPlugin.h"
#include "Extensions.h"

namespace kravnikclap {

namespace {

bool isParameter(clap_id id) { return id < static_cast<clap_id>(kNumParams); }

std::uint32_t count(const clap_plugin_t*) { return kNumParams; }

// [main-thread]
bool info(const clap_plugin_t*, std::uint32_t index, clap_param_info_t* info) {
    if (!isParameter(index) || info == nullptr) return false;
    const ParameterDescriptor& p = parameterTable[index];
    *info = {};
    info->id = index;
    info->flags = CLAP_PARAM_IS_AUTOMATABLE | (p.control == ControlKind::filterButton ? CLAP_PARAM_IS_STEPPED : 0);
    std::snprintf(info->name, sizeof info->name, "%s", FormatEffect::parameterName(p.index));
    info->min_value = 0.0;
    info->max_value = 1.0;
    info->default_value = factoryPrograms[0].values[index];
    return true;
}

// [main-thread]
bool value(const clap_plugin_t* plugin, clap_id id, double* out) {
    if (!isParameter(id) || out == nullptr) return false;
    *out = ClapPlugin::of(plugin).effect().parameter(static_cast<std::int32_t>(id));
    return true;
}

// [main-thread]: the VST 2 display text and its label, as a VST 2 host shows them side by
// side; where the text already ends with the label ("50%", "1500 Hz") it is not repeated.
bool valueToText(const clap_plugin_t*, clap_id id, double v, char* display, std::uint32_t size) {
    if (!isParameter(id) || display == nullptr || size == 0) return false;
    const auto index = static_cast<std::int32_t>(id);
    char text[FormatEffect::kTextSize];
    FormatEffect::parameterText(index, static_cast<float>(v), text, sizeof text);
    const char* label = FormatEffect::parameterLabel(index);
    const std::size_t textLength = std::strlen(text);
    const std::size_t labelLength = std::strlen(label);
    const bool carriesLabel = textLength >= labelLength && std::strcmp(text + textLength - labelLength, label) == 0;
    std::snprintf(display, size, carriesLabel ? "%s" : "%s %s", text, label);
    return true;
}

// [main-thread]
bool textToValue(const clap_plugin_t*, clap_id id, const char* display, double* out) {
    if (!isParameter(id) || display == nullptr || out == nullptr) return false;
    float v = 0.0f;
    if (!FormatEffect::parseParameterText(static_cast<std::int32_t>(id), display, v)) return false;
    *out = v;
    return true;
}

// [active ? audio-thread : main-thread], never during process.
void flush(const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out) {
    ClapPlugin& self = ClapPlugin::of(plugin);
    if (!self.active() && !self.onMainThread()) return;
    self.applyFlushEvents(in);
    self.reportChanges(out);
}

}  // namespace

const clap_plugin_params_t paramsExtension = {count, info, value, valueToText, textToValue, flush};

}  // namespace kravnikclap
