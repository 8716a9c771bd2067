// The built VST 3 bundle loaded as a host loads it, once per process, and instances of its
// class prepared as a host prepares them; beside it the VST 2 module through the project's
// other host, for tests that compare the two.
#pragma once

#include <memory>
#include <string>

#include "Bundle.h"
#include "LoadedModule.h"
#include "ParameterChanges.h"
#include "Plugin.h"
#include "Stream.h"

namespace vst3test {

inline constexpr double kRate = 44100.0;
inline constexpr vst3::ParamID kProgramId = 30;
inline constexpr vst3::ParamID kBypassId = 31;
inline constexpr std::int32_t kNumIds = 32;

// The bundle, loaded on first use; throws when it does not load, so the asking test fails with
// the loader's message.
const vst3host::Bundle& bundle();

// A new instance, created and initialised; started (set up for 44100 Hz and `maxBlock`
// frames, activated) unless `start` is false. Throws when any step fails.
std::unique_ptr<vst3host::Plugin> newPlugin(bool start = true, std::int32_t maxBlock = 1024);

// UTF-16 text of the interface as a string (its characters are Latin-1 here).
std::string text(const vst3::char16* text16);
std::u16string text16(const std::string& text);

// The program selector's normalised value for program `p`.
inline double programValue(int p) { return p / 15.0; }

// The component's state as bytes.
std::vector<std::uint8_t> state(vst3::IComponent* component);

// Renders `input` through the instance in blocks of `block` frames with a moving transport at
// `tempo` (a playing host's context per block, the position where the block starts); the
// first block also carries `first` (may be null). Passing no tempo renders without a context.
moduletest::Stereo render(vst3host::Plugin& plugin, moduletest::Stereo& input, int block,
                          vst3host::ParameterChanges* first = nullptr, double tempo = 120.0, bool withContext = true);
// The same through the VST 2 module: processReplacing per block, with the matching time
// record (or none).
moduletest::Stereo renderVst2(moduletest::Plugin& plugin, moduletest::Stereo& input, int block, double tempo = 120.0,
                              bool withContext = true);

}  // namespace vst3test
