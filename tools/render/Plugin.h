// The plug-in as the tool uses it: one loaded module, fresh effects made from it, and the
// lookups of programs and parameters by number or by the names the effect shows.
#pragma once

#include "Options.h"

#include "Host.h"
#include "Instance.h"
#include "Module.h"

#include <memory>
#include <string>
#include <vector>

namespace render {

// The module built beside this tool.
std::string defaultPluginPath();

class Plugin {
public:
    static std::unique_ptr<Plugin> load(const std::string& path, std::string& error);

    // A new, opened effect with two inputs and two outputs, or null with `error` set.
    std::unique_ptr<testhost::Instance> createEffect(std::string& error);

    testhost::Host& host() { return host_; }

private:
    explicit Plugin(std::unique_ptr<testhost::Module> module) : module_(std::move(module)) {}

    std::unique_ptr<testhost::Module> module_;
    testhost::Host host_;
};

// Sample rate and block size, before any program or parameter is set.
void prepareEffect(testhost::Instance& effect, int sampleRate, int blockSize);

// Reading a name means selecting its program; the current program is selected again after.
std::vector<std::string> programNames(testhost::Instance& effect);

// `program` is a number or a name (case does not matter). Answers an error text or empty.
std::string selectProgram(testhost::Instance& effect, const std::string& program);

// Each setting names its parameter by index or by name. Answers an error text or empty.
std::string applySettings(testhost::Instance& effect, const std::vector<ParameterSetting>& settings);

// The module of --plugin, or the default one.
std::unique_ptr<Plugin> loadPlugin(const Options& options, std::string& error);

// A new effect at `sampleRate` with the options' block size, program and settings in force.
std::unique_ptr<testhost::Instance> configuredEffect(Plugin& plugin, const Options& options, int sampleRate,
                                                     std::string& error);

}  // namespace render
