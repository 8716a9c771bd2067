#include "Module.h"

#include <windows.h>

namespace testhost {

namespace {

PluginEntry findEntry(HMODULE handle) {
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (FARPROC symbol = GetProcAddress(handle, name)) {
            // Through void*: FARPROC is a generic function pointer type, not this one.
            return reinterpret_cast<PluginEntry>(reinterpret_cast<void*>(symbol));
        }
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<Module> Module::load(const std::string& path, std::string& error) {
    // No error boxes: a module that does not load is an answer, not a dialog.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE handle = LoadLibraryA(path.c_str());
    const DWORD reason = GetLastError();
    SetErrorMode(previousMode);
    if (!handle) {
        error = "cannot load the module: " + path + " (error " + std::to_string(reason) + ")";
        return nullptr;
    }
    PluginEntry entry = findEntry(handle);
    if (!entry) {
        FreeLibrary(handle);
        error = path + " is not a VST 2 module: it has neither VSTPluginMain nor main";
        return nullptr;
    }
    return std::unique_ptr<Module>(new Module(handle, entry, path));
}

Module::Module(void* handle, PluginEntry entry, std::string path)
    : handle_(handle), entry_(entry), path_(std::move(path)) {}

Module::~Module() { FreeLibrary(static_cast<HMODULE>(handle_)); }

}  // namespace testhost
