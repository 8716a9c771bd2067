#include "ValueReading.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "SyncRatio.h"
#include "ValueMapping.h"
#include "ValueText.h"

namespace {

const char* skipSpaces(const char* c) {
    while (*c == ' ' || *c == '\t') ++c;
    return c;
}

// `word` at `c`, then the caller goes on after it; null when it is not there.
const char* after(const char* c, const char* word) {
    const std::size_t n = std::strlen(word);
    return n != 0 && std::strncmp(c, word, n) == 0 ? c + n : nullptr;
}

// What may follow the value: the text's own unit, then the label, each optional.
bool onlyUnitsLeft(const char* c, const char* unit, const char* label) {
    c = skipSpaces(c);
    if (const char* past = after(c, unit)) c = skipSpaces(past);
    if (const char* past = after(c, label)) c = skipSpaces(past);
    return *c == '\0';
}

// One of `count` words, as its number.
bool readWord(const char* text, const char* const* words, int count, const char* label, int& found) {
    const char* c = skipSpaces(text);
    for (int k = 0; k < count; ++k) {
        const char* past = after(c, words[k]);
        if (past != nullptr && onlyUnitsLeft(past, "", label)) {
            found = k;
            return true;
        }
    }
    return false;
}

bool readNumber(const char* text, const char* unit, const char* label, double& number) {
    const char* c = skipSpaces(text);
    char* end = nullptr;
    const double v = std::strtod(c, &end);
    if (end == c || !std::isfinite(v) || !onlyUnitsLeft(end, unit, label)) return false;
    number = v;
    return true;
}

float clampedToUnit(double v) {
    if (v <= 0.0) return 0.0f;
    return v >= 1.0 ? 1.0f : static_cast<float>(v);
}

// What each kind's text shows, back to the value: the middle of the values that truncate to
// a whole number shown, the value itself where the text rounds.
float switchValue(std::int32_t k) { return static_cast<float>(k); }
double percentValue(double shown) { return (std::trunc(shown) + 0.5) / 100.0; }
double hertzValue(double shown) { return std::cbrt((std::trunc(shown) + 0.5) / 96000.0); }
double degreesValue(double shown) { return (std::trunc(shown) + 0.5) / 360.0; }
double bitsValue(double shown) { return shown / 24.0; }
double plainValue(double shown) { return shown; }

bool readWordAs(const char* text, const char* const* words, int count, const char* label,
                float (*valueOf)(std::int32_t), float& value) {
    int k = 0;
    if (!readWord(text, words, count, label, k)) return false;
    value = valueOf(k);
    return true;
}

bool readNumberAs(const char* text, const char* unitText, const char* label, double (*valueOf)(double),
                  float& value) {
    double shown = 0.0;
    if (!readNumber(text, unitText, label, shown)) return false;
    value = clampedToUnit(valueOf(shown));
    return true;
}

// A rate reads as a note ratio or, above 0.5, as a free-running frequency of 200 x (2v - 1)^2.
bool readRate(const char* text, const char* label, float& value) {
    int k = 0;
    if (readWord(text, syncRatioNames, kNumSyncRatios, label, k)) {
        value = syncRatioValue(k);
        return true;
    }
    double hertz = 0.0;
    if (!readNumber(text, "Hz", label, hertz)) return false;
    const float v = clampedToUnit(0.5 + std::sqrt(hertz > 0.0 ? hertz / 200.0 : 0.0) * 0.5);
    // Free running starts just above 0.5.
    value = freeRunning(v) ? v : std::nextafter(0.5f, 1.0f);
    return true;
}

}  // namespace

bool readHostText(TextKind kind, const char* label, const char* text, float& value) {
    if (text == nullptr) return false;
    if (label == nullptr) label = "";
    switch (kind) {
        case TextKind::onOff: return readWordAs(text, switchWords, 2, label, switchValue, value);
        case TextKind::slope: return readWordAs(text, slopeWords, 2, label, switchValue, value);
        case TextKind::shape: return readWordAs(text, shapeNames, kNumShapes, label, shapeValue, value);
        case TextKind::rate: return readRate(text, label, value);
        case TextKind::percent: return readNumberAs(text, "%", label, percentValue, value);
        case TextKind::frequency: return readNumberAs(text, "Hz", label, hertzValue, value);
        case TextKind::degrees: return readNumberAs(text, "", label, degreesValue, value);
        case TextKind::bits: return readNumberAs(text, "bits", label, bitsValue, value);
        case TextKind::plain: return readNumberAs(text, "", label, plainValue, value);
    }
    return false;
}
