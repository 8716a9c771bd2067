// Forty LV2 UIs open in one host process (run under xvfb-run, label xvfb): one more asked for
// on a parent that is no window, and every parent destroyed under its open UI. Errors on the
// UIs' connections never end the host, whose error handler stays in place and sees its own
// connection's errors and none of the UIs'.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "UiHost.h"

#include "EditorCrowd.h"

namespace {

using namespace moduletest;
using lv2test::UiHost;

// No UI where the parent is no window: instantiate answers none.
std::unique_ptr<UiHost> openUi(Window parent) {
    auto ui = std::make_unique<UiHost>(parent);
    if (ui->handle == nullptr) return nullptr;
    return ui;
}

void idle(UiHost& ui) { ui.idle(); }

bool inWindow(UiHost& ui) { return ui.widget != nullptr; }

// Xlib's default handler, as a host that sets none has it, ends the process on any error
// that reaches it; the crowd runs in a process of its own.
TEST(UiCrowd, errors_on_the_uis_connections_do_not_end_a_host_without_a_handler) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            XSetErrorHandler(nullptr);
            HostWindows windows;
            const int shown = openCrowdAndDestroyParents(windows, openUi, idle, inWindow);
            std::exit(shown == kCrowd ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

TEST(UiCrowd, the_hosts_handler_sees_its_own_errors_and_none_of_the_uis) {
    CountingHandler::errors = 0;
    const XErrorHandler previous = XSetErrorHandler(CountingHandler::count);
    {
        HostWindows windows;
        EXPECT_EQ(openCrowdAndDestroyParents(windows, openUi, idle, inWindow), kCrowd);
        EXPECT_EQ(CountingHandler::errors, 0);
        XDestroyWindow(windows.display, windows.gone);  // an error of the host's own
        XSync(windows.display, False);
        EXPECT_EQ(CountingHandler::errors, 1);
    }
    EXPECT_EQ(XSetErrorHandler(previous), &CountingHandler::count);
}

}  // namespace
