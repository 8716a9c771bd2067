// What a host lists before it creates the plug-in: identity, version and features.
#pragma once

#include <clap/plugin.h>

namespace kravnikclap {

// The id hosts save in their sessions; it stays the same across releases, so saved sessions
// keep finding the plug-in.
inline constexpr char kPluginId[] = "example.qorv.kravnik-ii";

extern const clap_plugin_descriptor_t descriptor;

}  // namespace kravnikclap
