// A drag of 100 pixels up from (x, y) in ten steps, driven through XTest from a connection of
// its own, so that the thread under test can idle meanwhile (a knob's drag loop runs inside one
// idle call). Sets `done` when the button is released.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <chrono>
#include <thread>

inline void dragUpThroughXTest(int x, int y, std::atomic<bool>& done) {
    Display* d = XOpenDisplay(nullptr);
    const auto step = [d](auto action) {
        action();
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    };
    step([&] { XTestFakeMotionEvent(d, DefaultScreen(d), x, y, 0); });
    step([&] { XTestFakeButtonEvent(d, 1, True, 0); });
    for (int i = 1; i <= 10; ++i) {
        step([&] { XTestFakeMotionEvent(d, DefaultScreen(d), x, y - 10 * i, 0); });
    }
    step([&] { XTestFakeButtonEvent(d, 1, False, 0); });
    XCloseDisplay(d);
    done.store(true);
}
