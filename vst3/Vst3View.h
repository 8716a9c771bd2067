// The editor's view: the panel (PanelHost) embedded in the host's window, an X11 window ID on
// Linux and an HWND on Windows, at the panel's zoom; a host's content scale factor counts as
// the scale factor a VST 2 host sends. The panel's idle runs from a timer: on Linux the host's
// run loop's (asked of the frame), on Windows one of the panel's own window; it starts no
// thread. Each idle first shows the values the controller holds and the lamps the effect left.
// UI thread, every call; the view holds a reference to its effect.
#pragma once

#include <memory>

#include "ComObject.h"
#include "PanelHost.h"
#include "api/View.h"

namespace vst3plugin {

class Vst3Effect;

class Vst3View final : public vst3::IPlugView,
                       public vst3::IPlugViewContentScaleSupport,
                       public vst3::ITimerHandler,
                       private PanelHost::Listener {
public:
    // A new view of `effect`'s panel; null when memory runs out. The caller holds the one
    // reference.
    static vst3::IPlugView* create(Vst3Effect& effect);

    vst3::tresult KRAVNIK_VST3_API queryInterface(const char* iid, void** object) override;
    std::uint32_t KRAVNIK_VST3_API addRef() override;
    std::uint32_t KRAVNIK_VST3_API release() override;

    vst3::tresult KRAVNIK_VST3_API isPlatformTypeSupported(vst3::FIDString type) override;
    // A parent that is no window of the window system is refused; the panel stays closed.
    vst3::tresult KRAVNIK_VST3_API attached(void* parent, vst3::FIDString type) override;
    vst3::tresult KRAVNIK_VST3_API removed() override;
    vst3::tresult KRAVNIK_VST3_API onWheel(float) override { return vst3::kResultFalse; }
    // The panel takes no keys: the host keeps them.
    vst3::tresult KRAVNIK_VST3_API onKeyDown(vst3::char16, std::int16_t, std::int16_t) override {
        return vst3::kResultFalse;
    }
    vst3::tresult KRAVNIK_VST3_API onKeyUp(vst3::char16, std::int16_t, std::int16_t) override {
        return vst3::kResultFalse;
    }
    vst3::tresult KRAVNIK_VST3_API getSize(vst3::ViewRect* size) override;
    vst3::tresult KRAVNIK_VST3_API onSize(vst3::ViewRect* newSize) override;
    vst3::tresult KRAVNIK_VST3_API onFocus(vst3::TBool) override { return vst3::kResultOk; }
    vst3::tresult KRAVNIK_VST3_API setFrame(vst3::IPlugFrame* frame) override;
    // The panel has one size per zoom.
    vst3::tresult KRAVNIK_VST3_API canResize() override { return vst3::kResultFalse; }
    vst3::tresult KRAVNIK_VST3_API checkSizeConstraint(vst3::ViewRect* rect) override;

    vst3::tresult KRAVNIK_VST3_API setContentScaleFactor(float factor) override;

    void KRAVNIK_VST3_API onTimer() override;

private:
    Vst3View(Vst3Effect& effect, std::unique_ptr<PanelHost> panel);
    ~Vst3View();

    // PanelHost::Listener
    void valueEdited(std::int32_t index, float value) override;
    void gestureBegan(std::int32_t index) override;
    void gestureEnded(std::int32_t index) override;
    void resizeRequested(int width, int height) override;

    bool startTimer();
    void stopTimer();

    ReferenceCount references;
    Vst3Effect& effect;
    std::unique_ptr<PanelHost> panel;
    vst3::IPlugFrame* frame = nullptr;
    vst3::IRunLoop* runLoop = nullptr;  // Linux: the frame's, while the timer runs
    bool timing = false;
};

}  // namespace vst3plugin
