// What a host hands a plug-in besides audio: its application object (the context of
// initialize), the handler that receives the controller's edits, and the frame around an open
// view, which on Linux is also the run loop whose timers drive the editor.
#pragma once

#include <cstdint>
#include <vector>

#include "HostObject.h"
#include "api/Controller.h"
#include "api/View.h"

namespace vst3host {

class HostApplication final : public HostObject<vst3::IHostApplication> {
public:
    vst3::tresult KRAVNIK_VST3_API getName(vst3::String128 name) override;
    // The host makes no objects for the plug-in (messages, attribute lists).
    vst3::tresult KRAVNIK_VST3_API createInstance(char*, char*, void** object) override;
};

struct Edit {
    enum class Kind { begin, perform, end, restart } kind;
    vst3::ParamID id;
    double value;  // the performed value; the restart flags for restart
    bool operator==(const Edit&) const = default;
};

// Records what the controller tells the host; called on the host's UI thread.
class ComponentHandler final : public HostObject<vst3::IComponentHandler> {
public:
    vst3::tresult KRAVNIK_VST3_API beginEdit(vst3::ParamID id) override;
    vst3::tresult KRAVNIK_VST3_API performEdit(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult KRAVNIK_VST3_API endEdit(vst3::ParamID id) override;
    vst3::tresult KRAVNIK_VST3_API restartComponent(std::int32_t flags) override;

    std::vector<Edit> edits;
};

// The host's window frame; asked to resize, it records the size and agrees.
class PlugFrame final : public HostObject<vst3::IPlugFrame, vst3::IRunLoop> {
public:
    vst3::tresult KRAVNIK_VST3_API resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override;

    vst3::tresult KRAVNIK_VST3_API registerEventHandler(vst3::IEventHandler* handler, int fd) override;
    vst3::tresult KRAVNIK_VST3_API unregisterEventHandler(vst3::IEventHandler* handler) override;
    vst3::tresult KRAVNIK_VST3_API registerTimer(vst3::ITimerHandler* handler, std::uint64_t milliseconds) override;
    vst3::tresult KRAVNIK_VST3_API unregisterTimer(vst3::ITimerHandler* handler) override;

    // Fires every registered timer once, as a host's loop does when their time has come.
    void runTimers();

    std::vector<vst3::ViewRect> resizes;
    struct Timer {
        vst3::ITimerHandler* handler;
        std::uint64_t milliseconds;
    };
    std::vector<Timer> timers;
    std::vector<std::pair<vst3::IEventHandler*, int>> eventHandlers;
};

}  // namespace vst3host
