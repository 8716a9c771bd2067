// The editor side of an effect as the host's editor requests see it. The toolkit's GUI editor
// derives from this; the effect owns its editor and deletes it with itself.
#pragma once

#include "VstInterface.h"

class AudioEffect;

struct VstKeyCode {
    vst::VstInt32 character;
    unsigned char virt;
    unsigned char modifier;
};

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // Host GUI thread. The rectangle must outlive the call: hosts keep the pointer.
    virtual bool getRect(vst::ERect** rect) {
        *rect = nullptr;
        return false;
    }
    // Host GUI thread; parent is the host's window (an X window id on Linux).
    virtual bool open(void* parent) {
        systemWindow = parent;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() const { return systemWindow != nullptr; }
    // Host GUI thread, 15 to 60 times per second while the window is open.
    virtual void idle() {}
    // -1: the key was not handled.
    virtual vst::VstInt32 onKeyDown(VstKeyCode&) { return -1; }
    virtual vst::VstInt32 onKeyUp(VstKeyCode&) { return -1; }
    virtual bool setKnobMode(vst::VstInt32) { return false; }
    // Any thread: marks the panel for a redraw at the next idle; draws nothing itself.
    virtual void postUpdate() {}

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};
