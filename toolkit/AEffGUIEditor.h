// The editor base for bitmap panels: reports the window rectangle, picks the window backend
// when the host opens the window, and on the host's idle call delivers the window's events and
// redraws the dirty views. Derived panels build and delete their frame in open and close.
#pragma once

#include "AEffEditor.h"
#include "Geometry.h"
#include "WindowBackend.h"

#include <atomic>
#include <memory>

class CFrame;
class HeadlessBackend;

class AEffGUIEditor : public AEffEditor {
public:
    AEffGUIEditor(AudioEffect* effect, int width, int height);
    ~AEffGUIEditor() override;

    // The rectangle is a member, so the pointer stays good for the editor's whole life.
    bool getRect(vst::ERect** rect) override;
    // The base step of every open: chooses the window system's backend for a parent window,
    // headless for none (or when setHeadless asked for it) and falls back to headless when no
    // window can be made.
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
    // Test hook: open headless even when the host gives a parent window.
    void setHeadless(bool state) { headlessWanted = state; }
    int knobMode() const { return currentKnobMode; }

protected:
    // UI thread: apply what other threads recorded to the controls.
    virtual void takeRecordedChanges() {}

    vst::ERect rect{};
    CFrame* frame = nullptr;
    std::atomic<bool> updateFlag{false};

private:
    std::unique_ptr<WindowBackend> backend;
    bool headlessWanted = false;
    int currentKnobMode = 0;
};
