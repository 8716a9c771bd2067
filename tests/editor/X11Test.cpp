// The editor in a real X window (run under xvfb-run, label xvfb): opened into a parent window
// through the dispatcher it shows what the headless panel shows, and an XTest drag on a knob
// moves its parameter inside a gesture the host sees.
// gtest first: Xlib defines macros (None, Bool) that clash with its names.
#include <gtest/gtest.h>

#include "LoadedModule.h"
#include "XTestDrag.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kParentX = 100;
constexpr int kParentY = 300;

using Loaded = moduletest::Plugin;

class X11Editor : public ::testing::Test {
protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X display: run under xvfb-run";
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), kParentX, kParentY, 512, 237, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
    }
    void TearDown() override {
        if (display == nullptr) return;
        XDestroyWindow(display, parent);
        XCloseDisplay(display);
    }
    void idleFor(testhost::Instance& fx, std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            fx.editIdle();
            std::this_thread::sleep_for(5ms);
        }
    }
    std::vector<std::uint32_t> windowPixels() {
        XImage* image = XGetImage(display, parent, 0, 0, 512, 237, AllPlanes, ZPixmap);
        std::vector<std::uint32_t> out;
        if (image == nullptr) return out;
        for (int y = 0; y < 237; ++y) {
            for (int x = 0; x < 512; ++x) out.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
        }
        XDestroyImage(image);
        return out;
    }

    Display* display = nullptr;
    Window parent = 0;
};

std::vector<std::uint32_t> headlessPixels(float resonance) {
    Loaded headless;
    headless->editOpen(nullptr);
    headless->setParameter(7, resonance);
    headless->editIdle();
    const std::uint32_t* p = headless.access().pixels(headless->effect());
    std::vector<std::uint32_t> out;
    for (int i = 0; i < 512 * 237; ++i) out.push_back(p[i] & 0xFFFFFF);
    return out;
}

TEST_F(X11Editor, WindowShowsTheHeadlessPanel) {
    Loaded live;
    ASSERT_EQ(live->editOpen(reinterpret_cast<void*>(parent)), 1);
    EXPECT_EQ(live.access().isHeadless(live->effect()), 0);
    live->setParameter(7, 0.3f);
    idleFor(*live, 300ms);
    EXPECT_EQ(windowPixels(), headlessPixels(0.3f));
    live->editClose();
    live->editIdle();
}

TEST_F(X11Editor, XTestDragMovesTheKnobInsideAGesture) {
    Loaded live;
    ASSERT_EQ(live->editOpen(reinterpret_cast<void*>(parent)), 1);
    live->setParameter(5, 0.0f);
    idleFor(*live, 200ms);
    live.host().calls().clear();
    std::atomic<bool> done{false};
    std::thread mouse(dragUpThroughXTest, kParentX + 49, kParentY + 89, std::ref(done));
    while (!done.load()) {
        live->editIdle();
        std::this_thread::sleep_for(5ms);
    }
    mouse.join();
    idleFor(*live, 100ms);
    EXPECT_NEAR(live->getParameter(5), 0.5f, 1e-5f);
    const auto events = live.host().calls().events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), (testhost::HostEvent{testhost::HostEventKind::beginEdit, 5, 0.0f}));
    EXPECT_EQ(events.back(), (testhost::HostEvent{testhost::HostEventKind::endEdit, 5, 0.0f}));
    EXPECT_GT(live.host().calls().count(vst::audioMasterIdle), 0);
    live->editClose();
}

// The module's own count of what its windows hold: a connection, a window and a graphics
// context while open, nothing once closed, however often.
TEST_F(X11Editor, OpenAndCloseLeaveNothingBehind) {
    Loaded live;
    ASSERT_EQ(live.access().systemObjects(), 0);
    for (int cycle = 0; cycle < 20; ++cycle) {
        ASSERT_EQ(live->editOpen(reinterpret_cast<void*>(parent)), 1) << cycle;
        live->editIdle();
        ASSERT_EQ(live.access().systemObjects(), 3) << cycle;
        live->editClose();
        ASSERT_EQ(live.access().systemObjects(), 0) << cycle;
    }
}

// A host that destroys the parent before closing the editor must survive the close.
TEST_F(X11Editor, ParentDestroyedFirstDoesNotKillTheHost) {
    Loaded live;
    ASSERT_EQ(live->editOpen(reinterpret_cast<void*>(parent)), 1);
    idleFor(*live, 50ms);
    XDestroyWindow(display, parent);
    XSync(display, False);
    parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    live->editIdle();
    live->editClose();
    EXPECT_EQ(live.access().pixels(live->effect()), nullptr);
    EXPECT_EQ(live.access().systemObjects(), 0);
}

}  // namespace
