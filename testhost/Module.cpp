/*
 * Opens a shared library with the dl functions, finds its plug-in entry and hands both to a
 * Module, which closes the library when destroyed.
 */
#include "Module.h"

#include <dlfcn.h>

namespace testhost {

namespace {

PluginEntry findEntry(void* handle) {
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (void* symbol = dlsym(handle, name)) return reinterpret_cast<PluginEntry>(symbol);
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<Module> Module::load(const std::string& path, std::string& error) {
    // RTLD_LOCAL keeps two modules' symbols apart, as a real host must.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null, in which case the path stands in for the reason.
        const char* reason = dlerror();
        error = std::string("cannot load the module: ") + (reason ? reason : path.c_str());
        return nullptr;
    }
    PluginEntry entry = findEntry(handle);
    if (!entry) {
        // No Module owns the handle yet, so it is released here.
        dlclose(handle);
        error = path + " is not a VST 2 module: it has neither VSTPluginMain nor main";
        return nullptr;
    }
    return std::unique_ptr<Module>(new Module(handle, entry, path));
}

Module::Module(void* handle, PluginEntry entry, std::string path)
    : handle_(handle), entry_(entry), path_(std::move(path)) {}

// The entry pointer must not be called after this, as the library may be unloaded.
Module::~Module() { dlclose(handle_); }

}  // namespace testhost
