#include "ValueText.h"

#include "SyncRatio.h"

#include <cstdio>

const char* const shapeNames[kNumShapes] = {"Triangle", "Saw", "Ramp", "Square", "Random"};
const char* const switchWords[2] = {"Off", "On"};
const char* const slopeWords[2] = {"12db", "24db"};

namespace {

struct TextForm {
    const char* host;
    const char* panel;  // null: no readout
    bool centred;
};

// Indexed by TextKind; each format takes the quantity its kind names below.
constexpr TextForm kForms[] = {
    {"%d%%", "%d%%", true},          // percent: trunc(v x 100)
    {"%s", nullptr, false},          // onOff: the word
    {"%s", nullptr, false},          // slope: the word
    {"%d Hz", "%dH", false},         // frequency: trunc(v^3 x 96000)
    {"%.2f", "%.2f", false},         // plain: v
    {"%.1fbits", "%d.%db", false},   // bits: v x 24; the panel: trunc(v x 240) / 10 and % 10
    {"%s", "%c", true},              // shape: the name; the panel: the letter
    {"%d", "%d\xB0", false},         // degrees: trunc(v x 360)
    {"%.1f Hz", "%.1fH", false},     // rate, free-running: 200 x (2v - 1)^2
};
// A synced rate: the note ratio, the same in both.
constexpr TextForm kSyncedRate = {"%s", "%s", true};
// Exactly one bit on the panel, in the singular.
constexpr char kOneBit[] = "1.0B";
constexpr std::int32_t kOneBitTenths = 10;

constexpr char kShapeLetters[kNumShapes + 1] = "TSRQN";

const TextForm& formOf(TextKind kind, float v) {
    if (kind == TextKind::rate && !freeRunning(v)) return kSyncedRate;
    return kForms[static_cast<int>(kind)];
}

// Formats into a scratch buffer wide enough for any float, then copies what fits.
template <typename... Args>
void print(char* text, std::size_t size, const char* format, Args... args) {
    if (text == nullptr || size == 0) return;
    char scratch[64];
    std::snprintf(scratch, sizeof scratch, format, args...);
    std::snprintf(text, size, "%s", scratch);
}

}  // namespace

void formatValue(Display display, TextKind kind, float v, char* text, std::size_t size) {
    const TextForm& form = formOf(kind, v);
    const bool host = display == Display::host;
    const char* format = host ? form.host : form.panel;
    if (format == nullptr) return print(text, size, "%s", "");
    switch (kind) {
        case TextKind::percent:
            return print(text, size, format, percentOf(v));
        case TextKind::onOff:
            return print(text, size, format, switchWords[switchedOn(v)]);
        case TextKind::slope:
            return print(text, size, format, slopeWords[switchedOn(v)]);
        case TextKind::frequency:
            return print(text, size, format, hertzOf(v));
        case TextKind::plain:
            return print(text, size, format, static_cast<double>(v));
        case TextKind::bits: {
            if (host) return print(text, size, format, bitsOf(v));
            const std::int32_t tenths = bitTenthsOf(v);
            if (tenths == kOneBitTenths) return print(text, size, "%s", kOneBit);
            return print(text, size, format, tenths / 10, tenths % 10);
        }
        case TextKind::shape:
            if (host) return print(text, size, format, shapeNames[shapeIndex(v)]);
            return print(text, size, format, kShapeLetters[shapeIndex(v)]);
        case TextKind::degrees:
            return print(text, size, format, degreesOf(v));
        case TextKind::rate:
            if (freeRunning(v)) return print(text, size, format, freeRunningHertz(v));
            return print(text, size, format, syncRatioNames[syncRatioIndex(v)]);
    }
}

bool readoutCentred(TextKind kind, float v) { return formOf(kind, v).centred; }
