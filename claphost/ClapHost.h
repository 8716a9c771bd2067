// The host side: the clap_host record a plug-in is created with, the host extensions it may
// ask for, and a record of what it asked. One Host serves one instance.
//
// Threads as CLAP names them: the main thread is the one that built the Host (tests may hand
// the role to another with setMainThread); the audio thread is whichever thread is inside an
// AudioThreadScope of this Host. thread-check answers from exactly that.
#pragma once

#include <clap/ext/gui.h>
#include <clap/ext/params.h>
#include <clap/ext/timer-support.h>
#include <clap/host.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

namespace claphost {

class Host {
public:
    // Which host extensions get_extension answers; all by default. A host without any plays
    // the plainest host there is.
    struct Offers {
        bool threadCheck = true;
        bool timerSupport = true;
        bool gui = true;
        bool params = true;
        bool state = true;
        bool latency = true;
    };

    static constexpr std::size_t kMaxTimers = 8;

    explicit Host(Offers offers);
    Host() : Host(Offers{}) {}
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    const clap_host_t* clapHost() const { return &record_; }

    void setMainThread(std::thread::id id) { mainThread_.store(id, std::memory_order_relaxed); }
    bool isMainThread() const { return std::this_thread::get_id() == mainThread_.load(std::memory_order_relaxed); }
    bool isAudioThread() const;

    // Marks the calling thread as this host's audio thread while it lives.
    class AudioThreadScope {
    public:
        explicit AudioThreadScope(const Host& host);
        ~AudioThreadScope();
        AudioThreadScope(const AudioThreadScope&) = delete;
        AudioThreadScope& operator=(const AudioThreadScope&) = delete;

    private:
        const Host* previous_;
    };

    // Timers the plug-in registered, by id; kNoTimer marks a free slot.
    static constexpr clap_id kNoTimer = CLAP_INVALID_ID;
    struct Timer {
        clap_id id = kNoTimer;
        std::uint32_t periodMs = 0;
    };
    const std::array<Timer, kMaxTimers>& timers() const { return timers_; }
    std::size_t timerCount() const;

    // What the plug-in asked of the host, as far as the tests read it.
    struct Requests {
        int flush = 0;
        int resize = 0;
        std::uint32_t resizeWidth = 0;
        std::uint32_t resizeHeight = 0;
        std::uint32_t paramRescanFlags = 0;
        // Host functions called from a thread CLAP forbids them on (main-thread ones elsewhere,
        // request_flush on the audio thread).
        int wrongThread = 0;
    };
    Requests requests() const;

private:
    static const Host& of(const clap_host_t* host) { return *static_cast<const Host*>(host->host_data); }
    static Host& mutableOf(const clap_host_t* host) { return *static_cast<Host*>(host->host_data); }
    static const void* getExtension(const clap_host_t* host, const char* id);
    void noteMainThreadCall();

    static void requestRestart(const clap_host_t* host);
    static void requestProcess(const clap_host_t* host);
    static void requestCallback(const clap_host_t* host);
    static bool isMainThreadEntry(const clap_host_t* host);
    static bool isAudioThreadEntry(const clap_host_t* host);
    static bool registerTimer(const clap_host_t* host, std::uint32_t periodMs, clap_id* id);
    static bool unregisterTimer(const clap_host_t* host, clap_id id);
    static void resizeHintsChanged(const clap_host_t* host);
    static bool requestResize(const clap_host_t* host, std::uint32_t width, std::uint32_t height);
    static bool requestShow(const clap_host_t* host);
    static bool requestHide(const clap_host_t* host);
    static void guiClosed(const clap_host_t* host, bool wasDestroyed);
    static void paramsRescan(const clap_host_t* host, clap_param_rescan_flags flags);
    static void paramsClear(const clap_host_t* host, clap_id id, clap_param_clear_flags flags);
    static void paramsRequestFlush(const clap_host_t* host);
    static void markDirty(const clap_host_t* host);
    static void latencyChanged(const clap_host_t* host);

    Offers offers_;
    clap_host_t record_;
    std::atomic<std::thread::id> mainThread_;
    std::array<Timer, kMaxTimers> timers_{};
    clap_id nextTimerId_ = 1;

    std::atomic<int> flush_{0}, resize_{0}, wrongThread_{0};
    std::atomic<std::uint32_t> resizeWidth_{0}, resizeHeight_{0}, paramRescanFlags_{0};
};

}  // namespace claphost
