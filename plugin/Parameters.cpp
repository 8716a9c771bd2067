#include "Parameters.h"

#include <cstdio>

#include "Conversions.h"
#include "SyncRatio.h"
#include "TextCopy.h"

const char* const paramNames[kNumParams] = {
    "Dry/Wet",  "Low-pass", "Band-pass", "High-pass", "Flt-type", "Samplerate",
    "Cutoff",   "Resonance", "Bitdepth", "Drive",     "LFO SR R", "LFO SR D",
    "LFO SR S", "LFO SR O", "LFO CO R",  "LFO CO D",  "LFO CO S", "LFO CO O",
    "LFO RE R", "LFO RE D", "LFO RE S",  "LFO RE O",  "LFO BD R", "LFO BD D",
    "LFO BD S", "LFO BD O", "LFO DR R",  "LFO DR D",  "LFO DR S", "LFO DR O"};

const char* const paramLabels[kNumParams] = {
    "%",  "",   "",        "",        "db", "Hz", "Hz", "",   "bits", "",
    "Hz", "Hz", "",        "degrees", "Hz", "Hz", "",   "degrees", "Hz", "",
    "",   "degrees", "Hz", "bits",    "",   "degrees", "Hz", "",   "",   "degrees"};

const char* const shapeNames[kNumShapes] = {"Triangle", "Saw", "Ramp", "Square", "Random"};

namespace {

enum class TextKind { Percent, Switch, Slope, Frequency, Plain, Bits, Shape, Degrees, Rate };

constexpr TextKind kTextKinds[kNumParams] = {
    TextKind::Percent,   TextKind::Switch, TextKind::Switch, TextKind::Switch,
    TextKind::Slope,     TextKind::Frequency, TextKind::Frequency, TextKind::Plain,
    TextKind::Bits,      TextKind::Plain,
    // Oscillators: rate, depth, shape, offset; the depth speaks the target's unit.
    TextKind::Rate, TextKind::Frequency, TextKind::Shape, TextKind::Degrees,
    TextKind::Rate, TextKind::Frequency, TextKind::Shape, TextKind::Degrees,
    TextKind::Rate, TextKind::Plain,     TextKind::Shape, TextKind::Degrees,
    TextKind::Rate, TextKind::Bits,      TextKind::Shape, TextKind::Degrees,
    TextKind::Rate, TextKind::Plain,     TextKind::Shape, TextKind::Degrees};

constexpr std::int32_t kIntMin = -2147483647 - 1;
constexpr std::int32_t kIntMax = 2147483647;

std::int32_t truncInt(double v) { return engine::truncClamped(v, kIntMin, kIntMax); }

// Formats into a scratch buffer wide enough for any float, then copies what fits.
template <typename... Args>
void formatBounded(char* text, std::size_t size, const char* format, Args... args) {
    char scratch[64];
    std::snprintf(scratch, sizeof scratch, format, args...);
    vst::copyText(text, scratch, size);
}

}  // namespace

std::int32_t syncRatioIndex(float v) {
    return engine::truncClamped(36.0 * (1.0 - 2.0 * static_cast<double>(v)), 0,
                                kNumSyncRatios - 1);
}

std::int32_t shapeIndex(float v) {
    return engine::truncClamped(static_cast<double>(v) * static_cast<double>(4.999f), 0,
                                kNumShapes - 1);
}

void formatParameterValue(std::int32_t index, float value, char* text, std::size_t size) {
    if (!isParameterIndex(index)) return;
    const double v = value;
    switch (kTextKinds[index]) {
        case TextKind::Percent:
            return formatBounded(text, size, "%d%%", truncInt(v * 100.0));
        case TextKind::Switch:
            return vst::copyText(text, value >= 0.5f ? "On" : "Off", size);
        case TextKind::Slope:
            return vst::copyText(text, value >= 0.5f ? "24db" : "12db", size);
        case TextKind::Frequency:
            return formatBounded(text, size, "%d Hz", truncInt(v * v * v * 96000.0));
        case TextKind::Plain:
            return formatBounded(text, size, "%.2f", v);
        case TextKind::Bits:
            return formatBounded(text, size, "%.1fbits", v * 24.0);
        case TextKind::Shape:
            return vst::copyText(text, shapeNames[shapeIndex(value)], size);
        case TextKind::Degrees:
            return formatBounded(text, size, "%d", truncInt(v * 360.0));
        case TextKind::Rate:
            if (value > 0.5f) {
                const double x = (v - 0.5) * 2.0;
                return formatBounded(text, size, "%.1f Hz", x * x * 200.0);
            }
            return vst::copyText(text, syncRatioNames[syncRatioIndex(value)], size);
    }
}
