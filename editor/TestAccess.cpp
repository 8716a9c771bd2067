/*
 * Backs the C table with functions that each start from an opaque effect pointer and look up its
 * editor, frame or headless backend anew. Nothing is cached between calls, so opening or closing
 * the editor in between is noticed. When the lookup finds nothing, setters do nothing and queries
 * return a neutral value such as 0, null or -1.
 */
#include "TestAccess.h"

#include "AEffGUIEditor.h"
#include "AudioEffect.h"
#include "CFrame.h"
#include "HeadlessBackend.h"
#include "WindowBackend.h"
#include "Snapshot.h"

#include <vector>

namespace {

AEffGUIEditor* editorOf(void* effect) {
    // The pointer must be an AEffect whose object field holds an AudioEffect; the casts cannot
    // check that. Only the editor's type is tested, and an editor of another class gives null.
    if (effect == nullptr) return nullptr;
    auto* object = static_cast<AudioEffect*>(static_cast<vst::AEffect*>(effect)->object);
    return object != nullptr ? dynamic_cast<AEffGUIEditor*>(object->getEditor()) : nullptr;
}

CFrame* frameOf(void* effect) {
    AEffGUIEditor* editor = editorOf(effect);
    return editor != nullptr ? editor->getFrame() : nullptr;
}

void setHeadless(void* effect, int headless) {
    if (AEffGUIEditor* editor = editorOf(effect)) editor->setHeadless(headless != 0);
}

int isHeadless(void* effect) {
    AEffGUIEditor* editor = editorOf(effect);
    return editor != nullptr && editor->getHeadless() != nullptr ? 1 : 0;
}

int click(void* effect, int x, int y, int buttons, const KravnikMouseStep* steps, int count) {
    AEffGUIEditor* editor = editorOf(effect);
    HeadlessBackend* backend = editor != nullptr ? editor->getHeadless() : nullptr;
    if (backend == nullptr || editor->getFrame() == nullptr) return 0;
    std::vector<MouseState> script;
    // Null steps or a count of 0 leave the script empty, so the click is a press without a drag.
    for (int i = 0; steps != nullptr && i < count; ++i) {
        script.push_back({{steps[i].x, steps[i].y}, steps[i].buttons});
    }
    backend->click(*editor->getFrame(), {{x, y}, buttons}, script);
    return 1;
}

const std::uint32_t* pixels(void* effect) {
    CFrame* frame = frameOf(effect);
    // Hands out the buffer's address without copying, so the caller should read it before closing
    // the editor.
    return frame != nullptr ? frame->pixels().data() : nullptr;
}

int width(void* effect) {
    CFrame* frame = frameOf(effect);
    return frame != nullptr ? frame->pixels().width() : 0;
}

int height(void* effect) {
    CFrame* frame = frameOf(effect);
    return frame != nullptr ? frame->pixels().height() : 0;
}

long drawCount(void* effect) {
    CFrame* frame = frameOf(effect);
    // Tells a closed editor, -1, from an open one that has drawn nothing yet, 0.
    return frame != nullptr ? frame->drawCount() : -1;
}

// The parameters hide the functions pixels, width and height of this namespace within the body.
int snapshot(void* effect, std::uint32_t* pixels, int width, int height) {
    AEffGUIEditor* editor = editorOf(effect);
    // A null buffer or a size that does not match also ends as 0, through copyPanelSnapshot.
    return editor != nullptr && copyPanelSnapshot(*editor, pixels, width, height) ? 1 : 0;
}

void setZoom(void* effect, int zoom) {
    if (AEffGUIEditor* editor = editorOf(effect)) editor->setZoom(zoom);
}

int zoom(void* effect) {
    AEffGUIEditor* editor = editorOf(effect);
    return editor != nullptr ? editor->zoom() : 0;
}

const std::uint32_t* windowPixels(void* effect) {
    // An editor open in a real window has no headless backend, so it gives null here although
    // pixels() still answers.
    AEffGUIEditor* editor = editorOf(effect);
    HeadlessBackend* backend = editor != nullptr ? editor->getHeadless() : nullptr;
    return backend != nullptr ? backend->shown().data() : nullptr;
}

KravnikArea lastPresented(void* effect) {
    AEffGUIEditor* editor = editorOf(effect);
    HeadlessBackend* backend = editor != nullptr ? editor->getHeadless() : nullptr;
    // All four edges are 0, which is an empty area because right and bottom are exclusive.
    if (backend == nullptr) return {};
    const CRect area = backend->lastPresented();
    return {area.left, area.top, area.right, area.bottom};
}

// The entries are matched to the struct's fields by position alone. Several share a signature,
// such as width, height and zoom, so swapping two of them would still compile and give wrong
// answers.
const KravnikTestAccess table = {
    KRAVNIK_TEST_ACCESS_VERSION, setHeadless, isHeadless, click, pixels, width, height,
    drawCount, snapshot, setZoom, zoom, windowPixels, lastPresented, systemObjectsHeld,
};

}  // namespace

// The table has static storage, so the pointer stays valid for as long as the module is loaded and
// must not be freed.
const KravnikTestAccess* kravnikTestAccess() { return &table; }
