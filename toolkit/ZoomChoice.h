// Which zoom the panel opens at: every panel pixel is shown as a k x k block, k = 1, 2 or 3.
// The sources in order: the user's override in the environment, the factor the host sent, the
// display's density; the first one that names a usable zoom decides, else 1.
#pragma once

#include <functional>
#include <optional>

namespace zoom {

constexpr int kMaxZoom = 3;
// The environment variable that overrides every other source: 1, 2 or 3.
constexpr const char* kOverrideVariable = "KRAVNIK_UI_SCALE";
// effVendorSpecific index and value with which some hosts send their scale factor in `opt`.
constexpr int kHostScaleIndex = 0x50726553;  // 'PreS'
constexpr int kHostScaleValue = 0x41654373;  // 'AeCs'
constexpr double kBaseDpi = 96.0;

// The override's text: exactly "1", "2" or "3"; anything else (none included) names no zoom.
std::optional<int> zoomOfOverride(const char* text);
// A scale factor (1.0 at 96 dpi) from a host or a display: rounded to the nearest whole zoom
// and capped at 3. Not finite, below 0.5 or above 8 is no factor any screen has: no zoom.
std::optional<int> zoomOfFactor(double factor);
// A number as text (an X resource, an environment variable), read whole as a factor after
// dividing it by `unit`; text that is not entirely a number names no zoom.
std::optional<int> zoomOfText(const char* text, double unit = 1.0);

// `density` is only asked when neither the override nor the host's factor decides.
int chooseZoom(const char* overrideText, float hostFactor, const std::function<std::optional<int>()>& density);

}  // namespace zoom
