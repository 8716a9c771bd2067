#include "ReadoutText.h"

#include "SyncRatio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Truncation toward zero that stays defined for values a host should never send.
int truncate(double x) {
    if (std::isnan(x)) return 0;
    return static_cast<int>(std::clamp(x, -1.0e9, 1.0e9));
}

// Formatted wide enough for any argument, then cut to the readout's 11 characters.
ReadoutText format(bool centred, const char* pattern, auto... args) {
    char wide[64];
    std::snprintf(wide, sizeof wide, pattern, args...);
    ReadoutText r{{}, centred};
    std::memcpy(r.text, wide, std::min<std::size_t>(std::strlen(wide), kReadoutTextSize - 1));
    return r;
}

ReadoutText hertz(float v) {
    const double d = v;
    return format(false, "%dH", truncate(d * d * d * 96000.0));
}

ReadoutText twoDecimals(float v) { return format(false, "%.2f", static_cast<double>(v)); }

ReadoutText bits(float v) {
    const int d = truncate(static_cast<double>(v) * 240.0);
    if (d == 10) return format(false, "1.0B");
    return format(false, "%d.%db", d / 10, d % 10);
}

// The readout of a section's target quantity, also used for its oscillator's depth.
ReadoutText targetText(int section, float v) {
    if (section <= 1) return hertz(v);
    if (section == 3) return bits(v);
    return twoDecimals(v);
}

ReadoutText rate(float v) {
    if (v > 0.5f) return format(false, "%.1fH", (static_cast<double>(v) - 0.5) * 400.0);
    const int index = std::clamp(truncate((1.0 - 2.0 * static_cast<double>(v)) * 36.0), 0,
                                 kNumSyncRatios - 1);
    return format(true, "%s", syncRatioNames[index]);
}

ReadoutText shape(float v) {
    static constexpr char kLetters[] = "TSRQN";
    const int index = std::clamp(truncate(static_cast<double>(v) * static_cast<double>(4.999f)), 0, 4);
    return format(true, "%c", kLetters[index]);
}

ReadoutText offset(float v) {
    return format(false, "%d\xB0", truncate(static_cast<double>(v) * 360.0));
}

}  // namespace

ReadoutText readoutText(int index, float value) {
    if (index == 0) return format(true, "%d%%", truncate(static_cast<double>(value) * 100.0));
    if (index >= 5 && index <= 9) return targetText(index - 5, value);
    if (index < 10 || index > 29) return ReadoutText{{}, false};
    const int section = (index - 10) / 4;
    switch ((index - 10) % 4) {
        case 0: return rate(value);
        case 1: return targetText(section, value);
        case 2: return shape(value);
        default: return offset(value);
    }
}
