#include "CrushEffectEdit.h"

CrushEffectEdit::CrushEffectEdit(vst::audioMasterCallback hostCallback)
    : CrushEffect(hostCallback) {}

CrushEffectEdit::~CrushEffectEdit() = default;

void CrushEffectEdit::setParameter(vst::VstInt32 index, float value) {
    if (isParameterIndex(index)) CrushEffect::setParameter(index, value);
    if (editor == nullptr) return;
    // The panel sees every index, also the -1 of a drained note; it ignores what it lacks.
    editor->postUpdate();
}

void CrushEffectEdit::setLfoLamp(vst::VstInt32, float) {}
