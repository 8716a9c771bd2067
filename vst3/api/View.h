// The editor's view in the host's window, the host's frame around it, content scaling, and on
// Linux the host's run loop, whose timers drive an editor that has no thread of its own.
#pragma once

#include "Base.h"

namespace vst3 {

// Compare these by content, not by address: host and module are separate binaries with their own
// copies of the text.
inline constexpr const char* kPlatformTypeHWND = "HWND";
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

KRAVNIK_VST3_PACK_PUSH

struct ViewRect {
    // Edges, not a size: width is right - left and height is bottom - top, so 10, 20, 810, 620
    // describes 800 by 600.
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

KRAVNIK_VST3_PACK_POP

class IPlugView;

class IPlugFrame : public FUnknown {
public:
    // The editor's request to the host for a new size; a host that grants it tells the view
    // through IPlugView::onSize.
    virtual tresult KRAVNIK_VST3_API resizeView(IPlugView* view, ViewRect* newSize) = 0;
    static constexpr Uid iid = Uid::of(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

protected:
    ~IPlugFrame() = default;
};

class IPlugView : public FUnknown {
public:
    virtual tresult KRAVNIK_VST3_API isPlatformTypeSupported(FIDString type) = 0;
    // The type decides how to read parent: a window handle for HWND, an X11 window number carried
    // in the pointer's value for X11EmbedWindowID. removed ends what attached began, and the
    // parent must not be used after it.
    virtual tresult KRAVNIK_VST3_API attached(void* parent, FIDString type) = 0;
    virtual tresult KRAVNIK_VST3_API removed() = 0;
    virtual tresult KRAVNIK_VST3_API onWheel(float distance) = 0;
    // kResultTrue tells the host that the key was consumed; kResultFalse leaves it free for the
    // host's own shortcuts.
    virtual tresult KRAVNIK_VST3_API onKeyDown(char16 key, std::int16_t keyCode, std::int16_t modifiers) = 0;
    virtual tresult KRAVNIK_VST3_API onKeyUp(char16 key, std::int16_t keyCode, std::int16_t modifiers) = 0;
    virtual tresult KRAVNIK_VST3_API getSize(ViewRect* size) = 0;
    virtual tresult KRAVNIK_VST3_API onSize(ViewRect* newSize) = 0;
    virtual tresult KRAVNIK_VST3_API onFocus(TBool state) = 0;
    virtual tresult KRAVNIK_VST3_API setFrame(IPlugFrame* frame) = 0;
    virtual tresult KRAVNIK_VST3_API canResize() = 0;
    // The rectangle goes both ways: the host proposes a size and the view may rewrite it to the
    // nearest one it accepts.
    virtual tresult KRAVNIK_VST3_API checkSizeConstraint(ViewRect* rect) = 0;
    static constexpr Uid iid = Uid::of(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

protected:
    ~IPlugView() = default;
};

class IPlugViewContentScaleSupport : public FUnknown {
public:
    virtual tresult KRAVNIK_VST3_API setContentScaleFactor(float factor) = 0;
    static constexpr Uid iid = Uid::of(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);

protected:
    ~IPlugViewContentScaleSupport() = default;
};

// Linux only in use, declared everywhere (the identifiers are the same).
class IEventHandler : public FUnknown {
public:
    virtual void KRAVNIK_VST3_API onFDIsSet(int fd) = 0;
    static constexpr Uid iid = Uid::of(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

protected:
    ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
public:
    // Returns nothing, so a handler cannot report failure or ask to be stopped through its result;
    // it has to call unregisterTimer.
    virtual void KRAVNIK_VST3_API onTimer() = 0;
    static constexpr Uid iid = Uid::of(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

protected:
    ~ITimerHandler() = default;
};

class IRunLoop : public FUnknown {
public:
    virtual tresult KRAVNIK_VST3_API registerEventHandler(IEventHandler* handler, int fd) = 0;
    // Names the handler alone. A handler registered for several descriptors cannot give up just
    // one of them through this call; the same holds for intervals in unregisterTimer.
    virtual tresult KRAVNIK_VST3_API unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult KRAVNIK_VST3_API registerTimer(ITimerHandler* handler, std::uint64_t milliseconds) = 0;
    virtual tresult KRAVNIK_VST3_API unregisterTimer(ITimerHandler* handler) = 0;
    static constexpr Uid iid = Uid::of(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

protected:
    ~IRunLoop() = default;
};

}  // namespace vst3
