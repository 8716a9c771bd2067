// The extensions the plug-in offers, one file each; ClapPlugin answers get_extension with them.
// Every function of theirs finds its instance through ClapPlugin::of.
#pragma once

#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/timer-support.h>

namespace kravnikclap {

// The one note port, which takes the MIDI control changes; its id and its index alike.
inline constexpr clap_id kMidiPort = 0;

extern const clap_plugin_audio_ports_t audioPortsExtension;
extern const clap_plugin_note_ports_t notePortsExtension;
extern const clap_plugin_latency_t latencyExtension;
extern const clap_plugin_params_t paramsExtension;
extern const clap_plugin_state_t stateExtension;
extern const clap_plugin_gui_t guiExtension;
#if !defined(_WIN32)
// The panel's idle runs from the host's timer on Linux; on Windows its window has a timer of
// its own.
extern const clap_plugin_timer_support_t timerSupportExtension;
#endif

}  // namespace kravnikclap
