#include "Commands.h"
#include "DemoSignal.h"
#include "Plugin.h"
#include "Progress.h"
#include "Render.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace render {

namespace {

constexpr int kFactoryPrograms = 5;

}  // namespace

std::string demoFileName(int program, const std::string& programName) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", program + 1);
    std::string slug;
    for (const unsigned char c : programName) {
        if (std::isalnum(c)) {
            slug += static_cast<char>(std::tolower(c));
        } else if (!slug.empty() && slug.back() != '-') {
            slug += '-';
        }
    }
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    return std::string(number) + (slug.empty() ? "" : "-" + slug) + ".wav";
}

std::string runDemo(const Options& options) {
    std::string error;
    auto plugin = Plugin::load(options.pluginPath.empty() ? defaultPluginPath() : options.pluginPath, error);
    if (!plugin) return error;

    const std::filesystem::path directory(options.demoDirectory);
    std::error_code created;
    std::filesystem::create_directories(directory, created);
    if (created) return "cannot create " + directory.string() + ": " + created.message();

    const StereoAudio dry = synthesiseDemo();
    if (error = writeAudioFile((directory / "dry.wav").string(), dry); !error.empty()) return error;

    ProgressBar bar("demo");
    const std::size_t totalFrames = dry.frames() * kFactoryPrograms;
    for (int program = 0; program < kFactoryPrograms; ++program) {
        auto effect = plugin->createEffect(error);
        if (!effect) return error;
        prepareEffect(*effect, dry.sampleRate, options.blockSize);
        effect->setProgram(program);
        if (error = applySettings(*effect, options.settings); !error.empty()) return error;
        const std::size_t before = dry.frames() * static_cast<std::size_t>(program);
        const StereoAudio wet = renderThrough(*effect, dry, {kDemoTempo, options.blockSize},
                                              [&](std::size_t done, std::size_t) { bar.update(before + done, totalFrames); });
        const std::string name = demoFileName(program, effect->programName());
        if (error = writeAudioFile((directory / name).string(), wet); !error.empty()) return error;
    }
    return {};
}

}  // namespace render
