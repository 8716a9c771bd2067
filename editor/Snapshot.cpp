#include "Snapshot.h"

#include "AEffGUIEditor.h"
#include "CFrame.h"
#include "HeadlessBackend.h"
#include "PixelZoom.h"

#include <algorithm>

namespace {

// The zoom at which the panel is width x height; 0 for no zoom there is.
int zoomOfSize(const AEffGUIEditor& editor, int width, int height) {
    const CRect panel = editor.panelSize();
    for (int zoom = 1; zoom <= zoom::kMaxZoom; ++zoom) {
        if (width == panel.width() * zoom && height == panel.height() * zoom) return zoom;
    }
    return 0;
}

void copyOut(const PixelBuffer& pixels, std::uint32_t* out) {
    std::copy_n(pixels.data(), static_cast<std::size_t>(pixels.width()) * pixels.height(), out);
}

bool copyOpenPanel(AEffGUIEditor& editor, std::uint32_t* out, int zoom) {
    editor.idle();
    const CFrame* frame = editor.getFrame();
    if (frame == nullptr) return false;
    PixelBuffer zoomedPanel(frame->pixels().width() * zoom, frame->pixels().height() * zoom);
    zoomArea(zoomedPanel, frame->pixels(), frame->pixels().bounds(), zoom);
    copyOut(zoomedPanel, out);
    return true;
}

bool copyHeadlessWindow(AEffGUIEditor& editor, std::uint32_t* out, int zoom) {
    editor.openHeadless(zoom);
    editor.idle();
    const HeadlessBackend* window = editor.getHeadless();
    const bool copied = window != nullptr && editor.getFrame() != nullptr;
    if (copied) copyOut(window->shown(), out);
    editor.close();
    return copied;
}

}  // namespace

bool copyPanelSnapshot(AEffGUIEditor& editor, std::uint32_t* out, int width, int height) {
    const int zoom = zoomOfSize(editor, width, height);
    if (out == nullptr || zoom == 0) return false;
    return editor.isOpen() ? copyOpenPanel(editor, out, zoom) : copyHeadlessWindow(editor, out, zoom);
}
