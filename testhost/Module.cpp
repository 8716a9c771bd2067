/*
 * Opens a shared library, finds its plug-in entry and hands both to a Module, whose destructor
 * closes the library again.
 */
#include "Module.h"

#include "Library.h"

namespace testhost {

namespace {

PluginEntry findEntry(void* library) {
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (auto entry = loader::libraryFunction<PluginEntry>(library, name)) return entry;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<Module> Module::load(const std::string& path, std::string& error) {
    void* library = loader::openLibrary(path, error);
    if (library == nullptr) return nullptr;
    PluginEntry entry = findEntry(library);
    if (!entry) {
        // No Module owns the handle yet, so this path must close it itself.
        loader::closeLibrary(library);
        error = path + " is not a VST 2 module: it has neither VSTPluginMain nor main";
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<Module>(new Module(library, entry, path));
}

Module::Module(void* handle, PluginEntry entry, std::string path)
    : handle_(handle), entry_(entry), path_(std::move(path)) {}

Module::~Module() { loader::closeLibrary(handle_); }

}  // namespace testhost
