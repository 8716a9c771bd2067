// The editor in a real window on Windows (run under Wine in a virtual X server): opened into a
// parent window through the dispatcher it shows what the headless panel shows, SendInput
// drags and Ctrl-clicks reach the knobs as the host's own input would, and opening and closing
// leaves no window-system object behind.
#include <gtest/gtest.h>

#include "GdiCapture.h"
#include "LoadedModule.h"
#include "Module.h"
#include "Win32Window.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Loaded = moduletest::Plugin;

constexpr int kWidth = 512, kHeight = 237;
constexpr int kParentX = 100, kParentY = 300;
// The large Samplerate knob (parameter 5) and its centre in panel pixels.
constexpr int kKnobParameter = 5;
constexpr int kKnobX = 49, kKnobY = 89;

using win32test::pumpMessages;

class GdiEditor : public ::testing::Test {
protected:
    void SetUp() override {
        parent = makeParent(kParentX, kParentY);
        ASSERT_NE(parent, nullptr);
    }
    void TearDown() override {
        if (parent != nullptr) DestroyWindow(parent);
        pumpMessages();
    }
    static HWND makeParent(int x, int y, int width = kWidth, int height = kHeight) {
        return win32test::openParent(x, y, width, height);
    }
    static void idleFor(testhost::Instance& fx, std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            pumpMessages();
            fx.editIdle();
            std::this_thread::sleep_for(5ms);
        }
    }
    // The editor's window as the screen shows it.
    static std::vector<std::uint32_t> capture(HWND window, int zoom = 1) {
        return captureWindow(window, kWidth * zoom, kHeight * zoom);
    }
    static HWND editorWindow(HWND parentWindow) { return GetWindow(parentWindow, GW_CHILD); }

    HWND parent = nullptr;
};

std::vector<std::uint32_t> headlessPixels(float resonance) {
    Loaded headless;
    headless->editOpen(nullptr);
    headless->setParameter(7, resonance);
    headless->editIdle();
    std::vector<std::uint32_t> out = headless.pixels();
    for (auto& p : out) p &= 0xFFFFFF;
    headless->editClose();
    return out;
}

// Input as the system would deliver it: absolute pointer positions over the primary screen.
void sendPointer(int x, int y, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>(x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1));
    input.mi.dy = static_cast<LONG>(y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1));
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | flags;
    SendInput(1, &input, sizeof input);
}

// Runs `script` on a second thread while the UI thread pumps and idles (a knob's drag loop
// runs inside one idle call, polling the buttons and the pointer).
void whileIdling(testhost::Instance& fx, const std::function<void()>& script) {
    std::atomic<bool> done{false};
    std::thread input([&] {
        script();
        done.store(true);
    });
    while (!done.load()) {
        pumpMessages();
        fx.editIdle();
        std::this_thread::sleep_for(5ms);
    }
    input.join();
}

TEST_F(GdiEditor, WindowShowsTheHeadlessPanel) {
    Loaded live;
    ASSERT_EQ(live->editOpen(parent), 1);
    EXPECT_EQ(live.access().isHeadless(live.effect()), 0);
    ASSERT_NE(editorWindow(parent), nullptr);
    live->setParameter(7, 0.3f);
    idleFor(*live, 300ms);
    const std::vector<std::uint32_t> shown = capture(editorWindow(parent));
    const std::vector<std::uint32_t> expected = headlessPixels(0.3f);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) differing += shown[i] != expected[i];
    EXPECT_EQ(differing, 0u);
    // Covered and uncovered, the window repaints itself from what it last showed.
    InvalidateRect(editorWindow(parent), nullptr, FALSE);
    pumpMessages();
    EXPECT_EQ(capture(editorWindow(parent)), expected);
    live->editClose();
}

TEST_F(GdiEditor, SendInputDragMovesTheKnobInsideAGesture) {
    Loaded live;
    ASSERT_EQ(live->editOpen(parent), 1);
    live->setParameter(kKnobParameter, 0.0f);
    idleFor(*live, 200ms);
    live.host().calls().clear();
    const int x = kParentX + kKnobX, y = kParentY + kKnobY;
    whileIdling(*live, [&] {
        const auto step = [](auto action) {
            action();
            std::this_thread::sleep_for(30ms);
        };
        step([&] { sendPointer(x, y, 0); });
        step([&] { sendPointer(x, y, MOUSEEVENTF_LEFTDOWN); });
        for (int i = 1; i <= 10; ++i) step([&] { sendPointer(x, y - 10 * i, 0); });
        step([&] { sendPointer(x, y - 100, MOUSEEVENTF_LEFTUP); });
    });
    idleFor(*live, 100ms);
    EXPECT_NEAR(live->getParameter(kKnobParameter), 0.5f, 1e-5f);
    const auto events = live.events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), (testhost::HostEvent{testhost::HostEventKind::beginEdit, kKnobParameter, 0.0f}));
    EXPECT_EQ(events.back(), (testhost::HostEvent{testhost::HostEventKind::endEdit, kKnobParameter, 0.0f}));
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, testhost::HostEventKind::automate) << i;
        EXPECT_EQ(events[i].index, kKnobParameter) << i;
    }
    EXPECT_GT(live.host().calls().count(vst::audioMasterIdle), 0);
    live->editClose();
}

constexpr vst::VstInt32 kHostScaleIndex = 0x50726553;  // 'PreS'
constexpr vst::VstIntPtr kHostScaleValue = 0x41654373;  // 'AeCs'

// What the headless panel's window shows at `zoom`.
std::vector<std::uint32_t> headlessWindow(int zoom) {
    Loaded headless;
    headless.access().setZoom(headless.effect(), zoom);
    headless.openHeadless();
    const std::uint32_t* shown = headless.access().windowPixels(headless.effect());
    std::vector<std::uint32_t> out(shown, shown + static_cast<std::size_t>(kWidth * zoom) * kHeight * zoom);
    for (auto& p : out) p &= 0xFFFFFF;
    headless->editClose();
    return out;
}

struct ZoomedOutcome {
    float dragged;
    std::vector<testhost::HostEvent> dragEvents;
    float reset;
    std::vector<testhost::HostEvent> resetEvents;
};

class ZoomedGdiEditor : public GdiEditor {
protected:
    // At the zoom the host's factor asks for, into a parent at the screen's left edge: the
    // window's size and image, a SendInput drag of 100 panel pixels right on the large knob and a
    // Ctrl-click posted to the last window pixel of its press point's block.
    static ZoomedOutcome gestures(float hostFactor, int zoom, HWND parentWindow);
};

ZoomedOutcome ZoomedGdiEditor::gestures(float hostFactor, int zoom, HWND parentWindow) {
    Loaded live;
    EXPECT_EQ(live->dispatch(vst::effVendorSpecific, kHostScaleIndex, kHostScaleValue, nullptr, hostFactor), 1);
    EXPECT_EQ(live->editOpen(parentWindow), 1);
    EXPECT_EQ(live.access().zoom(live.effect()), zoom);
    HWND child = GetWindow(parentWindow, GW_CHILD);
    RECT client{};
    GetClientRect(child, &client);
    EXPECT_EQ(client.right - client.left, kWidth * zoom);
    EXPECT_EQ(client.bottom - client.top, kHeight * zoom);
    // The host never read the size before the open: it is told.
    if (zoom != 1) {
        EXPECT_EQ(live.host().windowSize(), (testhost::Host::WindowSize{kWidth * zoom, kHeight * zoom}));
    }
    const auto idle = [&](std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            pumpMessages();
            live->editIdle();
            std::this_thread::sleep_for(5ms);
        }
    };
    idle(300ms);
    EXPECT_EQ(capture(child, zoom), headlessWindow(zoom));
    live->setParameter(kKnobParameter, 0.0f);
    idle(50ms);
    live.host().calls().clear();
    // In window pixels; the pointer's, on the screen, are the parent's offset on.
    const int x = kKnobX * zoom + zoom - 1, y = kKnobY * zoom + zoom - 1;
    RECT placed{};
    GetWindowRect(parentWindow, &placed);
    const int screenX = placed.left + x, screenY = placed.top + y;
    whileIdling(*live, [&] {
        const auto step = [](auto action) {
            action();
            std::this_thread::sleep_for(30ms);
        };
        // Wine keeps a button pressed that was last released outside all of its windows (as
        // a drag above the window does): a click on bare panel first.
        step([&] { sendPointer(placed.left + 250 * zoom, placed.top + 30 * zoom, 0); });
        step([&] { sendPointer(placed.left + 250 * zoom, placed.top + 30 * zoom, MOUSEEVENTF_LEFTDOWN); });
        step([&] { sendPointer(placed.left + 250 * zoom, placed.top + 30 * zoom, MOUSEEVENTF_LEFTUP); });
        step([&] { sendPointer(screenX, screenY, 0); });
        step([&] { sendPointer(screenX, screenY, MOUSEEVENTF_LEFTDOWN); });
        // Rightwards, so the release is over the window too.
        for (int i = 1; i <= 10; ++i) step([&] { sendPointer(screenX + 10 * zoom * i, screenY, 0); });
        step([&] { sendPointer(screenX + 100 * zoom, screenY, MOUSEEVENTF_LEFTUP); });
    });
    idle(100ms);
    ZoomedOutcome out{live->getParameter(kKnobParameter), live.events(), 0.0f, {}};
    live->setParameter(kKnobParameter, 0.9f);
    idle(20ms);
    live.host().calls().clear();
    PostMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(x, y));
    idle(50ms);
    out.reset = live->getParameter(kKnobParameter);
    out.resetEvents = live.events();
    live->editClose();
    return out;
}

// The press as the window receives it, Ctrl in its key flags. (Under Wine without a window
// manager, keys sent with SendInput never reach the key state, so the message is posted.)
TEST_F(GdiEditor, CtrlClickResetsTheKnob) {
    Loaded live;
    ASSERT_EQ(live->editOpen(parent), 1);
    live->setParameter(kKnobParameter, 0.9f);
    idleFor(*live, 200ms);
    live.host().calls().clear();
    using testhost::HostEvent;
    using testhost::HostEventKind;
    const struct {
        WPARAM keys;
        float after;
        std::vector<HostEvent> events;
    } cases[] = {
        // Without Ctrl the press starts a gesture that ends at once (the button is up).
        {MK_LBUTTON, 0.9f, {{HostEventKind::beginEdit, kKnobParameter, 0.0f}, {HostEventKind::endEdit, kKnobParameter, 0.0f}}},
        {MK_LBUTTON | MK_CONTROL, 0.5f, {{HostEventKind::automate, kKnobParameter, 0.5f}}},
    };
    for (const auto& c : cases) {
        live->setParameter(kKnobParameter, 0.9f);
        idleFor(*live, 20ms);
        live.host().calls().clear();
        PostMessageW(editorWindow(parent), WM_LBUTTONDOWN, c.keys, MAKELPARAM(kKnobX, kKnobY));
        idleFor(*live, 50ms);
        EXPECT_EQ(live->getParameter(kKnobParameter), c.after) << c.keys;
        EXPECT_EQ(live.events(), c.events) << c.keys;
    }
    live->editClose();
}

// Wheel turns as the window receives them (screen coordinates, 120 per notch) move the knob
// under the pointer by a tenth per notch, after the next idle.
TEST_F(GdiEditor, WheelTurnsTheKnobUnderThePointer) {
    Loaded live;
    ASSERT_EQ(live->editOpen(parent), 1);
    live->setParameter(kKnobParameter, 0.5f);
    idleFor(*live, 50ms);
    const LPARAM at = MAKELPARAM(kParentX + kKnobX, kParentY + kKnobY);
    const struct {
        short delta;
        float after;
    } turns[] = {{WHEEL_DELTA, 0.6f}, {-2 * WHEEL_DELTA, 0.4f}};
    for (const auto& turn : turns) {
        PostMessageW(editorWindow(parent), WM_MOUSEWHEEL, MAKEWPARAM(0, turn.delta), at);
        idleFor(*live, 30ms);
        EXPECT_NEAR(live->getParameter(kKnobParameter), turn.after, 1e-6f) << turn.delta;
    }
    live->editClose();
}

// The 1x figures are those of the tests above: 100 panel pixels from 0 (up there, right here:
// the drag counts both alike) reach 0.5, a Ctrl-click from 0.9 sends 0.5 once.
TEST_F(ZoomedGdiEditor, AtTwoTheWindowIsZoomedAndGesturesMoveWhatTheyMoveAtOne) {
    // The 1024 x 768 screen's whole width; room above the knob for the drag.
    HWND small = parent;
    parent = makeParent(0, 150, kWidth * 2, kHeight * 2);
    DestroyWindow(small);
    ASSERT_NE(parent, nullptr);
    // Bad factors fall back to the screen's 96 dpi: a window at 1x.
    for (float bad : {0.0f, -2.0f, 100.0f, std::numeric_limits<float>::quiet_NaN()}) {
        Loaded fallback;
        fallback->dispatch(vst::effVendorSpecific, kHostScaleIndex, kHostScaleValue, nullptr, bad);
        ASSERT_EQ(fallback->editOpen(parent), 1);
        EXPECT_EQ(fallback.access().zoom(fallback.effect()), 1) << bad;
        EXPECT_EQ(fallback.access().isHeadless(fallback.effect()), 0) << bad;
        RECT client{};
        GetClientRect(editorWindow(parent), &client);
        EXPECT_EQ(client.right, kWidth) << bad;
        fallback->editClose();
    }
    const ZoomedOutcome two = gestures(2.0f, 2, parent);
    EXPECT_NEAR(two.dragged, 0.5f, 1e-5f);
    ASSERT_GE(two.dragEvents.size(), 3u);
    EXPECT_EQ(two.dragEvents.front(), (testhost::HostEvent{testhost::HostEventKind::beginEdit, kKnobParameter, 0.0f}));
    EXPECT_EQ(two.dragEvents.back(), (testhost::HostEvent{testhost::HostEventKind::endEdit, kKnobParameter, 0.0f}));
    for (const auto& e : two.dragEvents) EXPECT_EQ(e.index, kKnobParameter);
    EXPECT_EQ(two.reset, 0.5f);
    EXPECT_EQ(two.resetEvents, (std::vector<testhost::HostEvent>{{testhost::HostEventKind::automate, kKnobParameter, 0.5f}}));
}

// Wine answers 0 from GetGuiResources, so the module's own count of what its windows hold is
// read instead; the class must also be gone once the last editor closed.
TEST_F(GdiEditor, OpenAndCloseLeaveNothingBehind) {
    Loaded live;
    ASSERT_EQ(live.access().systemObjects(), 0);
    wchar_t className[64] = {};
    HINSTANCE moduleInstance = nullptr;
    for (int cycle = 0; cycle < 100; ++cycle) {
        ASSERT_EQ(live->editOpen(parent), 1) << cycle;
        pumpMessages();
        live->editIdle();
        HWND child = editorWindow(parent);
        ASSERT_NE(child, nullptr) << cycle;
        // The class, the window, a memory context and its bitmap.
        ASSERT_EQ(live.access().systemObjects(), 4) << cycle;
        if (cycle == 0) {
            GetClassNameW(child, className, 64);
            moduleInstance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(child, GWLP_HINSTANCE));
        }
        live->editClose();
        ASSERT_EQ(live.access().systemObjects(), 0) << cycle;
        ASSERT_EQ(editorWindow(parent), nullptr) << cycle;
    }
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    EXPECT_NE(std::wstring(className).find(L"KravnikII"), std::wstring::npos);
    EXPECT_FALSE(GetClassInfoExW(moduleInstance, className, &info));
    EXPECT_EQ(live.access().pixels(live.effect()), nullptr);
}

// Two copies of the module in one host (another build, or the same file from two folders):
// each registers a class of its own, and closing one leaves the other's window working.
TEST_F(GdiEditor, TwoCopiesOfTheModuleKeepTheirOwnClasses) {
    wchar_t folder[MAX_PATH];
    wchar_t copyPath[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    ASSERT_NE(GetTempFileNameW(folder, L"krv", 0, copyPath), 0u);
    std::wstring copy = copyPath;
    copy += L".dll";
    const std::string original = moduletest::module().path();
    ASSERT_TRUE(CopyFileW(std::wstring(original.begin(), original.end()).c_str(), copy.c_str(), FALSE));
    {
        std::string error;
        const std::string copyName(copy.begin(), copy.end());
        auto second = testhost::Module::load(copyName, error);
        ASSERT_NE(second, nullptr) << error;
        testhost::Host secondHost;
        auto other = testhost::Instance::create(*second, secondHost, error);
        ASSERT_NE(other, nullptr) << error;
        HWND otherParent = makeParent(kParentX + 20, kParentY + 20);
        Loaded live;
        ASSERT_EQ(live->editOpen(parent), 1);
        ASSERT_EQ(other->editOpen(otherParent), 1);
        wchar_t first[64] = {}, seconds[64] = {};
        GetClassNameW(editorWindow(parent), first, 64);
        GetClassNameW(editorWindow(otherParent), seconds, 64);
        EXPECT_NE(std::wstring(first), std::wstring(seconds));
        live->editClose();
        pumpMessages();
        other->editIdle();
        EXPECT_TRUE(IsWindow(editorWindow(otherParent)));
        other->editClose();
        other.reset();
        DestroyWindow(otherParent);
    }
    DeleteFileW(copy.c_str());
    DeleteFileW(copyPath);
}

TEST_F(GdiEditor, SecondOpenClosesTheFirst) {
    Loaded live;
    ASSERT_EQ(live->editOpen(parent), 1);
    ASSERT_EQ(live->editOpen(parent), 1);
    EXPECT_EQ(live.access().systemObjects(), 4);
    int children = 0;
    for (HWND w = editorWindow(parent); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) ++children;
    EXPECT_EQ(children, 1);
    live->editClose();
    EXPECT_EQ(live.access().systemObjects(), 0);
}

TEST_F(GdiEditor, ParentThatIsNoWindowOpensHeadless) {
    Loaded live;
    for (std::uintptr_t bogus : {std::uintptr_t{0x12345}, std::uintptr_t{0xDEADBEEF}}) {
        ASSERT_EQ(live->editOpen(reinterpret_cast<void*>(bogus)), 1);
        EXPECT_EQ(live.access().isHeadless(live.effect()), 1);
        live->editIdle();
        EXPECT_NE(live.access().pixels(live.effect()), nullptr);
        live->editClose();
    }
    EXPECT_EQ(live.access().systemObjects(), 0);
}

// A host that destroys its window before closing the editor must survive the close.
TEST_F(GdiEditor, ParentDestroyedFirstDoesNotKillTheHost) {
    Loaded live;
    ASSERT_EQ(live->editOpen(parent), 1);
    idleFor(*live, 50ms);
    DestroyWindow(parent);
    parent = nullptr;
    live->editIdle();
    live->editClose();
    EXPECT_EQ(live.access().pixels(live.effect()), nullptr);
    EXPECT_EQ(live.access().systemObjects(), 0);
}

}  // namespace
