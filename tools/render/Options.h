// The command line of kravnik-render, parsed without side effects so it can be tested alone.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace render {

enum class Mode { render, list, demo, snapshot, help, version };

struct ParameterSetting {
    std::string parameter;  // a name as the plug-in shows it, or an index
    float value;            // normalised 0..1
};

struct Options {
    Mode mode = Mode::render;
    std::string input;
    std::string output;
    std::string demoDirectory;
    std::string snapshotPath;  // PNG of the panel
    int snapshotScale = 0;     // the panel's zoom in the PNG, 1 to 3; 0 when not given (1)
    std::string program = "0";  // a number or a name, resolved against the plug-in
    std::vector<ParameterSetting> settings;
    double tempo = 120.0;
    int blockSize = 512;
    std::string pluginPath;  // empty: the default module
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good

    bool ok() const { return error.empty(); }
};

// `args` are the arguments after the program name.
ParseResult parseOptions(std::span<const std::string> args);

std::string_view usage();

}  // namespace render
