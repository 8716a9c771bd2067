// The library's entry: clap_entry and its one factory. Scanning reads the descriptor only:
// no instance, file, window or thread is made until a host creates the plug-in.
#include <clap/entry.h>
#include <clap/plugin-factory.h>

#include <cstring>

#include "ClapPlugin.h"
#include "Descriptor.h"

namespace {

using kravnikclap::descriptor;

// Any thread, as CLAP asks of the entry and the factory; nothing here keeps state.
bool init(const char*) { return true; }
void deinit() {}

std::uint32_t pluginCount(const clap_plugin_factory_t*) { return 1; }

const clap_plugin_descriptor_t* pluginDescriptor(const clap_plugin_factory_t*, std::uint32_t index) {
    return index == 0 ? &descriptor : nullptr;
}

const clap_plugin_t* createPlugin(const clap_plugin_factory_t*, const clap_host_t* host, const char* id) {
    if (host == nullptr || id == nullptr || std::strcmp(id, descriptor.id) != 0) return nullptr;
    if (!clap_version_is_compatible(host->clap_version)) return nullptr;
    return kravnikclap::ClapPlugin::create(*host);
}

const clap_plugin_factory_t factory = {pluginCount, pluginDescriptor, createPlugin};

const void* getFactory(const char* id) {
    return id != nullptr && std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : nullptr;
}

}  // namespace

extern "C" const clap_plugin_entry_t clap_entry = {CLAP_VERSION_INIT, init, deinit, getFactory};
