#include "EditorHost.h"

#include <bit>

#include "CrushEditor.h"
#include "Program.h"

namespace {

constexpr std::uint32_t kFloatProtocol = 0;

}  // namespace

EditorHost::EditorHost(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch)
    : AudioEffectX(answerPanel, 1, kNumParams), writeFunction(write), controller(controller), touchFeature(touch) {
    // The ports' defaults, until the host reports their values.
    for (std::int32_t i = 0; i < kNumParams; ++i) values[i] = factoryPrograms[0].values[i];
    editorPanel = new CrushEditor(this);
    setEditor(editorPanel);
}

void EditorHost::hostValue(std::int32_t index, float value) {
    if (!isParameterIndex(index)) return;
    // Hosts that echo the panel's own writes (Ardour) send back what is already shown.
    if (std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(values[index])) return;
    setParameter(index, value);
}

void EditorHost::setParameter(vst::VstInt32 index, float value) {
    if (!isParameterIndex(index)) return;
    values[index] = value;
    editorPanel->setParameter(index, value);
}

float EditorHost::getParameter(vst::VstInt32 index) { return isParameterIndex(index) ? values[index] : 0.0f; }

void EditorHost::setProgram(vst::VstInt32) {
    for (vst::VstInt32 i = 0; i < kNumParams; ++i) editorPanel->setParameter(i, values[i]);
}

void EditorHost::write(std::int32_t index, float value) {
    if (writeFunction != nullptr && isParameterIndex(index)) {
        writeFunction(controller, static_cast<std::uint32_t>(index), sizeof value, kFloatProtocol, &value);
    }
}

void EditorHost::touch(std::int32_t index, bool grabbed) {
    if (touchFeature != nullptr && touchFeature->touch != nullptr && isParameterIndex(index)) {
        touchFeature->touch(touchFeature->handle, static_cast<std::uint32_t>(index), grabbed);
    }
}

// Called by the panel on the host's UI thread: from setParameterAutomated after a control
// moved, from beginEdit and endEdit around a knob drag, and from the drag loop's idle.
vst::VstIntPtr EditorHost::answerPanel(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index,
                                       vst::VstIntPtr, void*, float opt) {
    if (effect == nullptr || effect->object == nullptr) return 0;
    auto* self = static_cast<EditorHost*>(static_cast<AudioEffect*>(effect->object));
    switch (opcode) {
        case vst::audioMasterAutomate:
            self->write(index, opt);
            return 1;
        case vst::audioMasterBeginEdit:
            self->touch(index, true);
            return 1;
        case vst::audioMasterEndEdit:
            self->touch(index, false);
            return 1;
        default:
            return 0;
    }
}
