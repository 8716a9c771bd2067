// The extensions the plug-in offers, one file each; ClapPlugin answers get_extension with them.
// Every function of theirs finds its instance through ClapPlugin::of.
#pragma once

#include <clap/ext/audio-ports.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>

namespace kravnikclap {

extern const clap_plugin_audio_ports_t audioPortsExtension;
extern const clap_plugin_note_ports_t notePortsExtension;
extern const clap_plugin_latency_t latencyExtension;
extern const clap_plugin_params_t paramsExtension;
extern const clap_plugin_state_t stateExtension;

}  // namespace kravnikclap
