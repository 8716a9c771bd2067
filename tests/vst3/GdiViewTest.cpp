// The editor's view on Windows (run under Wine in a virtual X server): embedded in the host's
// HWND at the panel's size, idled by a timer of its own window as the host's message loop
// delivers it (each idle reports values the effect moved itself to the host), the timer gone
// once the view is removed; a handle that is no window is refused.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <thread>

#include "Vst3Fixture.h"
#include "Win32Window.h"

using namespace vst3test;
using namespace std::chrono_literals;

namespace {

struct ViewReleaser {
    void operator()(vst3::IPlugView* view) const { view->release(); }
};

class Vst3GdiView : public ::testing::Test {
protected:
    void SetUp() override {
        parent = win32test::openParent(100, 100, 512, 237);
        ASSERT_NE(parent, nullptr);
        plugin = newPlugin(true, 64);
        view.reset(plugin->controller()->createView("editor"));
        ASSERT_NE(view, nullptr);
        view->setFrame(&frame);
    }
    void TearDown() override {
        if (view != nullptr) view->removed();
        view.reset();
        plugin.reset();
        if (parent != nullptr) DestroyWindow(parent);
        pump(10ms);
    }
    // The host's message loop for a while.
    static void pump(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            win32test::pumpMessages();
            std::this_thread::sleep_for(5ms);
        }
    }
    // A program change inside process: the effect moves its values itself.
    void changeProgram(int program) {
        vst3host::ParameterChanges changes;
        changes.add(kProgramId, 0, programValue(program));
        moduletest::Stereo io(64);
        ASSERT_EQ(plugin->process(io.ptrs(), io.ptrs(), 64, &changes), vst3::kResultOk);
    }
    std::size_t restarts() const {
        std::size_t count = 0;
        for (const vst3host::Edit& edit : plugin->handler().edits) count += edit.kind == vst3host::Edit::Kind::restart;
        return count;
    }

    HWND parent = nullptr;
    std::unique_ptr<vst3host::Plugin> plugin;
    vst3host::PlugFrame frame;
    std::unique_ptr<vst3::IPlugView, ViewReleaser> view;
};

}  // namespace

TEST_F(Vst3GdiView, EmbedsThePanelAndIdlesFromATimerOfItsOwnWindow) {
    EXPECT_EQ(view->isPlatformTypeSupported(vst3::kPlatformTypeHWND), vst3::kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultFalse);
    ASSERT_EQ(view->attached(parent, vst3::kPlatformTypeHWND), vst3::kResultOk);
    EXPECT_NE(GetWindow(parent, GW_CHILD), nullptr);
    vst3::ViewRect size{};
    ASSERT_EQ(view->getSize(&size), vst3::kResultOk);
    EXPECT_GE(size.right, 512);
    EXPECT_TRUE(frame.timers.empty()) << "no host timer is needed on Windows";

    changeProgram(3);
    pump(300ms);
    EXPECT_EQ(restarts(), 1u);

    ASSERT_EQ(view->removed(), vst3::kResultOk);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
    changeProgram(1);
    pump(200ms);
    EXPECT_EQ(restarts(), 1u) << "the timer ran on after the view was removed";
}

TEST_F(Vst3GdiView, AHandleThatIsNoWindowIsRefused) {
    EXPECT_NE(view->attached(reinterpret_cast<void*>(std::uintptr_t{0x7FFF1234}), vst3::kPlatformTypeHWND),
              vst3::kResultOk);
    EXPECT_NE(view->attached(parent, vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
    EXPECT_EQ(view->attached(parent, vst3::kPlatformTypeHWND), vst3::kResultOk);
}
