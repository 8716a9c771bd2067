/*
 * Opens a closed editor headless, lets idle bring the panel up to date, copies the frame's pixels
 * and restores the closed state.
 */
#include "Snapshot.h"

#include "AEffGUIEditor.h"
#include "CFrame.h"

#include <algorithm>

namespace {

bool copyFramePixels(const CFrame* frame, std::uint32_t* out, int width, int height) {
    if (frame == nullptr) return false;
    const PixelBuffer& pixels = frame->pixels();
    // The copy is one run of width * height pixels, so both dimensions must match exactly.
    if (pixels.width() != width || pixels.height() != height) return false;
    std::copy_n(pixels.data(), static_cast<std::size_t>(width) * height, out);
    return true;
}

}  // namespace

bool copyPanelSnapshot(AEffGUIEditor& editor, std::uint32_t* out, int width, int height) {
    if (out == nullptr) return false;
    const bool wasOpen = editor.isOpen();
    if (!wasOpen) {
        editor.setHeadless(true);
        editor.open(nullptr);
        // Cleared straight after opening, so the request does not carry over to the next open.
        editor.setHeadless(false);
    }
    editor.idle();
    const bool copied = copyFramePixels(editor.getFrame(), out, width, height);
    if (!wasOpen) editor.close();
    return copied;
}
