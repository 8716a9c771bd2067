/*
 * Turns override text, scale factors and numeric strings into an optional whole zoom; an empty
 * result lets chooseZoom move on to its next source. Numeric text goes through zoomOfFactor, so
 * the range check and the cap sit in one place.
 */
#include "ZoomChoice.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zoom {

namespace {

// The largest factor taken for a screen's: 768 dpi. Beyond that a value is a mistake.
constexpr double kMostFactor = 8.0;

}  // namespace

std::optional<int> zoomOfOverride(const char* text) {
    if (text == nullptr || std::strlen(text) != 1 || text[0] < '1' || text[0] > '0' + kMaxZoom) {
        return std::nullopt;
    }
    return text[0] - '0';
}

std::optional<int> zoomOfFactor(double factor) {
    if (!std::isfinite(factor) || factor < 0.5 || factor > kMostFactor) return std::nullopt;
    // The 0.5 floor keeps the rounded value at 1 or more: 0.5 gives 1, 1.5 gives 2, and 4.0 gives
    // 4, which is capped to 3.
    const int whole = static_cast<int>(std::lround(factor));
    return whole < kMaxZoom ? whole : kMaxZoom;
}

std::optional<int> zoomOfText(const char* text, double unit) {
    if (text == nullptr || *text == '\0') return std::nullopt;
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    // The first test catches text with no number at all, the second leftovers such as the "dpi" in
    // "96dpi".
    if (end == text || *end != '\0') return std::nullopt;
    return zoomOfFactor(number / unit);
}

int chooseZoom(const char* overrideText, float hostFactor, const std::function<std::optional<int>()>& density) {
    if (const auto chosen = zoomOfOverride(overrideText)) return *chosen;
    if (const auto chosen = zoomOfFactor(hostFactor)) return *chosen;
    if (density) {
        if (const auto chosen = density()) return *chosen;
    }
    return 1;
}

}  // namespace zoom
