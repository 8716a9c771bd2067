// A CLAP plug-in file loaded as a host loads it: the library, its clap_entry initialised with
// the file's path, and the plug-in factory. Deinitialises and unloads when destroyed.
#pragma once

#include <clap/entry.h>
#include <clap/plugin-factory.h>

#include <memory>
#include <string>

namespace claphost {

class Module {
public:
    // Null on failure, with one line of explanation in `error`: the file does not load, has no
    // clap_entry, is of an incompatible CLAP version, refuses init or has no plug-in factory.
    static std::unique_ptr<Module> load(const std::string& path, std::string& error);

    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    const clap_plugin_entry_t& entry() const { return *entry_; }
    const clap_plugin_factory_t& factory() const { return *factory_; }
    const std::string& path() const { return path_; }

private:
    Module(void* library, const clap_plugin_entry_t* entry, const clap_plugin_factory_t* factory, std::string path);

    void* library_;
    const clap_plugin_entry_t* entry_;
    const clap_plugin_factory_t* factory_;
    std::string path_;
};

}  // namespace claphost
