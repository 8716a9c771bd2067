// One instance of the plug-in as a CLAP host drives it: the clap_plugin record, its lifecycle,
// and the effect (format/FormatEffect.h) behind it. The extensions (Extensions.h) reach the
// instance through of().
//
// Threads, as CLAP assigns them:
// - Main thread: init, destroy, activate, deactivate, on_main_thread and every extension call
//   except those below; the panel and its timer. Where the host offers thread-check, a call
//   that must come on the main thread and does not is refused, doing nothing; without it the
//   plug-in trusts the host, since it cannot tell.
// - Audio thread: start_processing, stop_processing, reset, process, and params flush while
//   active. These never run at once (CLAP's rule); nothing there allocates, locks or logs.
// - What crosses: the lifecycle flags (single atomic words), the parameter values (atomic
//   words inside the effect), the panel's edits for the host (PanelEdits, one writer and one
//   reader), the parameters the panel has yet to show (a mask) and the lamps (effect).
#pragma once

#include <clap/ext/gui.h>
#include <clap/ext/params.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <clap/plugin.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "FormatEffect.h"
#include "PanelEdits.h"

namespace kravnikclap {

class ClapPanel;

class ClapPlugin {
public:
    // Null when memory runs out. The host's extensions are looked up in init, as CLAP asks.
    static const clap_plugin_t* create(const clap_host_t& host);
    // The instance behind a record this library made; the record must be one.
    static ClapPlugin& of(const clap_plugin_t* plugin) { return *static_cast<ClapPlugin*>(plugin->plugin_data); }

    ~ClapPlugin();
    ClapPlugin(const ClapPlugin&) = delete;
    ClapPlugin& operator=(const ClapPlugin&) = delete;

    FormatEffect& effect() { return *effect_; }
    const clap_host_t& host() const { return host_; }

    // True unless the host's thread-check says the calling thread is not the main thread.
    bool onMainThread() const;
    bool active() const { return active_.load(std::memory_order_relaxed); }

    // The host's extensions, null where it offers none.
    const clap_host_params_t* hostParams() const { return hostParams_; }
    const clap_host_gui_t* hostGui() const { return hostGui_; }
    const clap_host_timer_support_t* hostTimers() const { return hostTimers_; }

    // Audio thread: a host block, its events applied and its changes reported.
    void processBlock(const clap_process_t& audio);
    // Audio thread while active, else main thread, never during process (CLAP's rule for
    // flush): applies the list's parameter values.
    void applyFlushEvents(const clap_input_events_t* in);
    // Same threads: tells the host what the panel edited and what the effect changed itself.
    void reportChanges(const clap_output_events_t* out);

    // Main thread: the panel, null while the host has made none.
    ClapPanel* panel() const { return panel_.get(); }
    void setPanel(std::unique_ptr<ClapPanel> panel);
    // Any thread: parameters whose value the panel has yet to show, one bit per index.
    void markForPanel(std::uint32_t parameters) { panelStale_.fetch_or(parameters, std::memory_order_relaxed); }
    std::uint32_t takeForPanel() { return panelStale_.exchange(0, std::memory_order_relaxed); }
    // Main thread: an edit on the panel, for the host.
    PanelEdits& panelEdits() { return panelEdits_; }

private:
    ClapPlugin(const clap_host_t& host, std::unique_ptr<FormatEffect> effect);

    static bool init(const clap_plugin_t* plugin);
    static void destroy(const clap_plugin_t* plugin);
    static bool activate(const clap_plugin_t* plugin, double rate, std::uint32_t minFrames, std::uint32_t maxFrames);
    static void deactivate(const clap_plugin_t* plugin);
    static bool startProcessing(const clap_plugin_t* plugin);
    static void stopProcessing(const clap_plugin_t* plugin);
    static void reset(const clap_plugin_t* plugin);
    static clap_process_status process(const clap_plugin_t* plugin, const clap_process_t* process);
    static const void* extension(const clap_plugin_t* plugin, const char* id);
    static void onMainThreadCallback(const clap_plugin_t* plugin);

    // Audio thread: the effect's block announced with the host's transport; its frames.
    std::int32_t beginBlock(const clap_process_t& audio);
    // Audio thread: queues the block's MIDI control changes and renders it, split at each
    // parameter value's frame.
    void applyBlockEvents(const clap_process_t& audio);

    template <typename Extension>
    const Extension* hostExtension(const char* id) const;

    const clap_host_t& host_;
    clap_plugin_t record_;
    std::unique_ptr<FormatEffect> effect_;
    const clap_host_thread_check_t* threadCheck_ = nullptr;
    const clap_host_params_t* hostParams_ = nullptr;
    const clap_host_gui_t* hostGui_ = nullptr;
    const clap_host_timer_support_t* hostTimers_ = nullptr;
    std::atomic<bool> active_{false};
    std::atomic<double> sampleRate_{44100.0};  // the activation's, for the transport's clock
    std::unique_ptr<ClapPanel> panel_;
    std::atomic<std::uint32_t> panelStale_{0};
    PanelEdits panelEdits_;
};

}  // namespace kravnikclap
