// Forty editors open in one host process (run under xvfb-run, label xvfb): one more asked for
// on a parent that is no window, and every parent destroyed under its open editor. Errors on
// the editors' connections never end the host, whose error handler stays in place and sees
// its own connection's errors and none of the editors'.
// gtest first: Xlib defines macros (None, Bool) that clash with its names.
#include <gtest/gtest.h>

#include "EditorCrowd.h"
#include "LoadedModule.h"

#include <cstdlib>
#include <memory>

namespace {

using namespace moduletest;

std::unique_ptr<Plugin> openEditor(Window parent) {
    auto editor = std::make_unique<Plugin>();
    if ((*editor)->editOpen(reinterpret_cast<void*>(parent)) != 1) return nullptr;
    return editor;
}

void idle(Plugin& editor) { editor->editIdle(); }

// Not the panel drawn without a window, where the parent could not take one.
bool inWindow(Plugin& editor) { return editor.access().isHeadless(editor.effect()) == 0; }

// Xlib's default handler, as a host that sets none has it, ends the process on any error
// that reaches it; the crowd runs in a process of its own.
TEST(X11Crowd, ErrorsOnEditorsConnectionsDoNotEndAHostWithoutAHandler) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            XSetErrorHandler(nullptr);
            HostWindows windows;
            const int shown = openCrowdAndDestroyParents(windows, openEditor, idle, inWindow);
            std::exit(shown == kCrowd ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

TEST(X11Crowd, TheHostsHandlerSeesItsOwnErrorsAndNoneOfTheEditors) {
    CountingHandler::errors = 0;
    const XErrorHandler previous = XSetErrorHandler(CountingHandler::count);
    {
        HostWindows windows;
        EXPECT_EQ(openCrowdAndDestroyParents(windows, openEditor, idle, inWindow), kCrowd);
        EXPECT_EQ(CountingHandler::errors, 0);
        XDestroyWindow(windows.display, windows.gone);  // an error of the host's own
        XSync(windows.display, False);
        EXPECT_EQ(CountingHandler::errors, 1);
    }
    EXPECT_EQ(XSetErrorHandler(previous), &CountingHandler::count);
}

}  // namespace
