/*
 * Runs a panel's window through its life: getRect answers the size, open picks a backend and a
 * zoom and may have the host resize, idle delivers events and redraws, and close drops the
 * backend. Whether `backend` is set is what tells open from closed. Other threads reach the UI
 * thread through `updateFlag`, which update consumes, and through `hostScale`, which is read when
 * a zoom is chosen.
 */
#include "AEffGUIEditor.h"

#include "CFrame.h"
#include "HeadlessBackend.h"

#include <cstdlib>

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect, int width, int height)
    : AEffGUIEditor(effect, nullptr, width, height) {}

AEffGUIEditor::AEffGUIEditor(EditorClient& client, int width, int height)
    : AEffGUIEditor(nullptr, &client, width, height) {}

// `effectClient` is declared before `client`, so it already exists when the reference binds to it.
// Both window sizes start at zoom 1, so an open at zoom 1 asks for no resize even if getRect was
// never called.
AEffGUIEditor::AEffGUIEditor(AudioEffect* effect, EditorClient* other, int width, int height)
    : AEffEditor(effect), effectClient(effect), client(other != nullptr ? *other : effectClient) {
    rect.right = static_cast<std::int16_t>(width);
    rect.bottom = static_cast<std::int16_t>(height);
    windowRect = rect;
    reported = rect;
}

AEffGUIEditor::~AEffGUIEditor() {
    if (backend != nullptr) backend->close();
}

bool AEffGUIEditor::getRect(vst::ERect** out) {
    if (backend == nullptr) {
        // A host may size its window from this before it opens the editor: answer what the
        // open would choose now, for a window inside a parent.
        const std::unique_ptr<WindowBackend> probe = windowFor(true);
        setWindowRect(chooseZoom(*probe, nullptr));
    }
    reported = windowRect;
    *out = &windowRect;
    return true;
}

std::unique_ptr<WindowBackend> AEffGUIEditor::windowFor(bool inParent) const {
    if (inParent && !headlessWanted) return makeSystemBackend();
    return std::make_unique<HeadlessBackend>();
}

int AEffGUIEditor::chooseZoom(WindowBackend& window, void* parent) const {
    if (forcedZoom != 0) return forcedZoom;
    return zoom::chooseZoom(std::getenv(zoom::kOverrideVariable), hostScale.load(std::memory_order_relaxed),
                            [&window, parent] { return window.densityZoom(parent); });
}

// Multiplies the far corner only, which relies on the panel starting at 0,0: a 400 x 300 panel at
// zoom 2 gives 800 x 600. The products must fit 16 bits.
void AEffGUIEditor::setWindowRect(int zoom) {
    windowRect.right = static_cast<std::int16_t>(rect.right * zoom);
    windowRect.bottom = static_cast<std::int16_t>(rect.bottom * zoom);
}

bool AEffGUIEditor::open(void* parent) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    backend = windowFor(parent != nullptr);
    const int zoom = chooseZoom(*backend, parent);
    if (!backend->open(parent, width, height, zoom)) {
        // The fallback keeps the zoom already chosen, so the rectangle set below fits either
        // backend.
        backend = std::make_unique<HeadlessBackend>();
        backend->open(parent, width, height, zoom);
    }
    setWindowRect(zoom);
    systemWindow = parent;
    // The host's window must have our window's size before open returns.
    const bool resized = windowRect.right != reported.right || windowRect.bottom != reported.bottom;
    if (resized && getHeadless() == nullptr) {
        // Recorded before the call, so `reported` already matches if the host reenters the editor
        // while resizing.
        reported = windowRect;
        client.resizeWindow(windowRect.right, windowRect.bottom);
    }
    postUpdate();
    return true;
}

// Both hooks are overridden only while open runs, then restored, so later opens choose as before.
// A zoom out of range becomes 0 in setZoom and is chosen normally.
bool AEffGUIEditor::openHeadless(int zoom) {
    const bool headless = headlessWanted;
    const int forced = forcedZoom;
    headlessWanted = true;
    setZoom(zoom);
    const bool opened = open(nullptr);
    headlessWanted = headless;
    forcedZoom = forced;
    return opened;
}

void AEffGUIEditor::close() {
    if (backend != nullptr) backend->close();
    backend.reset();
    systemWindow = nullptr;
}

void AEffGUIEditor::idle() {
    if (frame == nullptr || backend == nullptr) return;
    // Events go first, so what they change is drawn in the same pass.
    backend->pumpEvents(*frame);
    update();
}

void AEffGUIEditor::update() {
    if (frame == nullptr) return;
    // The flag is cleared before the changes are taken: one posted meanwhile sets it again and is
    // picked up by the next update. Acquire pairs with the release in postUpdate.
    if (updateFlag.exchange(false, std::memory_order_acquire)) takeRecordedChanges();
    frame->redrawDirty();
    frame->present();
}

void AEffGUIEditor::doIdleStuff() {
    update();
    client.hostIdle();
    if (backend != nullptr) backend->pause();
}

vst::VstInt32 AEffGUIEditor::onKeyDown(VstKeyCode& key) {
    return frame != nullptr ? frame->onKeyDown(key) : -1;
}

vst::VstInt32 AEffGUIEditor::onKeyUp(VstKeyCode& key) {
    return frame != nullptr ? frame->onKeyUp(key) : -1;
}

bool AEffGUIEditor::setKnobMode(vst::VstInt32 mode) {
    currentKnobMode = mode;
    return true;
}

bool AEffGUIEditor::onWheel(float distance) {
    if (frame == nullptr || backend == nullptr) return false;
    // True means the frame got the movement, not that a view used it.
    frame->onWheel(backend->pollLocation(), distance);
    return true;
}

void AEffGUIEditor::beginEdit(vst::VstInt32 index) {
    client.beginEdit(index);
}

void AEffGUIEditor::endEdit(vst::VstInt32 index) {
    client.endEdit(index);
}

HeadlessBackend* AEffGUIEditor::getHeadless() const {
    return dynamic_cast<HeadlessBackend*>(backend.get());
}
