// The gui on Windows (run under Wine in a virtual X server): embedded in a parent HWND it shows
// what the VST 2 module's headless panel shows, redraws from a timer of its own window that the
// host's message loop delivers (no host timer, no thread), follows the host's values, and
// refuses parents that are not windows.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <thread>
#include <vector>

#include "ClapFixture.h"
#include "GdiCapture.h"

using namespace claptest;
using namespace std::chrono_literals;

namespace {

constexpr int kWidth = 512, kHeight = 237;

LRESULT CALLBACK parentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

// The host's message loop for a while: the panel's timer arrives through it.
void pumpFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    do {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        std::this_thread::sleep_for(5ms);
    } while (std::chrono::steady_clock::now() < end);
}

std::vector<std::uint32_t> capture(HWND window) { return captureWindow(window, kWidth, kHeight); }

// The VST 2 module's headless panel with parameter 7 at `resonance`.
std::vector<std::uint32_t> vst2Panel(float resonance) {
    moduletest::PanelReference reference;
    reference.set(7, resonance);
    return reference.pixels();
}

class Win32Gui : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = parentProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"KravnikClapTestParent";
        RegisterClassW(&windowClass);
        parent = CreateWindowExW(WS_EX_TOPMOST, L"KravnikClapTestParent", L"host", WS_POPUP | WS_VISIBLE, 100, 300,
                                 kWidth, kHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(parent, nullptr);
        gui = p->extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
        ASSERT_NE(gui, nullptr);
    }
    void TearDown() override {
        if (parent != nullptr) DestroyWindow(parent);
        pumpFor(10ms);
    }
    bool embed(HWND window) {
        clap_window_t w{CLAP_WINDOW_API_WIN32, {}};
        w.win32 = window;
        return gui->set_parent(p.raw(), &w);
    }

    Plugin p;
    const clap_plugin_gui_t* gui = nullptr;
    HWND parent = nullptr;
};

}  // namespace

TEST_F(Win32Gui, EmbedsAndRedrawsFromItsOwnTimer) {
    EXPECT_TRUE(gui->is_api_supported(p.raw(), CLAP_WINDOW_API_WIN32, false));
    EXPECT_FALSE(gui->is_api_supported(p.raw(), CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(gui->create(p.raw(), CLAP_WINDOW_API_WIN32, false));
    std::uint32_t w = 0, h = 0;
    ASSERT_TRUE(gui->get_size(p.raw(), &w, &h));
    EXPECT_EQ(w, std::uint32_t{kWidth});
    EXPECT_EQ(h, std::uint32_t{kHeight});
    ASSERT_TRUE(embed(parent));
    HWND panel = GetWindow(parent, GW_CHILD);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(p.host().timerCount(), 0u) << "no host timer on Windows";
    p->stopProcessing();
    p->inputEvents().paramValue(0, 7, 0.3);
    p->flush();
    p->inputEvents().clear();
    pumpFor(300ms);
    EXPECT_EQ(capture(panel), vst2Panel(0.3f));
    gui->destroy(p.raw());
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
    pumpFor(100ms);  // no timer of the destroyed panel may fire
}

TEST_F(Win32Gui, AParentThatIsNoWindowIsRefused) {
    ASSERT_TRUE(gui->create(p.raw(), CLAP_WINDOW_API_WIN32, false));
    EXPECT_FALSE(embed(reinterpret_cast<HWND>(0x12340)));
    EXPECT_FALSE(embed(nullptr));
    EXPECT_TRUE(embed(parent));
    gui->destroy(p.raw());
}
