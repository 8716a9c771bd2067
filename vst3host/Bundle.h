// A VST 3 bundle loaded as a host loads it: the module for this platform found inside the
// bundle's Contents folder, loaded, its load call made (ModuleEntry on Linux, InitDll on
// Windows), and its factory taken. Unloading makes the matching exit call.
#pragma once

#include <memory>
#include <string>

#include "api/Factory.h"

namespace vst3host {

class Bundle {
public:
    // `path` is the bundle folder (…/KravnikII.vst3). On failure answers null with one line in
    // `error`.
    static std::unique_ptr<Bundle> load(const std::string& path, std::string& error);
    // The module file inside the bundle that this platform's hosts load.
    static std::string modulePath(const std::string& bundlePath);

    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    vst3::IPluginFactory* factory() const { return factory_; }
    // Looks up any symbol of the module, for tests of what it exports.
    void* symbol(const char* name) const;

private:
    Bundle(void* handle, vst3::IPluginFactory* factory) : handle_(handle), factory_(factory) {}

    void* handle_;
    vst3::IPluginFactory* factory_;
};

}  // namespace vst3host
