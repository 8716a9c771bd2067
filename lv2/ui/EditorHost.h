// What the panel sees as its effect inside the LV2 UI: an AudioEffectX that holds the
// parameter values the host last reported and turns the panel's automation calls into LV2:
// setParameterAutomated into the write function (float protocol, port = parameter), beginEdit
// and endEdit into ui:touch where the host offers it. It owns the panel, as an effect does.
// Host UI thread only: the host calls instantiate, port_event, idle and cleanup there.
#pragma once

#include <cstdint>

#include <lv2/ui/ui.h>

#include "AudioEffectX.h"
#include "ParameterTable.h"

class CrushEditor;

class EditorHost final : public AudioEffectX {
public:
    EditorHost(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch);

    CrushEditor* panel() const { return editorPanel; }

    // A value from the host (port_event): shown on the panel, not written back.
    void hostValue(std::int32_t index, float value);

    void setParameter(vst::VstInt32 index, float value) override;
    float getParameter(vst::VstInt32 index) override;
    // The panel reselects the current program when it opens; that re-sends the held values.
    void setProgram(vst::VstInt32 program) override;
    vst::VstInt32 getProgram() override { return 0; }

private:
    static vst::VstIntPtr answerPanel(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index,
                                      vst::VstIntPtr value, void* ptr, float opt);
    void write(std::int32_t index, float value);
    void touch(std::int32_t index, bool grabbed);

    LV2UI_Write_Function writeFunction;
    LV2UI_Controller controller;
    const LV2UI_Touch* touchFeature;
    CrushEditor* editorPanel = nullptr;
    float values[kNumParams] = {};
};
