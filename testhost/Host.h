// The host side of the VST 2 callback: answers what a plug-in asks and records it.
// One Host may serve several instances at once; its records then add up.
#pragma once

#include "CallLog.h"
#include "VstInterface.h"

#include <atomic>

namespace testhost {

class Host {
public:
    static constexpr vst::VstIntPtr kDefaultVersion = 2400;

    // The answer to audioMasterVersion; 0 plays a host too old for the plug-in.
    void setVersion(vst::VstIntPtr version) noexcept { version_.store(version, std::memory_order_relaxed); }
    vst::VstIntPtr version() const noexcept { return version_.load(std::memory_order_relaxed); }

    // The record audioMasterGetTime answers with; null means the host has no time to give.
    // The caller owns the record and keeps it alive while the plug-in may ask.
    void setTimeInfo(vst::VstTimeInfo* info) noexcept { timeInfo_.store(info, std::memory_order_relaxed); }
    vst::VstTimeInfo* timeInfo() const noexcept { return timeInfo_.load(std::memory_order_relaxed); }

    // The editor window size last asked for by audioMasterSizeWindow (width, height); 0 x 0 if none.
    struct WindowSize {
        vst::VstInt32 width;
        vst::VstIntPtr height;
        bool operator==(const WindowSize&) const = default;
    };
    WindowSize windowSize() const noexcept {
        return {windowWidth_.load(std::memory_order_relaxed), windowHeight_.load(std::memory_order_relaxed)};
    }

    // Whether calls are counted in calls(); they are unless switched off. A benchmark switches
    // counting off, so that the callback costs what a DAW's does: no locked counter on the
    // plug-in's audio path. Events are recorded either way.
    void setCountingCalls(bool on) noexcept { countingCalls_.store(on, std::memory_order_relaxed); }

    CallLog& calls() noexcept { return calls_; }
    const CallLog& calls() const noexcept { return calls_; }

    vst::VstIntPtr answer(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index,
                          vst::VstIntPtr value, void* ptr, float opt) noexcept;

    // The function handed to a plug-in's entry. It finds its Host through the effect's `user`
    // field, or, while an entry call is running, through the Host that made that call.
    static vst::VstIntPtr callback(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index,
                                   vst::VstIntPtr value, void* ptr, float opt);

    // Marks `host` as the one whose plug-in is being constructed on this thread, for as long
    // as the scope lives: the plug-in asks for the version before its record exists.
    class ConstructionScope {
    public:
        explicit ConstructionScope(Host& host) noexcept;
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

    private:
        Host* previous_;
    };

private:
    std::atomic<vst::VstIntPtr> version_{kDefaultVersion};
    std::atomic<vst::VstTimeInfo*> timeInfo_{nullptr};
    std::atomic<vst::VstInt32> windowWidth_{0};
    std::atomic<vst::VstIntPtr> windowHeight_{0};
    std::atomic<bool> countingCalls_{true};
    CallLog calls_;
};

}  // namespace testhost
