// The panel as a CLAP gui: the shared panel host (format/PanelHost.h) embedded in the host's
// window, its idle run from a timer (the host's timer-support on Linux, a timer of the panel's
// own window on Windows), the effect's values and lamps shown, and the user's edits passed to
// the effect and, as gestures and values, to the host. Main thread only, except where noted.
#pragma once

#include <clap/id.h>

#include <cstdint>
#include <memory>

#include "PanelHost.h"

namespace kravnikclap {

class ClapPlugin;

class ClapPanel final : private PanelHost::Listener {
public:
    // The window system's CLAP api name: "x11" or "win32".
    static const char* const kWindowApi;

    // Null when memory runs out, or on Linux when the host has no timer to run the idle.
    static std::unique_ptr<ClapPanel> create(ClapPlugin& plugin);
    ~ClapPanel();
    ClapPanel(const ClapPanel&) = delete;
    ClapPanel& operator=(const ClapPanel&) = delete;

    PanelHost& host() { return *panel_; }
    // Embeds the panel in `parent` (reopening closes first); false, with nothing open, when no
    // window could be made there (a parent that is not a window) or no idle source started.
    bool open(std::uintptr_t parent);
    void close();
    // What the host's timer fires: shows the effect's changes and lamps, redraws.
    void idle();
    // Whether `id` is the host timer this panel registered.
    bool ownsTimer(clap_id id) const { return timer_ == id && id != CLAP_INVALID_ID; }

private:
    explicit ClapPanel(ClapPlugin& plugin);

    // PanelHost::Listener, on the main thread.
    void valueEdited(std::int32_t index, float value) override;
    void gestureBegan(std::int32_t index) override;
    void gestureEnded(std::int32_t index) override;
    void resizeRequested(int width, int height) override;
    void tellHost();

    // The idle source, one file per window system (IdleTimer.cpp, win32/IdleTimer.cpp):
    // whether the host gives the means for one, and starting and stopping it while the window
    // is open.
    static bool canIdle(const ClapPlugin& plugin);
    bool startIdle();
    void stopIdle();

    ClapPlugin& plugin_;
    std::unique_ptr<PanelHost> panel_;
    clap_id timer_ = CLAP_INVALID_ID;  // the host's timer; on Windows 0 while the window's runs
};

}  // namespace kravnikclap
