#include "ClapPlugin.h"

#include <cmath>
#include <cstring>
#include <new>

#include "ClapPanel.h"
#include "Descriptor.h"
#include "Extensions.h"

namespace kravnikclap {

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

}  // namespace

const clap_plugin_t* ClapPlugin::create(const clap_host_t& host) {
    std::unique_ptr<FormatEffect> effect = FormatEffect::create();
    if (effect == nullptr) return nullptr;
    auto* plugin = new (std::nothrow) ClapPlugin(host, std::move(effect));
    return plugin != nullptr ? &plugin->record_ : nullptr;
}

ClapPlugin::ClapPlugin(const clap_host_t& host, std::unique_ptr<FormatEffect> effect)
    : host_(host),
      record_{&descriptor, this, init, destroy, activate, deactivate, startProcessing, stopProcessing, reset,
              process, extension, onMainThreadCallback},
      effect_(std::move(effect)) {}

ClapPlugin::~ClapPlugin() = default;

template <typename Extension>
const Extension* ClapPlugin::hostExtension(const char* id) const {
    return host_.get_extension != nullptr ? static_cast<const Extension*>(host_.get_extension(&host_, id)) : nullptr;
}

void ClapPlugin::setPanel(std::unique_ptr<ClapPanel> panel) { panel_ = std::move(panel); }

bool ClapPlugin::onMainThread() const {
    return threadCheck_ == nullptr || threadCheck_->is_main_thread == nullptr || threadCheck_->is_main_thread(&host_);
}

// [main-thread]
bool ClapPlugin::init(const clap_plugin_t* plugin) {
    ClapPlugin& self = of(plugin);
    self.threadCheck_ = self.hostExtension<clap_host_thread_check_t>(CLAP_EXT_THREAD_CHECK);
    if (!self.onMainThread()) return false;
    self.hostParams_ = self.hostExtension<clap_host_params_t>(CLAP_EXT_PARAMS);
    self.hostGui_ = self.hostExtension<clap_host_gui_t>(CLAP_EXT_GUI);
    self.hostTimers_ = self.hostExtension<clap_host_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
    return true;
}

// [main-thread & !active]; a host that destroys an active instance gets it destroyed all the
// same, since nothing can run on it afterwards.
void ClapPlugin::destroy(const clap_plugin_t* plugin) {
    delete &of(plugin);
}

// [main-thread & !active]
bool ClapPlugin::activate(const clap_plugin_t* plugin, double rate, std::uint32_t, std::uint32_t) {
    ClapPlugin& self = of(plugin);
    if (self.active() || !self.onMainThread() || !std::isfinite(rate) || rate < 1.0) return false;
    self.effect_->setSampleRate(rate);
    self.sampleRate_.store(rate, relaxed);
    // Each activation starts the sound anew, as a newly loaded effect: the host may have
    // moved anywhere while the instance slept.
    self.effect_->restart();
    self.active_.store(true, relaxed);
    return true;
}

// [main-thread & active]
void ClapPlugin::deactivate(const clap_plugin_t* plugin) {
    ClapPlugin& self = of(plugin);
    if (!self.onMainThread()) return;
    self.active_.store(false, relaxed);
}

// [audio-thread & active & !processing]: nothing to start or stop; processing needs only the
// activation.
bool ClapPlugin::startProcessing(const clap_plugin_t* plugin) { return of(plugin).active(); }

// [audio-thread & active & processing]
void ClapPlugin::stopProcessing(const clap_plugin_t*) {}

// [audio-thread & active]: the effect's restart is for the main thread while no audio runs
// (it rebuilds the engine's tables, which parameter changes from other threads read), so the
// running state is left as it is; it holds no buffer that outlasts a few samples, and the next
// activation starts it anew.
void ClapPlugin::reset(const clap_plugin_t*) {}

// [audio-thread & active & processing]. A host that has not activated the instance gets an
// error and untouched buffers; one that skipped start_processing is served all the same.
clap_process_status ClapPlugin::process(const clap_plugin_t* plugin, const clap_process_t* process) {
    ClapPlugin& self = of(plugin);
    if (process == nullptr || !self.active()) return CLAP_PROCESS_ERROR;
    self.processBlock(*process);
    return CLAP_PROCESS_CONTINUE;
}

// [thread-safe]
const void* ClapPlugin::extension(const clap_plugin_t*, const char* id) {
    if (id == nullptr) return nullptr;
    struct Offered {
        const char* id;
        const void* extension;
    };
    static const Offered offered[] = {
        {CLAP_EXT_AUDIO_PORTS, &audioPortsExtension},
        {CLAP_EXT_NOTE_PORTS, &notePortsExtension},
        {CLAP_EXT_LATENCY, &latencyExtension},
        {CLAP_EXT_PARAMS, &paramsExtension},
        {CLAP_EXT_STATE, &stateExtension},
        {CLAP_EXT_GUI, &guiExtension},
#if !defined(_WIN32)
        {CLAP_EXT_TIMER_SUPPORT, &timerSupportExtension},
#endif
    };
    for (const Offered& o : offered) {
        if (std::strcmp(id, o.id) == 0) return o.extension;
    }
    return nullptr;
}

// [main-thread]: the plug-in never asks for a callback.
void ClapPlugin::onMainThreadCallback(const clap_plugin_t*) {}

}  // namespace kravnikclap
