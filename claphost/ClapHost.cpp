/*
 * Answers the calls a plug-in makes on its host and keeps a tally of them for tests. Each static
 * callback gets back to its Host through host_data in the clap_host record, then counts the
 * request or edits the timer table. Calls from a forbidden thread are counted where the callback
 * checks for them, but still carried out. The audio-thread role is a thread-local pointer set by
 * AudioThreadScope, while the main-thread role is a stored thread id.
 */
#include "ClapHost.h"

#include <clap/ext/latency.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>

#include <cstring>

namespace claphost {

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// The Host this thread currently plays the audio thread for, or null. Being thread-local, it needs
// no lock, and one thread's scope stays invisible to the others.
thread_local const Host* audioThreadHost = nullptr;

}  // namespace

Host::Host(Offers offers) : offers_(offers), mainThread_(std::this_thread::get_id()) {
    // host_data is this object's address, which of() and mutableOf() cast back, so a Host has to
    // stay where it was built.
    record_ = {CLAP_VERSION_INIT, this, "Kravnik test host", "Qorv", "", "1.0",
               getExtension, requestRestart, requestProcess, requestCallback};
}

bool Host::isAudioThread() const { return audioThreadHost == this; }

// Keeping the previous pointer lets scopes nest: with host A's scope open, a scope for B makes the
// thread B's, and its end makes it A's again.
Host::AudioThreadScope::AudioThreadScope(const Host& host) : previous_(audioThreadHost) { audioThreadHost = &host; }

Host::AudioThreadScope::~AudioThreadScope() { audioThreadHost = previous_; }

std::size_t Host::timerCount() const {
    std::size_t n = 0;
    // Freed slots stay in the fixed array, so its size says nothing about how many timers are
    // live.
    for (const Timer& t : timers_) n += t.id != kNoTimer ? 1 : 0;
    return n;
}

Host::Requests Host::requests() const {
    Requests r;
    // Each field is loaded separately with relaxed order, so values from a call still running on
    // another thread may be only partly included.
    r.flush = flush_.load(relaxed);
    r.resize = resize_.load(relaxed);
    r.resizeWidth = resizeWidth_.load(relaxed);
    r.resizeHeight = resizeHeight_.load(relaxed);
    r.paramRescanFlags = paramRescanFlags_.load(relaxed);
    r.wrongThread = wrongThread_.load(relaxed);
    return r;
}

void Host::noteMainThreadCall() {
    if (!isMainThread()) wrongThread_.fetch_add(1, relaxed);
}

// [thread-safe]
const void* Host::getExtension(const clap_host_t* host, const char* id) {
    // The tables are static because the plug-in keeps the returned pointer after this call ends.
    // All Hosts share them; only offers_ differs.
    static const clap_host_thread_check_t threadCheck = {isMainThreadEntry, isAudioThreadEntry};
    static const clap_host_timer_support_t timerSupport = {registerTimer, unregisterTimer};
    static const clap_host_gui_t gui = {resizeHintsChanged, requestResize, requestShow, requestHide, guiClosed};
    static const clap_host_params_t params = {paramsRescan, paramsClear, paramsRequestFlush};
    static const clap_host_state_t state = {markDirty};
    static const clap_host_latency_t latency = {latencyChanged};
    if (host == nullptr || id == nullptr) return nullptr;
    const Offers& offers = of(host).offers_;
    struct Offered {
        const char* id;
        bool offered;
        const void* extension;
    };
    const Offered table[] = {
        {CLAP_EXT_THREAD_CHECK, offers.threadCheck, &threadCheck}, {CLAP_EXT_TIMER_SUPPORT, offers.timerSupport, &timerSupport},
        {CLAP_EXT_GUI, offers.gui, &gui},           {CLAP_EXT_PARAMS, offers.params, &params},
        {CLAP_EXT_STATE, offers.state, &state},     {CLAP_EXT_LATENCY, offers.latency, &latency},
    };
    for (const Offered& e : table) {
        // An extension that is known but switched off gives null, just like an unknown id.
        if (std::strcmp(id, e.id) == 0) return e.offered ? e.extension : nullptr;
    }
    return nullptr;
}

void Host::requestRestart(const clap_host_t*) {}
void Host::requestProcess(const clap_host_t*) {}
void Host::requestCallback(const clap_host_t*) {}

bool Host::isMainThreadEntry(const clap_host_t* host) { return of(host).isMainThread(); }
bool Host::isAudioThreadEntry(const clap_host_t* host) { return of(host).isAudioThread(); }

// [main-thread]
bool Host::registerTimer(const clap_host_t* host, std::uint32_t periodMs, clap_id* id) {
    // Takes the first free slot but a fresh id: after ids 1 and 2, freeing 1 and registering again
    // puts id 3 in the first slot. With all eight slots taken it returns false and leaves *id
    // untouched.
    Host& self = mutableOf(host);
    self.noteMainThreadCall();
    if (id == nullptr) return false;
    for (Timer& t : self.timers_) {
        if (t.id != kNoTimer) continue;
        t = {self.nextTimerId_++, periodMs};
        *id = t.id;
        return true;
    }
    return false;
}

// [main-thread]
bool Host::unregisterTimer(const clap_host_t* host, clap_id id) {
    Host& self = mutableOf(host);
    self.noteMainThreadCall();
    for (Timer& t : self.timers_) {
        // Without the kNoTimer test, that id would match a free slot and report success.
        if (t.id == id && id != kNoTimer) {
            t = {};
            return true;
        }
    }
    return false;
}

void Host::resizeHintsChanged(const clap_host_t*) {}

bool Host::requestResize(const clap_host_t* host, std::uint32_t width, std::uint32_t height) {
    Host& self = mutableOf(host);
    // Every request is accepted and only recorded; the last size wins. Asking for 400x300 and then
    // 500x400 leaves a count of 2 and 500x400.
    self.resize_.fetch_add(1, relaxed);
    self.resizeWidth_.store(width, relaxed);
    self.resizeHeight_.store(height, relaxed);
    return true;
}

bool Host::requestShow(const clap_host_t*) { return false; }
bool Host::requestHide(const clap_host_t*) { return false; }
void Host::guiClosed(const clap_host_t*, bool) {}

// [main-thread]
void Host::paramsRescan(const clap_host_t* host, clap_param_rescan_flags flags) {
    Host& self = mutableOf(host);
    self.noteMainThreadCall();
    // Flags pile up over calls: 1 followed by 4 reads back as 5.
    self.paramRescanFlags_.fetch_or(flags, relaxed);
}

void Host::paramsClear(const clap_host_t* host, clap_id, clap_param_clear_flags) { mutableOf(host).noteMainThreadCall(); }

// [thread-safe, !audio-thread]
void Host::paramsRequestFlush(const clap_host_t* host) {
    Host& self = mutableOf(host);
    // Any thread but the audio thread may ask, so the test is for that role rather than for the
    // main thread. A wrong call raises both counters.
    if (self.isAudioThread()) self.wrongThread_.fetch_add(1, relaxed);
    self.flush_.fetch_add(1, relaxed);
}

// [main-thread]
void Host::markDirty(const clap_host_t* host) { mutableOf(host).noteMainThreadCall(); }

// [main-thread]
void Host::latencyChanged(const clap_host_t* host) { mutableOf(host).noteMainThreadCall(); }

}  // namespace claphost
