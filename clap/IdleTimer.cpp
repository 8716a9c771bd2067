// The panel's idle on X11: a timer of the host's (timer-support), about 30 times a second, on
// the main thread; the panel starts no thread of its own. A host without timers gets no panel.
#include <clap/ext/gui.h>

#include "ClapPanel.h"
#include "ClapPlugin.h"

namespace kravnikclap {

namespace {

constexpr std::uint32_t kIdlePeriodMs = 33;

}  // namespace

const char* const ClapPanel::kWindowApi = CLAP_WINDOW_API_X11;

bool ClapPanel::canIdle(const ClapPlugin& plugin) {
    const clap_host_timer_support_t* timers = plugin.hostTimers();
    return timers != nullptr && timers->register_timer != nullptr && timers->unregister_timer != nullptr;
}

bool ClapPanel::startIdle() {
    const clap_host_timer_support_t* timers = plugin_.hostTimers();
    clap_id id = CLAP_INVALID_ID;
    if (!timers->register_timer(&plugin_.host(), kIdlePeriodMs, &id) || id == CLAP_INVALID_ID) return false;
    timer_ = id;
    return true;
}

void ClapPanel::stopIdle() {
    if (timer_ == CLAP_INVALID_ID) return;
    plugin_.hostTimers()->unregister_timer(&plugin_.host(), timer_);
    timer_ = CLAP_INVALID_ID;
}

}  // namespace kravnikclap
