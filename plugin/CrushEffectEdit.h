// The object the entry point creates: the effect together with its editor panel, to which it
// passes every parameter change and lamp state.
#pragma once

#include "CrushEffect.h"

class CrushEffectEdit : public CrushEffect {
public:
    explicit CrushEffectEdit(vst::audioMasterCallback hostCallback);
    ~CrushEffectEdit() override;

    void setParameter(vst::VstInt32 index, float value) override;
    void setLfoLamp(vst::VstInt32 lfo, float value) override;

    bool editorFailed = false;
};
