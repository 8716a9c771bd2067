// The editor's client for a VST 2 effect: the effect's values, and the host reached through
// the effect's callbacks (automation, gestures, window size, idle), as a VST 2 editor has it.
#pragma once

#include "EditorClient.h"

class AudioEffect;

class EffectEditorClient final : public EditorClient {
public:
    explicit EffectEditorClient(AudioEffect* effect) : effect(effect) {}

    float parameterValue(std::int32_t index) override;
    // Reselects the current program, which sets every value again.
    void showAllValues() override;
    void userEdit(std::int32_t index, float value) override;
    void beginEdit(std::int32_t index) override;
    void endEdit(std::int32_t index) override;
    void resizeWindow(int width, int height) override;
    void hostIdle() override;

private:
    AudioEffect* effect;
};
