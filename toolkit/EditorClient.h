// What an editor asks of whoever hosts it: the values it shows, the user's edits and gestures,
// a window size and a moment for the host during drag loops. A VST 2 effect answers through
// EffectEditorClient; a host of another format through the format layer's panel host
// (format/PanelHost.h). Called on the UI thread.
#pragma once

#include <cstdint>

class EditorClient {
public:
    // The value parameter `index` (0..29) has now.
    virtual float parameterValue(std::int32_t index) = 0;
    // The panel opened: every value it shows is to be recorded for it again.
    virtual void showAllValues() = 0;
    // The user set parameter `index` to `value` with a control.
    virtual void userEdit(std::int32_t index, float value) = 0;
    // A knob drag of parameter `index` starts or ends.
    virtual void beginEdit(std::int32_t index) = 0;
    virtual void endEdit(std::int32_t index) = 0;
    // The editor's window needs this size (window pixels) from the host's window.
    virtual void resizeWindow(int width, int height) = 0;
    // Once per pass of a drag loop.
    virtual void hostIdle() = 0;

protected:
    ~EditorClient() = default;
};
