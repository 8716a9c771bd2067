/*
 * Connects the host's view calls to a PanelHost and the panel's edits to the Vst3Effect. attached
 * fills the panel with the shown values, opens it and starts the timer; each tick then pulls
 * values and lamps into the panel, while edits and gestures travel the other way through the
 * listener callbacks. The timer lives inside the panel's open time: it starts after open and stops
 * before close. On Linux it comes from the frame, so setFrame has to precede attached.
 */
#include "Vst3View.h"

#include <cstring>
#include <new>

#include "Vst3Effect.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace vst3plugin {

namespace {

// About 30 idles per second: the lamps' quarter second shows, knobs follow automation.
constexpr unsigned kIdleMilliseconds = 33;

#if defined(_WIN32)
constexpr const char* kPlatformType = vst3::kPlatformTypeHWND;

// The timer's ID is the view: SetTimer takes any value for a window's timer.
void CALLBACK onWindowTimer(HWND, UINT, UINT_PTR id, DWORD) { reinterpret_cast<Vst3View*>(id)->onTimer(); }
#else
constexpr const char* kPlatformType = vst3::kPlatformTypeX11EmbedWindowID;
#endif

}  // namespace

vst3::IPlugView* Vst3View::create(Vst3Effect& effect) {
    auto* view = new (std::nothrow) Vst3View(effect, nullptr);
    if (view == nullptr) return nullptr;
    // The panel takes the view as its listener, so the view must exist first and holds a null
    // panel until here. If this fails, release drops the only reference and the destructor runs
    // with that null panel.
    view->panel = PanelHost::create(*view);
    if (view->panel == nullptr) {
        view->release();
        return nullptr;
    }
    return view;
}

Vst3View::Vst3View(Vst3Effect& owner, std::unique_ptr<PanelHost> host) : effect(owner), panel(std::move(host)) {
    // Keeps the effect alive while the view exists, even if the host lets go of it first.
    static_cast<vst3::IEditController&>(effect).addRef();
}

Vst3View::~Vst3View() {
    // Must come before the release below, which may delete the effect that ticks and panel
    // callbacks use.
    removed();
    static_cast<vst3::IEditController&>(effect).release();
}

vst3::tresult Vst3View::queryInterface(const char* iid, void** object) {
    return answerQuery<vst3::IPlugView, vst3::IPlugViewContentScaleSupport, vst3::ITimerHandler>(this, iid, object);
}

std::uint32_t Vst3View::addRef() { return references.add(); }

std::uint32_t Vst3View::release() {
    const std::uint32_t left = references.drop();
    if (left == 0) delete this;
    return left;
}

vst3::tresult Vst3View::isPlatformTypeSupported(vst3::FIDString type) {
    return type != nullptr && std::strcmp(type, kPlatformType) == 0 ? vst3::kResultTrue : vst3::kResultFalse;
}

vst3::tresult Vst3View::attached(void* parent, vst3::FIDString type) {
    if (parent == nullptr || isPlatformTypeSupported(type) != vst3::kResultTrue) return vst3::kInvalidArgument;
    // A second attach without removed leaves the open panel and its timer as they are.
    if (panel->isOpen()) return vst3::kResultFalse;
    for (std::int32_t i = 0; i < kNumParams; ++i) panel->setValue(i, effect.shownValue(static_cast<vst3::ParamID>(i)));
    if (!panel->open(reinterpret_cast<std::uintptr_t>(parent))) {
        panel->close();
        return vst3::kResultFalse;
    }
    // Without ticks the panel would neither follow values nor idle, so the whole attach fails.
    if (!startTimer()) {
        panel->close();
        return vst3::kResultFalse;
    }
    return vst3::kResultOk;
}

vst3::tresult Vst3View::removed() {
    // The timer goes first because on Windows stopping it needs the panel's window. Repeated calls
    // do nothing more, so the destructor may follow the host's own removed.
    stopTimer();
    if (panel != nullptr && panel->isOpen()) panel->close();
    return vst3::kResultOk;
}

vst3::tresult Vst3View::getSize(vst3::ViewRect* size) {
    if (size == nullptr) return vst3::kInvalidArgument;
    const PanelSize panelSize = panel->size();
    *size = {0, 0, panelSize.width, panelSize.height};
    return vst3::kResultOk;
}

// The host's window around the panel may be any size; the panel keeps its own.
vst3::tresult Vst3View::onSize(vst3::ViewRect* newSize) {
    return newSize != nullptr ? vst3::kResultOk : vst3::kInvalidArgument;
}

vst3::tresult Vst3View::setFrame(vst3::IPlugFrame* newFrame) {
    // On Linux the run loop belongs to the frame being taken away.
    if (newFrame == nullptr) stopTimer();
    frame = newFrame;
    return vst3::kResultOk;
}

vst3::tresult Vst3View::checkSizeConstraint(vst3::ViewRect* rect) {
    if (rect == nullptr) return vst3::kInvalidArgument;
    // Whatever size the host proposes is overwritten with the panel's own.
    getSize(rect);
    return vst3::kResultTrue;
}

vst3::tresult Vst3View::setContentScaleFactor(float factor) {
    panel->setScaleFactor(factor);
    return vst3::kResultOk;
}

void Vst3View::onTimer() {
    for (std::int32_t i = 0; i < kNumParams; ++i) panel->setValue(i, effect.shownValue(static_cast<vst3::ParamID>(i)));
    for (std::int32_t a = 0; a < kNumLamps; ++a) panel->setLamp(a, effect.effect().lamp(a));
    // process only sets a flag on the audio thread; the host hears of the change from here.
    effect.reportMovedValues();
    panel->idle();
}

void Vst3View::valueEdited(std::int32_t index, float value) { effect.editFromPanel(static_cast<vst3::ParamID>(index), value); }

void Vst3View::gestureBegan(std::int32_t index) { effect.gestureFromPanel(static_cast<vst3::ParamID>(index), true); }

void Vst3View::gestureEnded(std::int32_t index) { effect.gestureFromPanel(static_cast<vst3::ParamID>(index), false); }

void Vst3View::resizeRequested(int width, int height) {
    vst3::ViewRect rect{0, 0, width, height};
    // Without a frame the request is dropped.
    if (frame != nullptr) frame->resizeView(this, &rect);
}

#if defined(_WIN32)
bool Vst3View::startTimer() {
    timing = SetTimer(reinterpret_cast<HWND>(panel->window()), reinterpret_cast<UINT_PTR>(this), kIdleMilliseconds,
                      onWindowTimer) != 0;
    return timing;
}

void Vst3View::stopTimer() {
    if (!timing) return;
    // Window and ID must match those given to SetTimer.
    KillTimer(reinterpret_cast<HWND>(panel->window()), reinterpret_cast<UINT_PTR>(this));
    timing = false;
}
#else
// A host without a run loop on its frame cannot idle the panel; the view is refused there.
bool Vst3View::startTimer() {
    // The reference obtained here is held until the timer stops, or given back below if
    // registering fails.
    runLoop = vst3::queryAs<vst3::IRunLoop>(frame);
    if (runLoop == nullptr) return false;
    timing = runLoop->registerTimer(this, kIdleMilliseconds) == vst3::kResultOk;
    if (!timing) {
        runLoop->release();
        runLoop = nullptr;
    }
    return timing;
}

void Vst3View::stopTimer() {
    if (!timing) return;
    // Unregistering precedes release, which may drop the last reference to the run loop.
    runLoop->unregisterTimer(this);
    runLoop->release();
    runLoop = nullptr;
    timing = false;
}
#endif

}  // namespace vst3plugin
