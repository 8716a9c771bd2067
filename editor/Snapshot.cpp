#include "Snapshot.h"

#include "AEffGUIEditor.h"
#include "CFrame.h"
#include "PngWriter.h"

bool writePanelSnapshot(AEffGUIEditor& editor, const char* path) {
    const bool wasOpen = editor.isOpen();
    if (!wasOpen) {
        editor.setHeadless(true);
        editor.open(nullptr);
        editor.setHeadless(false);
    }
    editor.idle();
    const bool written = editor.getFrame() != nullptr && writePng(editor.getFrame()->pixels(), path);
    if (!wasOpen) editor.close();
    return written;
}
