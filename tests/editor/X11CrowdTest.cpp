// Forty editors open in one host process (run under xvfb-run, label xvfb): one more asked for
// on a parent that is no window, and every parent destroyed under its open editor. Errors on
// the editors' connections never end the host, whose error handler stays in place and sees
// its own connection's errors and none of the editors'.
// gtest first: Xlib defines macros (None, Bool) that clash with its names.
#include <gtest/gtest.h>

#include "EditorCrowd.h"
#include "LoadedModule.h"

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

TEST(X11Crowd, ErrorsOnEditorsConnectionsDoNotEndAHostWithoutAHandler) {
    expectCrowdToLeaveTheDefaultHandlerAlone(openEditor, idle, inWindow);
}

TEST(X11Crowd, TheHostsHandlerSeesItsOwnErrorsAndNoneOfTheEditors) {
    expectCrowdToLeaveTheHostsHandlerItsOwnErrors(openEditor, idle, inWindow);
}

}  // namespace
