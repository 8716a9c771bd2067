#include "AEffGUIEditor.h"

#include "AudioEffectX.h"
#include "CFrame.h"
#include "HeadlessBackend.h"

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect, int width, int height) : AEffEditor(effect) {
    rect.right = static_cast<std::int16_t>(width);
    rect.bottom = static_cast<std::int16_t>(height);
}

AEffGUIEditor::~AEffGUIEditor() {
    if (backend != nullptr) backend->close();
}

bool AEffGUIEditor::getRect(vst::ERect** out) {
    *out = &rect;
    return true;
}

bool AEffGUIEditor::open(void* parent) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (parent != nullptr && !headlessWanted) {
        backend = makeSystemBackend();
        if (!backend->open(parent, width, height)) backend.reset();
    }
    if (backend == nullptr) {
        backend = std::make_unique<HeadlessBackend>();
        backend->open(parent, width, height);
    }
    systemWindow = parent;
    postUpdate();
    return true;
}

void AEffGUIEditor::close() {
    if (backend != nullptr) backend->close();
    backend.reset();
    systemWindow = nullptr;
}

void AEffGUIEditor::idle() {
    if (frame == nullptr || backend == nullptr) return;
    backend->pumpEvents(*frame);
    update();
}

void AEffGUIEditor::update() {
    if (frame == nullptr) return;
    if (updateFlag.exchange(false, std::memory_order_acquire)) takeRecordedChanges();
    frame->redrawDirty();
    frame->present();
}

void AEffGUIEditor::doIdleStuff() {
    update();
    if (auto* fx = dynamic_cast<AudioEffectX*>(effect)) fx->masterIdle();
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
    frame->onWheel(backend->pollLocation(), distance);
    return true;
}

void AEffGUIEditor::beginEdit(vst::VstInt32 index) {
    if (auto* fx = dynamic_cast<AudioEffectX*>(effect)) fx->beginEdit(index);
}

void AEffGUIEditor::endEdit(vst::VstInt32 index) {
    if (auto* fx = dynamic_cast<AudioEffectX*>(effect)) fx->endEdit(index);
}

HeadlessBackend* AEffGUIEditor::getHeadless() const {
    return dynamic_cast<HeadlessBackend*>(backend.get());
}
