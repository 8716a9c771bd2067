/*
 * Draws the plug-in's panel into memory and saves it as a PNG. runSnapshot() loads the module,
 * configures an effect, gets the module's access table from it, then passes the pixels through
 * encodePng() to writeOutputFile(). Each failed step returns its text at once, so
 * writeOutputFile() is reached only after drawing and encoding have succeeded.
 */
#include "ByteSink.h"
#include "Commands.h"
#include "OutputFile.h"
#include "Plugin.h"

#include "KravnikTestAccess.h"
#include "PngWriter.h"

#include <cstdint>
#include <vector>

namespace render {

namespace {

constexpr int kSnapshotSampleRate = 44100;

const KravnikTestAccess* accessOf(testhost::Instance& effect) {
    // The answer is an address carried in an integer; 0 becomes null, which the caller must test
    // before reading the version.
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
    // Declared after plugin, so the effect is destroyed first, while the module is still held.
    auto effect = configuredEffect(*plugin, options, kSnapshotSampleRate, error);
    if (!effect) return error;
    const KravnikTestAccess* access = accessOf(*effect);
    if (access == nullptr || access->version != KRAVNIK_TEST_ACCESS_VERSION) {
        return "the module has no panel snapshot";
    }
    const int scale = options.snapshotScale != 0 ? options.snapshotScale : 1;
    const int width = KRAVNIK_PANEL_WIDTH * scale, height = KRAVNIK_PANEL_HEIGHT * scale;
    // Widening one factor first keeps the product from being computed in int.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    // The buffer's size asks the module for the zoom.
    if (access->snapshot(effect->effect(), pixels.data(), width, height) != 1) {
        return "the module could not draw its panel";
    }
    const std::vector<unsigned char> png = encodePng(pixels.data(), width, height);
    if (png.empty()) return "cannot encode the panel as PNG";
    return writeOutputFile(options.snapshotPath, [&](int fd) { return writeAll(fd, png.data(), png.size()); });
}

}  // namespace render
