/*
 * Loads a plug-in file in steps: open the library, check its entry, initialise it, fetch the
 * factory. A step that fails undoes the earlier ones in reverse and returns null with the reason
 * in error, so a Module exists only when all of them succeeded.
 */
#include "ClapModule.h"

#include "Library.h"

namespace claphost {

namespace {

// Why `entry` cannot serve, or empty when it can.
std::string refusal(const clap_plugin_entry_t* entry) {
    // The null test has to come first, since the later checks read through the pointer.
    if (entry == nullptr) return "has no clap_entry";
    if (!clap_version_is_compatible(entry->clap_version)) return "has an incompatible CLAP version";
    if (entry->init == nullptr || entry->deinit == nullptr || entry->get_factory == nullptr) {
        return "has an incomplete clap_entry";
    }
    return {};
}

}  // namespace

std::unique_ptr<Module> Module::load(const std::string& path, std::string& error) {
    void* library = loader::openLibrary(path, error);
    // error already holds the loader's own message here.
    if (library == nullptr) return nullptr;
    const auto* entry = static_cast<const clap_plugin_entry_t*>(loader::librarySymbol(library, "clap_entry"));
    if (std::string why = refusal(entry); !why.empty()) {
        loader::closeLibrary(library);
        error = path + " " + why;
        return nullptr;
    }
    // A refused init forbids every further call, deinit included.
    if (!entry->init(path.c_str())) {
        loader::closeLibrary(library);
        error = path + " refused init";
        return nullptr;
    }
    const auto* factory = static_cast<const clap_plugin_factory_t*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (factory == nullptr) {
        // init has succeeded by now, so deinit is owed before the library closes.
        entry->deinit();
        loader::closeLibrary(library);
        error = path + " has no plug-in factory";
        return nullptr;
    }
    return std::unique_ptr<Module>(new Module(library, entry, factory, path));
}

Module::Module(void* library, const clap_plugin_entry_t* entry, const clap_plugin_factory_t* factory, std::string path)
    : library_(library), entry_(entry), factory_(factory), path_(std::move(path)) {}

Module::~Module() {
    // deinit is code inside the library and must run before it is unloaded. Plug-ins made by the
    // factory have to be destroyed earlier still.
    entry_->deinit();
    loader::closeLibrary(library_);
}

}  // namespace claphost
