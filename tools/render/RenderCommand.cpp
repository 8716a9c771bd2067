/*
 * Carries out the render and list commands, each returning an error text or an empty string. Both
 * load the plug-in and configure one effect; the effect is declared after the plugin and so is
 * destroyed before it.
 */
#include "Commands.h"
#include "Plugin.h"
#include "Progress.h"
#include "Render.h"

#include <cstdio>

namespace render {

namespace {

// What --list reports on when there is no file to take a sample rate from.
constexpr int kListSampleRate = 44100;

}  // namespace

// Every check that can fail runs before any output file is made.
std::string runRender(const Options& options) {
    // A format of 0 marks an output name that cannot be written, found before any audio is read.
    if (const OutputFormat format = outputFormatFor(options.output); format.sndfileFormat == 0) return format.error;
    const ReadResult input = readAudioFile(options.input);
    if (!input.error.empty()) return input.error;
    std::string error;
    auto plugin = loadPlugin(options, error);
    if (!plugin) return error;
    auto effect = configuredEffect(*plugin, options, input.audio.sampleRate, error);
    if (!effect) return error;

    // The bar lives until the function returns, so its line is erased before main prints an error.
    ProgressBar bar("rendering");
    const StereoAudio output = renderThrough(*effect, input.audio, {options.tempo, options.blockSize},
                                             [&](std::size_t done, std::size_t total) { bar.update(done, total); });
    return writeAudioFile(options.output, output);
}

std::string runList(const Options& options) {
    std::string error;
    auto plugin = loadPlugin(options, error);
    if (!plugin) return error;
    auto effect = configuredEffect(*plugin, options, kListSampleRate, error);
    if (!effect) return error;
    // Reading the names switches programs and ends on the current one, so the values printed below
    // belong to the chosen program.
    const std::vector<std::string> programs = programNames(*effect);

    std::printf("Parameters (program %d, \"%s\"):\n", effect->program(), effect->programName().c_str());
    std::printf("  %5s  %-12s %-9s %-10s %s\n", "index", "name", "value", "display", "label");
    for (int i = 0; i < effect->effect()->numParams; ++i) {
        std::printf("  %5d  %-12s %-9.6f %-10s %s\n", i, effect->parameterName(i).c_str(), effect->getParameter(i),
                    effect->parameterDisplay(i).c_str(), effect->parameterLabel(i).c_str());
    }
    std::printf("Programs:\n");
    // These positions are the numbers --program accepts.
    for (std::size_t i = 0; i < programs.size(); ++i) std::printf("  %5zu  %s\n", i, programs[i].c_str());
    return {};
}

}  // namespace render
