// Forty LV2 UIs open in one host process (run under xvfb-run, label xvfb): one more asked for
// on a parent that is no window, and every parent destroyed under its open UI. Errors on the
// UIs' connections never end the host, whose error handler stays in place and sees its own
// connection's errors and none of the UIs'.
#include <gtest/gtest.h>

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

TEST(UiCrowd, errors_on_the_uis_connections_do_not_end_a_host_without_a_handler) {
    expectCrowdToLeaveTheDefaultHandlerAlone(openUi, idle, inWindow);
}

TEST(UiCrowd, the_hosts_handler_sees_its_own_errors_and_none_of_the_uis) {
    expectCrowdToLeaveTheHostsHandlerItsOwnErrors(openUi, idle, inWindow);
}

}  // namespace
