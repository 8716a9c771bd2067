/*
 * Loads the plug-in module and makes effects from it that are ready to use. configuredEffect is
 * the main path: it creates an effect, sets rate and block size, selects the program and then
 * applies the settings, stopping at the first error. Program and parameter keys go through the
 * same lookup, findByIndexOrName, against names read from the effect itself. Failures come back as
 * text, either returned or in `error`, with null in place of an object.
 */
#include "Plugin.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>

namespace render {

namespace {

constexpr int kChannels = 2;

// The four-iterator form of equal also compares lengths, so a prefix does not match. The
// characters are taken as unsigned because tolower is undefined for negative values other than
// EOF.
bool sameName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

std::optional<int> parseIndex(const std::string& text) {
    int index = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return index;
}

// An exact match wins over one that differs only in case.
std::optional<int> findName(const std::vector<std::string>& names, const std::string& wanted) {
    const auto exact = std::find(names.begin(), names.end(), wanted);
    if (exact != names.end()) return static_cast<int>(exact - names.begin());
    const auto loose = std::find_if(names.begin(), names.end(), [&](const std::string& name) { return sameName(name, wanted); });
    if (loose != names.end()) return static_cast<int>(loose - names.begin());
    return std::nullopt;
}

// A key that is wholly a number is treated as an index and never as a name. With a count of 5, "2"
// gives index 2, while "7" and "-1" give nothing.
std::optional<int> findByIndexOrName(const std::string& key, int count, const std::vector<std::string>& names) {
    if (const auto index = parseIndex(key)) {
        if (*index >= 0 && *index < count) return index;
        return std::nullopt;
    }
    return findName(names, key);
}

// Names are stored in index order, so a position in the list is the parameter's index.
std::vector<std::string> parameterNames(testhost::Instance& effect) {
    std::vector<std::string> names;
    for (int i = 0; i < effect.effect()->numParams; ++i) names.push_back(effect.parameterName(i));
    return names;
}

}  // namespace

std::string defaultPluginPath() {
#ifdef KRAVNIK_DEFAULT_PLUGIN
    return KRAVNIK_DEFAULT_PLUGIN;
#else
    // On Linux this link leads to the running executable, so the module is looked for beside it
    // and not in the current directory.
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return (executable.parent_path() / "KravnikII.so").string();
#endif
}

std::unique_ptr<Plugin> Plugin::load(const std::string& path, std::string& error) {
    auto module = testhost::Module::load(path, error);
    if (!module) return nullptr;
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<Plugin>(new Plugin(std::move(module)));
}

std::unique_ptr<testhost::Instance> Plugin::createEffect(std::string& error) {
    auto effect = testhost::Instance::create(*module_, host_, error);
    if (!effect) return nullptr;
    const vst::AEffect& record = *effect->effect();
    // The render loop passes exactly two channel pointers each way and calls processReplacing, so
    // anything else is turned away here, before the effect is opened.
    if (record.numInputs != kChannels || record.numOutputs != kChannels || !record.processReplacing) {
        error = module_->path() + " is not a stereo effect that can process replacing";
        return nullptr;
    }
    effect->open();
    return effect;
}

void prepareEffect(testhost::Instance& effect, int sampleRate, int blockSize) {
    effect.setSampleRate(static_cast<float>(sampleRate));
    effect.setBlockSize(blockSize);
}

std::vector<std::string> programNames(testhost::Instance& effect) {
    const int current = effect.program();
    std::vector<std::string> names;
    for (int i = 0; i < effect.effect()->numPrograms; ++i) {
        effect.setProgram(i);
        names.push_back(effect.programName());
    }
    effect.setProgram(current);
    return names;
}

std::string selectProgram(testhost::Instance& effect, const std::string& program) {
    // programNames runs even when the key is an index. It steps through the programs and selects
    // the current one again, so an unknown key leaves the selection where it was.
    const auto index = findByIndexOrName(program, effect.effect()->numPrograms, programNames(effect));
    if (!index) return "unknown program '" + program + "'; --list shows the programs";
    effect.setProgram(*index);
    return {};
}

// Settings apply in order, so the last one wins when a parameter is named twice. Those before an
// unknown name have already been applied when the error returns; configuredEffect then discards
// the effect.
std::string applySettings(testhost::Instance& effect, const std::vector<ParameterSetting>& settings) {
    if (settings.empty()) return {};
    const std::vector<std::string> names = parameterNames(effect);
    for (const auto& setting : settings) {
        const auto index = findByIndexOrName(setting.parameter, effect.effect()->numParams, names);
        if (!index) return "unknown parameter '" + setting.parameter + "'; --list shows the parameters";
        effect.setParameter(*index, setting.value);
    }
    return {};
}

std::unique_ptr<Plugin> loadPlugin(const Options& options, std::string& error) {
    return Plugin::load(options.pluginPath.empty() ? defaultPluginPath() : options.pluginPath, error);
}

std::unique_ptr<testhost::Instance> configuredEffect(Plugin& plugin, const Options& options, int sampleRate,
                                                     std::string& error) {
    auto effect = plugin.createEffect(error);
    if (!effect) return nullptr;
    prepareEffect(*effect, sampleRate, options.blockSize);
    // The program comes before the settings, so that --set adjusts the values of the chosen
    // program and is not replaced by them.
    if (error = selectProgram(*effect, options.program); !error.empty()) return nullptr;
    if (error = applySettings(*effect, options.settings); !error.empty()) return nullptr;
    return effect;
}

}  // namespace render
