/*
 * Asks the plug-in to draw its panel into a pixel buffer, then saves that as a PNG. The drawing
 * function comes from a table that the module hands out through a vendor-specific call.
 */
#include "Commands.h"
#include "Plugin.h"

#include "KravnikTestAccess.h"
#include "PngWriter.h"

#include <cstdint>
#include <vector>

namespace render {

namespace {

// configuredEffect needs a rate, though no audio is processed here.
constexpr int kSnapshotSampleRate = 44100;

// The dispatcher answers with an integer that carries the table's address; 0 becomes a null
// pointer.
const KravnikTestAccess* accessOf(testhost::Instance& effect) {
    const vst::VstIntPtr answer =
        effect.dispatch(vst::effVendorSpecific, KRAVNIK_TEST_ACCESS_MAGIC, KRAVNIK_TEST_ACCESS_VERSION);
    return reinterpret_cast<const KravnikTestAccess*>(answer);
}

}  // namespace

// The panel rendered without a window, as it shows the chosen program and settings.
std::string runSnapshot(const Options& options) {
    std::string error;
    auto plugin = loadPlugin(options, error);
    if (!plugin) return error;
    auto effect = configuredEffect(*plugin, options, kSnapshotSampleRate, error);
    if (!effect) return error;
    const KravnikTestAccess* access = accessOf(*effect);
    // The version is compared before the table's function is called, since another version may be
    // laid out differently.
    if (access == nullptr || access->version != KRAVNIK_TEST_ACCESS_VERSION) {
        return "the module has no panel snapshot";
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(KRAVNIK_PANEL_WIDTH) * KRAVNIK_PANEL_HEIGHT);
    if (access->snapshot(effect->effect(), pixels.data(), KRAVNIK_PANEL_WIDTH, KRAVNIK_PANEL_HEIGHT) != 1) {
        return "the module could not draw its panel";
    }
    if (!writePng(pixels.data(), KRAVNIK_PANEL_WIDTH, KRAVNIK_PANEL_HEIGHT, options.snapshotPath.c_str())) {
        return "cannot write " + options.snapshotPath;
    }
    return {};
}

}  // namespace render
