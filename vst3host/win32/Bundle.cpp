/*
 * Loads the plug-in's DLL and obtains its factory. load opens the module, checks for its three
 * entry points, calls InitDll and only then asks for the factory; each failure undoes the steps
 * before it, fills error and returns null. A Bundle from load therefore has an initialised module
 * and a factory that is not null, which the destructor counts on.
 */
#include "Bundle.h"

#include <windows.h>

namespace vst3host {

namespace {

using InitDllProc = bool (*)();
using ExitDllProc = bool (*)();

// Through void*: FARPROC is a generic function pointer type, not the one wanted.
template <typename Proc>
Proc lookup(HMODULE module, const char* name) {
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

std::string Bundle::modulePath(const std::string& bundlePath) {
    // A process can load only modules of its own bitness, so the host's pointer size picks the
    // folder: 8 bytes gives x86_64-win.
    const char* architecture = sizeof(void*) == 8 ? "x86_64-win" : "x86-win";
    return bundlePath + "/Contents/" + architecture + "/KravnikII.vst3";
}

std::unique_ptr<Bundle> Bundle::load(const std::string& path, std::string& error) {
    const std::string module = modulePath(path);
    // No error boxes: a module that does not load is an answer, not a dialog.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE handle = LoadLibraryA(module.c_str());
    // Read before SetErrorMode or any other call can replace it; it means something only when the
    // load failed.
    const DWORD reason = GetLastError();
    SetErrorMode(previousMode);
    if (handle == nullptr) {
        error = "cannot load the module: " + module + " (error " + std::to_string(reason) + ")";
        return nullptr;
    }
    auto init = lookup<InitDllProc>(handle, "InitDll");
    auto getFactory = lookup<vst3::GetFactoryProc>(handle, "GetPluginFactory");
    if (init == nullptr || getFactory == nullptr || lookup<ExitDllProc>(handle, "ExitDll") == nullptr) {
        FreeLibrary(handle);
        error = module + " is not a VST 3 module: InitDll, ExitDll or GetPluginFactory is missing";
        return nullptr;
    }
    if (!init()) {
        // ExitDll pairs with an InitDll that succeeded, so it is not called here, while the branch
        // for a null factory does call it.
        FreeLibrary(handle);
        error = module + ": InitDll failed";
        return nullptr;
    }
    vst3::IPluginFactory* factory = getFactory();
    if (factory == nullptr) {
        lookup<ExitDllProc>(handle, "ExitDll")();
        FreeLibrary(handle);
        error = module + ": GetPluginFactory answered no factory";
        return nullptr;
    }
    return std::unique_ptr<Bundle>(new Bundle(handle, factory));
}

void* Bundle::symbol(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

Bundle::~Bundle() {
    // The factory's code lies in the module, so it is released first, ExitDll follows, and
    // unloading comes last.
    factory_->release();
    auto module = static_cast<HMODULE>(handle_);
    if (auto exit = lookup<ExitDllProc>(module, "ExitDll")) exit();
    FreeLibrary(module);
}

}  // namespace vst3host
