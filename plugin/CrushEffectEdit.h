// The object the entry point creates: the effect together with its editor panel, to which it
// passes every parameter change and lamp state.
#pragma once

#include "CrushEffect.h"

class CrushEditor;

class CrushEffectEdit : public CrushEffect {
public:
    explicit CrushEffectEdit(vst::audioMasterCallback hostCallback);
    ~CrushEffectEdit() override;

    void setParameter(vst::VstInt32 index, float value) override;
    void setLfoLamp(vst::VstInt32 lfo, float value) override;
    // Answers the editor's test access table (KravnikTestAccess.h) for its magic index, and
    // takes a host's scale factor for the editor ('PreS', 'AeCs', the factor in `opt`).
    vst::VstIntPtr vendorSpecific(vst::VstInt32 index, vst::VstIntPtr value, void* ptr,
                                  float opt) override;

    bool editorFailed = false;

private:
    // The editor as the panel it is; the base owns and deletes it.
    CrushEditor* panel = nullptr;
};
