// The Kravnik II panel: 26 knobs, the filter strip, five oscillator lamps, 26 readouts, the
// logo patch and the about picture on a 512 x 237 background. Changes are recorded on the
// caller's thread and shown at idle (threads: plugin/CrushEffect.h).
#pragma once

#include "AEffGUIEditor.h"
#include "CControlListener.h"
#include "PanelBitmaps.h"
#include "PanelLayout.h"
#include "RecordedChanges.h"

class CBitmap;
class CMovieBitmap;
class COnOffButton;
class CSplashScreen;
class CrushFilterStrip;
class CrushKnob;
class CrushValueDisplay;

class CrushEditor : public AEffGUIEditor, public CControlListener {
public:
    static constexpr std::int32_t kAboutTag = 30;
    static constexpr std::int32_t kLogoTag = 31;
    static constexpr std::int32_t kLampTag = static_cast<std::int32_t>(0x80000000u);

    // The panel of a VST 2 effect.
    explicit CrushEditor(AudioEffect* effect);
    // The panel with no VST 2 effect behind it (format/PanelHost.h); `client` outlives it.
    explicit CrushEditor(EditorClient& client);
    ~CrushEditor() override;

    bool open(void* parent) override;
    void close() override;
    // Keys reach no control of the panel.
    vst::VstInt32 onKeyDown(VstKeyCode&) override { return -1; }
    // Any thread: index 0 to 29; anything else is ignored.
    void setParameter(vst::VstInt32 index, float value) override;
    // Any thread: lamp 0 to 4, 1.0 lit, 0.0 off.
    void setLfoLamp(vst::VstInt32 lamp, float value);

    void valueChanged(CDrawContext* context, CControl* control) override;

    // UI thread, while open.
    CrushKnob* knobFor(int parameter) const;
    CrushValueDisplay* readoutFor(int parameter) const;
    CrushFilterStrip* getFilterStrip() const { return filterStrip; }
    CMovieBitmap* getLamp(int lamp) const { return lamps[lamp]; }

protected:
    void takeRecordedChanges() override;

private:
    void loadBitmaps();
    void releaseBitmaps();
    CBitmap* bitmap(int id) const { return bitmaps[id - panel::kFirstBitmap]; }
    void addSection(int section);
    void addKnobAndReadout(int section, layout::Role role);
    void applyParameter(int index, float value);

    RecordedChanges recorded;
    CrushFilterStrip* filterStrip = nullptr;
    CMovieBitmap* lamps[layout::kSections] = {};
    CrushKnob* knobs[layout::kSections][layout::kRoles] = {};
    CrushKnob* dryWetKnob = nullptr;
    CrushValueDisplay* displays[layout::kSections][layout::kRoles] = {};
    CrushValueDisplay* dryWetDisplay = nullptr;
    CSplashScreen* aboutScreen = nullptr;
    COnOffButton* logoPatch = nullptr;
    CBitmap* bitmaps[panel::kNumBitmaps] = {};
};
