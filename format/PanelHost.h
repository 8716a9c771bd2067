// The panel (the 512 x 237 editor) as a plug-in format other than VST 2 hosts it: no VST 2
// host and no effect behind it. The adapter (an LV2 UI, a VST 3 view, a CLAP gui) opens it in
// its host's window, hands it the values and lamp states the host reports, runs its idle, and
// hears from it through a Listener: the user's value changes, the start and end of knob
// drags, and the window size the panel needs.
//
// Threads: the UI thread (the one the host opens, idles and closes its plug-in windows on)
// makes, opens, closes, idles and sizes the panel, and every Listener call comes on it, from
// inside open or idle. setValue, setLamp and setScaleFactor may come on any thread: they only
// record what changed, and the next idle shows it. The panel starts no thread and no timer:
// it does its work in idle, which the adapter calls from its host's idle source or timer
// (15 to 60 times per second).
#pragma once

#include <cstdint>
#include <memory>

struct PanelSize {
    int width;
    int height;
};

class PanelHost {
public:
    class Listener {
    public:
        // The user set parameter `index` (0..29) to `value` with a control: the adapter tells
        // its host (and the effect, where it reaches it).
        virtual void valueEdited(std::int32_t index, float value) = 0;
        // A knob drag of parameter `index` starts or ends (host gestures, touch).
        virtual void gestureBegan(std::int32_t index) = 0;
        virtual void gestureEnded(std::int32_t index) = 0;
        // The panel's window needs this size in window pixels from the host's window; the
        // panel asks from inside open when its zoom gives another size than size() said.
        virtual void resizeRequested(int width, int height) = 0;

    protected:
        ~Listener() = default;
    };

    // The panel showing program 0's values until the host reports its own. Null when memory
    // runs out. `listener` outlives the panel host.
    static std::unique_ptr<PanelHost> create(Listener& listener);
    ~PanelHost();
    PanelHost(const PanelHost&) = delete;
    PanelHost& operator=(const PanelHost&) = delete;

    // A host's scale factor (1.0 is 96 dpi, 2.0 twice that), as a VST 2 host sends with
    // effVendorSpecific: the next open zooms to the nearest whole zoom unless the user's
    // KRAVNIK_UI_SCALE says otherwise; 0 or a factor that names no zoom leaves the choice to
    // the display's density. Any thread.
    void setScaleFactor(float factor);
    // Opens the panel in the host's window `parent`: an X11 Window on Linux, an HWND on
    // Windows; 0 opens it without a window (drawing only). Reopening closes first. True when
    // a window of the window system opened, false when the panel could only draw headless.
    bool open(std::uintptr_t parent);
    void close();
    bool isOpen() const;
    // The panel's own window (a child of `parent`): an X11 Window or an HWND; 0 while closed
    // or headless.
    std::uintptr_t window() const;
    // The window's size in window pixels: the panel times the open window's zoom, or while
    // closed what the next open would choose.
    PanelSize size();
    // 1 to 3 while open, 0 while closed.
    int zoom() const;
    // Handles the window's events, shows recorded changes and redraws what changed.
    void idle();

    // Any thread: a value the host reports for parameter `index` (0..29); shown, not sent
    // back. A value equal to the one shown is let pass, as hosts echo the panel's own edits.
    void setValue(std::int32_t index, float value);
    float value(std::int32_t index) const;
    // Any thread: lamp 0..4 (the oscillators of sample rate, cutoff, resonance, bit depth and
    // drive), 1 lit, 0 off; lamps start dark at every open.
    void setLamp(std::int32_t index, float value);

private:
    class Panel;
    explicit PanelHost(std::unique_ptr<Panel> panel);

    std::unique_ptr<Panel> panel;
};
