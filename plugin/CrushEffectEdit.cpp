/*
 * Joins the effect to its editor panel: a parameter change goes to the base first and then to the
 * panel, a lamp state to the panel alone. Without a panel, parameter changes still reach the base.
 * Vendor calls are matched on index and value together, and the rest fall through to the base.
 */
#include "CrushEffectEdit.h"

#include "CrushEditor.h"
#include "TestAccess.h"
#include "ZoomChoice.h"

#include <new>

CrushEffectEdit::CrushEffectEdit(vst::audioMasterCallback hostCallback)
    : CrushEffect(hostCallback) {
    panel = new (std::nothrow) CrushEditor(this);
    // A failed allocation leaves the panel null; createEffect reads this flag, deletes the object
    // and returns null to the host.
    editorFailed = panel == nullptr;
    setEditor(panel);
}

CrushEffectEdit::~CrushEffectEdit() = default;

void CrushEffectEdit::setParameter(vst::VstInt32 index, float value) {
    if (isParameterIndex(index)) CrushEffect::setParameter(index, value);
    if (panel == nullptr) return;
    // The panel sees every index, also the -1 of a drained note; it ignores what it lacks.
    panel->setParameter(index, value);
    panel->postUpdate();
}

void CrushEffectEdit::setLfoLamp(vst::VstInt32 lfo, float value) {
    if (panel != nullptr) panel->setLfoLamp(lfo, value);
}

vst::VstIntPtr CrushEffectEdit::vendorSpecific(vst::VstInt32 index, vst::VstIntPtr value, void* ptr,
                                               float opt) {
    if (index == KRAVNIK_TEST_ACCESS_MAGIC && value == KRAVNIK_TEST_ACCESS_VERSION) {
        return reinterpret_cast<vst::VstIntPtr>(kravnikTestAccess());
    }
    if (index == zoom::kHostScaleIndex && value == zoom::kHostScaleValue) {
        if (panel == nullptr) return 0;
        panel->setHostScale(opt);
        return 1;
    }
    return CrushEffect::vendorSpecific(index, value, ptr, opt);
}
