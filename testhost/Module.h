// A VST 2 module loaded from disk: the shared library and its entry function.
#pragma once

#include "VstInterface.h"

#include <memory>
#include <string>

namespace testhost {

using PluginEntry = vst::AEffect* (*)(vst::audioMasterCallback);

class Module {
public:
    // Loads the library at `path` and finds its entry, "VSTPluginMain" first, then "main".
    // On failure answers null and puts one line of explanation into `error`.
    static std::unique_ptr<Module> load(const std::string& path, std::string& error);

    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    PluginEntry entry() const { return entry_; }
    const std::string& path() const { return path_; }

private:
    Module(void* handle, PluginEntry entry, std::string path);

    void* handle_;
    PluginEntry entry_;
    std::string path_;
};

}  // namespace testhost
