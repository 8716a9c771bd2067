// What the tool does in each mode. Each answers an error text, empty on success.
#pragma once

#include "Options.h"

#include <string>

namespace render {

std::string runRender(const Options& options);
std::string runList(const Options& options);
std::string runDemo(const Options& options);
std::string runSnapshot(const Options& options);

// "01-random-trash.wav" for program 0 named "Random Trash".
std::string demoFileName(int program, const std::string& programName);

}  // namespace render
