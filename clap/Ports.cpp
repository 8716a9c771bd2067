// The fixed ports: one stereo audio input and output (processed in place if the host likes),
// one note input taking MIDI for the control changes, and no latency. None of them changes,
// so a host may scan them at any time; the plug-in never asks for a rescan.
#include <cstdio>

#include "Extensions.h"

namespace kravnikclap {

namespace {

constexpr clap_id kMainAudioPort = 0;

std::uint32_t audioPortCount(const clap_plugin_t*, bool) { return 1; }

// [main-thread]
bool audioPortInfo(const clap_plugin_t*, std::uint32_t index, bool isInput, clap_audio_port_info_t* info) {
    if (index != 0 || info == nullptr) return false;
    *info = {};
    info->id = kMainAudioPort;
    std::snprintf(info->name, sizeof info->name, "%s", isInput ? "Stereo in" : "Stereo out");
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = 2;
    info->port_type = CLAP_PORT_STEREO;
    // The block processor reads each sample before it writes the same place.
    info->in_place_pair = kMainAudioPort;
    return true;
}

std::uint32_t notePortCount(const clap_plugin_t*, bool isInput) { return isInput ? 1 : 0; }

// [main-thread]
bool notePortInfo(const clap_plugin_t*, std::uint32_t index, bool isInput, clap_note_port_info_t* info) {
    if (index != 0 || !isInput || info == nullptr) return false;
    *info = {};
    info->id = kMidiPort;
    info->supported_dialects = CLAP_NOTE_DIALECT_MIDI;
    info->preferred_dialect = CLAP_NOTE_DIALECT_MIDI;
    std::snprintf(info->name, sizeof info->name, "%s", "MIDI control");
    return true;
}

std::uint32_t noLatency(const clap_plugin_t*) { return 0; }

}  // namespace

const clap_plugin_audio_ports_t audioPortsExtension = {audioPortCount, audioPortInfo};
const clap_plugin_note_ports_t notePortsExtension = {notePortCount, notePortInfo};
const clap_plugin_latency_t latencyExtension = {noLatency};

}  // namespace kravnikclap
