/*
 * Plays the host's part for a plug-in under test, mostly by recording. Parameter edits and restart
 * requests go into one list in order of arrival, and resize requests into another, for a test to
 * inspect. Event handlers and timers are kept until unregistered; timers run only when runTimers
 * is called, so no clock is involved.
 */
#include "HostContext.h"

#include <algorithm>

namespace vst3host {

vst3::tresult HostApplication::getName(vst3::String128 name) {
    const char text[] = "Kravnik VST 3 test host";
    // sizeof counts the terminating zero, so 24 units are written, well within the 128 of
    // String128. Widening char by char is correct because the text is ASCII.
    for (std::size_t i = 0; i < sizeof text; ++i) name[i] = static_cast<vst3::char16>(text[i]);
    return vst3::kResultOk;
}

// Offers no host objects. The output is cleared so that a caller ignoring the result finds null
// instead of an old pointer.
vst3::tresult HostApplication::createInstance(char*, char*, void** object) {
    if (object != nullptr) *object = nullptr;
    return vst3::kResultFalse;
}

vst3::tresult ComponentHandler::beginEdit(vst3::ParamID id) {
    // Only performEdit has a value to record; begin and end store 0.0 as filler.
    edits.push_back({Edit::Kind::begin, id, 0.0});
    return vst3::kResultOk;
}

vst3::tresult ComponentHandler::performEdit(vst3::ParamID id, vst3::ParamValue value) {
    edits.push_back({Edit::Kind::perform, id, value});
    return vst3::kResultOk;
}

vst3::tresult ComponentHandler::endEdit(vst3::ParamID id) {
    edits.push_back({Edit::Kind::end, id, 0.0});
    return vst3::kResultOk;
}

vst3::tresult ComponentHandler::restartComponent(std::int32_t flags) {
    // Flags share the value field of an edit. A double holds every 32-bit integer exactly, so 20
    // is stored as 20.0 and converts back without loss; the id is a filler 0.
    edits.push_back({Edit::Kind::restart, 0, static_cast<double>(flags)});
    return vst3::kResultOk;
}

vst3::tresult PlugFrame::resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) {
    if (view == nullptr || newSize == nullptr) return vst3::kInvalidArgument;
    // Copies the rectangle, since the pointer belongs to the caller. The request is noted and
    // accepted, but the view's onSize is not called from here.
    resizes.push_back(*newSize);
    return vst3::kResultOk;
}

vst3::tresult PlugFrame::registerEventHandler(vst3::IEventHandler* handler, int fd) {
    if (handler == nullptr) return vst3::kInvalidArgument;
    eventHandlers.emplace_back(handler, fd);
    return vst3::kResultOk;
}

vst3::tresult PlugFrame::unregisterEventHandler(vst3::IEventHandler* handler) {
    // Removes every entry of this handler, whatever its descriptor, and succeeds even when there
    // was none.
    std::erase_if(eventHandlers, [&](const auto& entry) { return entry.first == handler; });
    return vst3::kResultOk;
}

vst3::tresult PlugFrame::registerTimer(vst3::ITimerHandler* handler, std::uint64_t milliseconds) {
    if (handler == nullptr) return vst3::kInvalidArgument;
    timers.push_back({handler, milliseconds});
    return vst3::kResultOk;
}

vst3::tresult PlugFrame::unregisterTimer(vst3::ITimerHandler* handler) {
    std::erase_if(timers, [&](const Timer& timer) { return timer.handler == handler; });
    return vst3::kResultOk;
}

void PlugFrame::runTimers() {
    // A copy: a handler may unregister itself while it runs.
    const std::vector<Timer> due = timers;
    // Calls each registration once, whatever its interval; a handler registered twice is called
    // twice.
    for (const Timer& timer : due) timer.handler->onTimer();
}

}  // namespace vst3host
