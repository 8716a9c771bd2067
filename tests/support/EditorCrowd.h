// Editors opened by the dozen into a host's windows on an X server (run under xvfb-run), the
// way a host with a large session opens them, then a parent that is no window, then every
// parent destroyed under its open editor. Every editor keeps a display connection of its own,
// so the crowd holds some forty of them at once.
#pragma once

#include <gtest/gtest.h>

// After gtest: Xlib defines macros (None, Bool) that clash with its names.
#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace moduletest {

inline constexpr int kCrowd = 40;

// The host's own connection and windows.
class HostWindows {
public:
    HostWindows() : display(XOpenDisplay(nullptr)) {
        if (display == nullptr) throw std::runtime_error("no X display: run under xvfb-run");
        for (int i = 0; i < kCrowd; ++i) {
            parents.push_back(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 512, 237, 0, 0, 0));
            XMapWindow(display, parents.back());
        }
        // A window that was and is no more: its id names nothing on the server.
        gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XDestroyWindow(display, gone);
        XSync(display, False);
    }
    ~HostWindows() {
        if (!destroyed) destroyParents();
        XCloseDisplay(display);
    }
    HostWindows(const HostWindows&) = delete;
    HostWindows& operator=(const HostWindows&) = delete;

    void destroyParents() {
        for (Window parent : parents) XDestroyWindow(display, parent);
        XSync(display, False);
        destroyed = true;
    }

    Display* display;
    std::vector<Window> parents;
    Window gone = 0;

private:
    bool destroyed = false;
};

// kCrowd editors opened by `open` (parent), which answers null where none opened; one more
// asked for on a parent that is no window, which must not get one; the crowd idled by `idle`
// (editor) with its parents and without them, and destroyed. Answers how many editors were
// in a window, as `inWindow` (editor) tells, of kCrowd + 1.
template <typename Open, typename Idle, typename InWindow>
int openCrowdAndDestroyParents(HostWindows& windows, Open open, Idle idle, InWindow inWindow) {
    using Editor = decltype(open(Window{}));
    std::vector<Editor> editors;
    for (Window parent : windows.parents) editors.push_back(open(parent));
    editors.push_back(open(windows.gone));
    int shown = 0;
    for (Editor& editor : editors) {
        if (editor == nullptr) continue;
        if (inWindow(*editor)) ++shown;
        idle(*editor);
    }
    windows.destroyParents();
    for (Editor& editor : editors) {
        if (editor != nullptr) idle(*editor);
    }
    editors.clear();
    return shown;
}

// An X error handler for the host's own connection that counts what reaches it.
struct CountingHandler {
    static inline int errors = 0;
    static int count(Display*, XErrorEvent*) {
        ++errors;
        return 0;
    }
};

// With Xlib's default handler, as a host that sets none has it, any error that reaches it
// ends the process: the crowd runs in a process of its own, which must live and show kCrowd
// editors.
template <typename Open, typename Idle, typename InWindow>
void expectCrowdToLeaveTheDefaultHandlerAlone(Open open, Idle idle, InWindow inWindow) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            XSetErrorHandler(nullptr);
            HostWindows windows;
            std::exit(openCrowdAndDestroyParents(windows, open, idle, inWindow) == kCrowd ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

// With a handler of the host's own, which stays in place and sees the error of the host's own
// connection and none of the crowd's.
template <typename Open, typename Idle, typename InWindow>
void expectCrowdToLeaveTheHostsHandlerItsOwnErrors(Open open, Idle idle, InWindow inWindow) {
    CountingHandler::errors = 0;
    const XErrorHandler previous = XSetErrorHandler(CountingHandler::count);
    {
        HostWindows windows;
        EXPECT_EQ(openCrowdAndDestroyParents(windows, open, idle, inWindow), kCrowd);
        EXPECT_EQ(CountingHandler::errors, 0);
        XDestroyWindow(windows.display, windows.gone);
        XSync(windows.display, False);
        EXPECT_EQ(CountingHandler::errors, 1);
    }
    EXPECT_EQ(XSetErrorHandler(previous), &CountingHandler::count);
}

}  // namespace moduletest
