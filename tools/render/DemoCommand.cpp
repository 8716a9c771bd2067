/*
 * Renders one synthesised dry signal through each factory program and writes the dry and processed
 * versions into the demo directory. The plugin is loaded once, while every program gets its own
 * configured effect. Results stay in memory with their file names until the last render is done;
 * only then is the directory created and written to, stopping at the first error.
 */
#include "Commands.h"
#include "DemoSignal.h"
#include "Plugin.h"
#include "Progress.h"
#include "Render.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace render {

namespace {

constexpr int kFactoryPrograms = 5;

// One line on standard output per file written, so the user sees where the demo went.
std::string writeReported(const std::string& path, const StereoAudio& audio) {
    std::string error = writeAudioFile(path, audio);
    if (error.empty()) std::printf("wrote %s\n", path.c_str());
    return error;
}

}  // namespace

// Runs of other characters collapse into one dash, with none at either end: program 2 named "Pump
// & Drive!" gives "03-pump-drive.wav". A name without letters or digits leaves just the number, as
// in "03.wav".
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

struct NamedAudio {
    std::string fileName;
    StereoAudio audio;
};

// Everything is rendered before anything is written, so a bad --set leaves no files behind.
std::string runDemo(const Options& options) {
    std::string error;
    auto plugin = loadPlugin(options, error);
    if (!plugin) return error;

    const StereoAudio dry = synthesiseDemo();
    std::vector<NamedAudio> wetFiles;
    ProgressBar bar("demo");
    const std::size_t totalFrames = dry.frames() * kFactoryPrograms;
    for (int program = 0; program < kFactoryPrograms; ++program) {
        // A copy, so the loop's program replaces any the user chose while the remaining options
        // apply to each render.
        Options perProgram = options;
        perProgram.program = std::to_string(program);
        auto effect = configuredEffect(*plugin, perProgram, dry.sampleRate, error);
        if (!effect) return error;
        // Each render reports only its own frames, so the finished programs are added to keep one
        // bar running: with 1000 dry frames, program 2 at 500 shows 2500 of 5000.
        const std::size_t before = dry.frames() * static_cast<std::size_t>(program);
        StereoAudio wet = renderThrough(*effect, dry, {kDemoTempo, options.blockSize},
                                        [&](std::size_t done, std::size_t) { bar.update(before + done, totalFrames); });
        // The name is asked of the effect here because the effect is gone at the end of this pass.
        wetFiles.push_back({demoFileName(program, effect->programName()), std::move(wet)});
    }

    const std::filesystem::path directory(options.demoDirectory);
    // With an error code the call reports failure without throwing, and a directory that already
    // exists is no error.
    std::error_code created;
    std::filesystem::create_directories(directory, created);
    if (created) return "cannot create " + directory.string() + ": " + created.message();
    if (error = writeReported((directory / "dry.wav").string(), dry); !error.empty()) return error;
    for (const auto& file : wetFiles) {
        if (error = writeReported((directory / file.fileName).string(), file.audio); !error.empty()) return error;
    }
    return {};
}

}  // namespace render
