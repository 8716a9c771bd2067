#include "Bundle.h"

#include <dlfcn.h>

namespace vst3host {

namespace {

using ModuleEntryProc = bool (*)(void*);
using ModuleExitProc = bool (*)();

}  // namespace

std::string Bundle::modulePath(const std::string& bundlePath) {
    return bundlePath + "/Contents/x86_64-linux/KravnikII.so";
}

std::unique_ptr<Bundle> Bundle::load(const std::string& path, std::string& error) {
    const std::string module = modulePath(path);
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = std::string("cannot load the module: ") + (reason != nullptr ? reason : module.c_str());
        return nullptr;
    }
    auto entry = reinterpret_cast<ModuleEntryProc>(dlsym(handle, "ModuleEntry"));
    auto getFactory = reinterpret_cast<vst3::GetFactoryProc>(dlsym(handle, "GetPluginFactory"));
    if (entry == nullptr || getFactory == nullptr || dlsym(handle, "ModuleExit") == nullptr) {
        dlclose(handle);
        error = module + " is not a VST 3 module: ModuleEntry, ModuleExit or GetPluginFactory is missing";
        return nullptr;
    }
    if (!entry(handle)) {
        dlclose(handle);
        error = module + ": ModuleEntry failed";
        return nullptr;
    }
    vst3::IPluginFactory* factory = getFactory();
    if (factory == nullptr) {
        reinterpret_cast<ModuleExitProc>(dlsym(handle, "ModuleExit"))();
        dlclose(handle);
        error = module + ": GetPluginFactory answered no factory";
        return nullptr;
    }
    return std::unique_ptr<Bundle>(new Bundle(handle, factory));
}

void* Bundle::symbol(const char* name) const { return dlsym(handle_, name); }

Bundle::~Bundle() {
    factory_->release();
    if (auto exit = reinterpret_cast<ModuleExitProc>(dlsym(handle_, "ModuleExit"))) exit();
    dlclose(handle_);
}

}  // namespace vst3host
