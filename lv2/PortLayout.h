// The bundle's port indices and the plug-in's URIs, shared by the DSP binary, the UI binary,
// the Turtle writer and the tests. Ports 0 to 29 are the parameters, in the parameters' order,
// so a port index is also the parameter index (and the panel control's tag).
#pragma once

#include <cstdint>

#include "ParameterTable.h"

namespace lv2port {

inline constexpr std::uint32_t kFirstParameter = 0;
inline constexpr std::uint32_t kInputLeft = kNumParams;
inline constexpr std::uint32_t kInputRight = kNumParams + 1;
inline constexpr std::uint32_t kOutputLeft = kNumParams + 2;
inline constexpr std::uint32_t kOutputRight = kNumParams + 3;
inline constexpr std::uint32_t kControl = kNumParams + 4;  // atom: MIDI and time:Position
inline constexpr std::uint32_t kFirstLamp = kNumParams + 5;
inline constexpr std::uint32_t kNumLamps = ::kNumLamps;  // oscillators: sample rate, cutoff, resonance, bit depth, drive
// atom: time:Position only. A host gives a port that takes MIDI only what its track routes to it
// (Ardour feeds an audio track's plug-in no MIDI, and no position with it); a port without MIDI
// gets the host's transport wherever the plug-in stands.
inline constexpr std::uint32_t kTime = kFirstLamp + kNumLamps;
inline constexpr std::uint32_t kNumPorts = kTime + 1;

inline bool isParameter(std::uint32_t port) { return port < static_cast<std::uint32_t>(kNumParams); }
inline bool isLamp(std::uint32_t port) { return port >= kFirstLamp && port < kFirstLamp + kNumLamps; }

}  // namespace lv2port

namespace lv2uri {

// The vendor's own namespace; stable across releases, so hosts' sessions keep finding it.
inline constexpr const char* kPlugin = "https://qorv.example/plugins/kravnik-ii";
inline constexpr const char* kUi = "https://qorv.example/plugins/kravnik-ii#ui";
inline constexpr const char* kPresetBase = "https://qorv.example/plugins/kravnik-ii/presets/";

}  // namespace lv2uri
