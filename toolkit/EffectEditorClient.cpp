/*
 * Forwards an editor's requests to its VST 2 effect. Values and programs need only the base effect
 * class, while edits, gestures, resizing and idling go through the extended one and are silently
 * dropped when the effect is not of that class.
 */
#include "EffectEditorClient.h"

#include "AudioEffectX.h"

namespace {

// The cast gives null for a null effect too, so callers need one check.
AudioEffectX* extended(AudioEffect* effect) { return dynamic_cast<AudioEffectX*>(effect); }

}  // namespace

float EffectEditorClient::parameterValue(std::int32_t index) {
    return effect != nullptr ? effect->getParameter(index) : 0.0f;
}

void EffectEditorClient::showAllValues() {
    if (effect != nullptr) effect->setProgram(effect->getProgram());
}

void EffectEditorClient::userEdit(std::int32_t index, float value) {
    if (auto* fx = extended(effect)) fx->setParameterAutomated(index, value);
}

void EffectEditorClient::beginEdit(std::int32_t index) {
    if (auto* fx = extended(effect)) fx->beginEdit(index);
}

void EffectEditorClient::endEdit(std::int32_t index) {
    if (auto* fx = extended(effect)) fx->endEdit(index);
}

void EffectEditorClient::resizeWindow(int width, int height) {
    if (auto* fx = extended(effect)) fx->sizeWindow(width, height);
}

void EffectEditorClient::hostIdle() {
    if (auto* fx = extended(effect)) fx->masterIdle();
}
