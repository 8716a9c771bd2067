// The editor base for bitmap panels: reports the window rectangle, picks the window backend and
// the zoom when the host opens the window, and on the host's idle call delivers the window's
// events and redraws the dirty views. Derived panels build and delete their frame in open and
// close; they work in panel pixels whatever the zoom.
#pragma once

#include "AEffEditor.h"
#include "EffectEditorClient.h"
#include "Geometry.h"
#include "WindowBackend.h"
#include "ZoomChoice.h"

#include <atomic>
#include <memory>

class CFrame;
class HeadlessBackend;

class AEffGUIEditor : public AEffEditor {
public:
    // The editor of a VST 2 effect.
    AEffGUIEditor(AudioEffect* effect, int width, int height);
    // An editor with no VST 2 effect behind it; `client` outlives it.
    AEffGUIEditor(EditorClient& client, int width, int height);
    ~AEffGUIEditor() override;

    // The window's rectangle: the panel times the open window's zoom, or while closed the zoom
    // the next open would choose. The rectangle is a member, so the pointer stays good for the
    // editor's whole life.
    bool getRect(vst::ERect** rect) override;
    // The base step of every open: chooses the window system's backend for a parent window,
    // headless for none (or when setHeadless asked for it) and falls back to headless when no
    // window can be made. Then chooses the zoom (ZoomChoice.h) and, when a window was made whose
    // size is not the one the host last read from getRect, asks the host to resize its window
    // before returning.
    bool open(void* parent) override;
    // The base step of every close, after the derived panel deleted its frame.
    void close() override;
    bool isOpen() const override { return backend != nullptr; }
    void idle() override;
    vst::VstInt32 onKeyDown(VstKeyCode& key) override;
    vst::VstInt32 onKeyUp(VstKeyCode& key) override;
    bool setKnobMode(vst::VstInt32 mode) override;
    virtual bool onWheel(float distance);

    // Any thread: the panel records the change and shows it at the next idle.
    virtual void setParameter(vst::VstInt32, float) {}
    // Any thread: marks that recorded changes wait for the next idle.
    void postUpdate() override { updateFlag.store(true, std::memory_order_release); }
    // UI thread: takes recorded changes over, redraws dirty views and presents them.
    virtual void update();
    // UI thread, once per pass of a drag loop: update, let the host run, then pause briefly.
    virtual void doIdleStuff();

    void beginEdit(vst::VstInt32 index);
    void endEdit(vst::VstInt32 index);

    CFrame* getFrame() const { return frame; }
    WindowBackend* getBackend() const { return backend.get(); }
    // The headless backend while it is in use, else null.
    HeadlessBackend* getHeadless() const;
    // Opens without a window at `zoom`, whatever the hooks below say.
    bool openHeadless(int zoom);
    CRect panelSize() const { return {rect.left, rect.top, rect.right, rect.bottom}; }
    // Test hook: open headless even when the host gives a parent window.
    void setHeadless(bool state) { headlessWanted = state; }
    // Test and tool hook: 1 to 3 opens at that zoom whatever else says; 0 chooses again.
    void setZoom(int zoom) { forcedZoom = zoom >= 1 && zoom <= zoom::kMaxZoom ? zoom : 0; }
    // Any thread: the scale factor a host sent (effVendorSpecific 'PreS' 'AeCs'); it counts
    // from the next open.
    void setHostScale(float factor) { hostScale.store(factor, std::memory_order_relaxed); }
    // The open window's zoom; 0 while closed.
    int zoom() const { return backend != nullptr ? backend->zoom() : 0; }
    int knobMode() const { return currentKnobMode; }

protected:
    // UI thread: apply what other threads recorded to the controls.
    virtual void takeRecordedChanges() {}
    EditorClient& editorClient() const { return client; }

    // The panel, in panel pixels.
    vst::ERect rect{};
    CFrame* frame = nullptr;
    std::atomic<bool> updateFlag{false};

private:
    // The client is `other`, or the effect's when it is null.
    AEffGUIEditor(AudioEffect* effect, EditorClient* other, int width, int height);
    std::unique_ptr<WindowBackend> windowFor(bool inParent) const;
    int chooseZoom(WindowBackend& window, void* parent) const;
    void setWindowRect(int zoom);

    EffectEditorClient effectClient;
    EditorClient& client;
    std::unique_ptr<WindowBackend> backend;
    // What getRect reports; `reported` is the size the host last read from it.
    vst::ERect windowRect{};
    vst::ERect reported{};
    bool headlessWanted = false;
    int forcedZoom = 0;
    std::atomic<float> hostScale{0.0f};
    int currentKnobMode = 0;
};
