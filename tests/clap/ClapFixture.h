// The built KravnikII.clap loaded through the project's CLAP host, beside the VST 2 module
// (tests/support/LoadedModule.h), for suites that hold the two side by side: an instance set
// up as a host sets one up (created, initialised, activated, processing), block-wise renders
// of both formats on a moving transport, and the transport each block gets.
#pragma once

#include <clap/ext/params.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "ClapEvents.h"
#include "ClapHost.h"
#include "ClapInstance.h"
#include "LoadedModule.h"
#include "ClapModule.h"

namespace claptest {

using moduletest::Stereo;

inline constexpr double kRate = 44100.0;
inline constexpr std::uint32_t kMaxBlock = 4096;
inline constexpr std::uint32_t kParamCount = 30;  // the plug-in's parameters, as CLAP counts them

// The plug-in, loaded on first use and kept for the whole process; throws when it does not
// load, so the test that asked fails with the loader's message.
const claphost::Module& module();
const std::string& modulePath();

// One instance with a host of its own: created, initialised and, unless asked otherwise,
// activated at 44100 Hz and processing.
class Plugin {
public:
    explicit Plugin(bool running = true, claphost::Host::Offers offers = {});
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    claphost::Instance& operator*() const { return *fx_; }
    claphost::Instance* operator->() const { return fx_.get(); }
    claphost::Host& host() const { return *host_; }
    const clap_plugin_t* raw() const { return fx_->plugin(); }

private:
    std::unique_ptr<claphost::Host> host_;
    std::unique_ptr<claphost::Instance> fx_;
};

// Where the song stands at a frame: the transport a host sends for a block starting there.
struct Song {
    double startBeats = 0.0;
    double tempo = 120.0;
    bool playing = true;
    clap_event_transport_t at(std::size_t frame) const;
};

// What a host does before one block: events put into the block's list (relative times).
using BlockEvents = std::function<void(std::size_t blockStart, std::uint32_t frames, claphost::InputEvents& events)>;

// `in` through the CLAP instance in blocks of `block` frames; the transport of each block is
// the song's at its first frame, or none when `song` is null.
Stereo renderClap(claphost::Instance& fx, Stereo& in, std::uint32_t block, const Song* song,
                  const BlockEvents& events = {});
// The same through the VST 2 module's processReplacing, with the time record a host gives for
// the same transport (the position CLAP's fixed point carries, so both see the same double),
// or no time record when `song` is null.
Stereo renderVst(moduletest::Plugin& fx, Stereo& in, std::uint32_t block, const Song* song);

// Parameter value events at time 0 for all 30 values.
void setAll(claphost::InputEvents& events, std::span<const float> values);
// The 30 parameter values the instance reports.
std::vector<double> values(claphost::Instance& fx);

}  // namespace claptest
