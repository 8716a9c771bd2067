/*
 * Loads a plug-in module and holds it for as long as the Bundle lives. Loading opens the library,
 * finds its three required functions, runs the load call and takes the factory; each failing step
 * undoes the earlier ones and leaves a line in the error text. The destructor walks the same path
 * backwards.
 */
#include "Bundle.h"

#include "Library.h"

namespace vst3host {

namespace {

// The module's load and exit calls: Linux hosts hand the load call the library's handle,
// Windows hosts call it with nothing.
#if defined(_WIN32)
constexpr const char* kEntryName = "InitDll";
constexpr const char* kExitName = "ExitDll";
using EntryProc = bool (*)();
// The second argument is ignored so that load can make the same call on both platforms.
bool enter(EntryProc entry, void*) { return entry(); }
#else
constexpr const char* kEntryName = "ModuleEntry";
constexpr const char* kExitName = "ModuleExit";
using EntryProc = bool (*)(void*);
bool enter(EntryProc entry, void* library) { return entry(library); }
#endif
using ExitProc = bool (*)();

}  // namespace

std::string Bundle::modulePath(const std::string& bundlePath) {
#if defined(_WIN32)
    // Pointer size reveals the architecture this host was built for, and a process can load only
    // modules of its own: 8 bytes select x86_64-win.
    const char* architecture = sizeof(void*) == 8 ? "x86_64-win" : "x86-win";
    return bundlePath + "/Contents/" + architecture + "/KravnikII.vst3";
#else
    return bundlePath + "/Contents/x86_64-linux/KravnikII.so";
#endif
}

std::unique_ptr<Bundle> Bundle::load(const std::string& path, std::string& error) {
    const std::string module = modulePath(path);
    void* library = loader::openLibrary(module, error);
    if (library == nullptr) return nullptr;
    auto entry = loader::libraryFunction<EntryProc>(library, kEntryName);
    auto getFactory = loader::libraryFunction<vst3::GetFactoryProc>(library, "GetPluginFactory");
    auto exit = loader::libraryFunction<ExitProc>(library, kExitName);
    // Checked before the load call runs, the exit function included, so a module that could not be
    // shut down properly is never started. Closing the library is enough here.
    if (entry == nullptr || getFactory == nullptr || exit == nullptr) {
        loader::closeLibrary(library);
        error = module + " is not a VST 3 module: " + kEntryName + ", " + kExitName +
                " or GetPluginFactory is missing";
        return nullptr;
    }
    // A load call that failed is not paired with the exit call.
    if (!enter(entry, library)) {
        loader::closeLibrary(library);
        error = module + ": " + kEntryName + " failed";
        return nullptr;
    }
    vst3::IPluginFactory* factory = getFactory();
    if (factory == nullptr) {
        // The load call has succeeded by now, so the exit call is due before the library goes.
        exit();
        loader::closeLibrary(library);
        error = module + ": GetPluginFactory answered no factory";
        return nullptr;
    }
    return std::unique_ptr<Bundle>(new Bundle(library, factory));
}

void* Bundle::symbol(const char* name) const { return loader::librarySymbol(handle_, name); }

Bundle::~Bundle() {
    // The factory's code lives in the module, so its reference must be given back before the exit
    // call, and both must precede closing the library.
    factory_->release();
    if (auto exit = loader::libraryFunction<ExitProc>(handle_, kExitName)) exit();
    loader::closeLibrary(handle_);
}

}  // namespace vst3host
