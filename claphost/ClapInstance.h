// One plug-in instance created from a Module for a Host, driven as a host drives it: created
// and initialised, activated, started, processed, stopped, deactivated and destroyed in CLAP's
// order (the destructor winds down whatever is still up). Extension calls go through typed
// helpers; the raw plug-in record stays reachable for calls out of order. The Module and the
// Host must outlive the Instance.
#pragma once

#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/timer-support.h>
#include <clap/plugin.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ClapEvents.h"
#include "ClapHost.h"
#include "ClapModule.h"

namespace claphost {

class Instance {
public:
    // Null on failure, with one line in `error`: no plug-in of that id, or init refused.
    static std::unique_ptr<Instance> create(const Module& module, Host& host, const char* id, std::string& error);
    // The first plug-in the factory lists.
    static std::unique_ptr<Instance> create(const Module& module, Host& host, std::string& error);

    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    const clap_plugin_t* plugin() const { return plugin_; }
    Host& host() const { return host_; }

    template <typename Extension>
    const Extension* extension(const char* id) const {
        return static_cast<const Extension*>(plugin_->get_extension(plugin_, id));
    }

    // Lifecycle; activate and deactivate on the calling (main) thread, start and stop as the
    // audio thread.
    bool activate(double sampleRate, std::uint32_t minFrames = 1, std::uint32_t maxFrames = 4096);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    bool active() const { return active_; }

    // One process call as the audio thread: `inputs` and `outputs` are two channel pointers
    // each (either may be null for a call without buffers), `transport` may be null (a free
    // running host). The event lists are the Instance's own unless given.
    clap_process_status process(float** inputs, float** outputs, std::uint32_t frames,
                                const clap_event_transport_t* transport = nullptr, const InputEvents* in = nullptr,
                                OutputEvents* out = nullptr);
    // The lists the next process call takes when none are given.
    InputEvents& inputEvents() { return inEvents_; }
    OutputEvents& outputEvents() { return outEvents_; }
    // The clap_process record the next call will pass; tests bend it for hostile calls.
    clap_process_t& processRecord() { return record_; }
    clap_process_status processRaw(const clap_process_t* record);

    // params
    std::uint32_t paramCount() const;
    bool paramInfo(std::uint32_t index, clap_param_info_t& info) const;
    double paramValue(clap_id id) const;
    std::string valueText(clap_id id, double value) const;
    bool textValue(clap_id id, const char* text, double& value) const;
    // params flush with the Instance's own event lists, as the main thread (inactive) or as the
    // audio thread (active).
    void flush();

    // state: the bytes save wrote (empty when it refused), and whether load took `bytes`, read
    // in pieces of at most `chunk` bytes.
    std::vector<std::uint8_t> saveState() const;
    bool loadState(const std::vector<std::uint8_t>& bytes, std::uint64_t chunk = UINT64_MAX) const;

    // Timers the plug-in registered, fired once each, as the host's main loop would.
    void fireTimers() const;

private:
    Instance(const clap_plugin_t* plugin, Host& host);

    const clap_plugin_t* plugin_;
    Host& host_;
    bool active_ = false;
    bool processing_ = false;
    InputEvents inEvents_;
    OutputEvents outEvents_;
    clap_audio_buffer_t inputBuffer_{};
    clap_audio_buffer_t outputBuffer_{};
    clap_process_t record_{};
    std::int64_t steadyTime_ = 0;
};

}  // namespace claphost
