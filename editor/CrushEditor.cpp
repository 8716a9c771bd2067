/*
 * Builds the panel's views when the window opens, drops them when it closes, and carries values
 * both ways between them and the effect. setParameter and setLfoLamp touch no view: they record
 * what changed and post an update, and takeRecordedChanges later moves it into the views. User
 * actions arrive in valueChanged and go to the client as edits. The view pointers are borrowed
 * from the frame and are valid only while frame is not null.
 */
#include "CrushEditor.h"

#include "CBitmap.h"
#include "CFrame.h"
#include "CMovieBitmap.h"
#include "COnOffButton.h"
#include "CSplashScreen.h"
#include "CrushFilterStrip.h"
#include "CrushKnob.h"
#include "CrushValueDisplay.h"
#include "ParameterTable.h"
#include "ReadoutText.h"
#include "ValueMapping.h"

CrushEditor::CrushEditor(AudioEffect* effect)
    : AEffGUIEditor(effect, layout::kWidth, layout::kHeight) {}

CrushEditor::CrushEditor(EditorClient& client)
    : AEffGUIEditor(client, layout::kWidth, layout::kHeight) {}

CrushEditor::~CrushEditor() {
    if (frame != nullptr) close();
}

void CrushEditor::loadBitmaps() {
    for (int i = 0; i < panel::kNumBitmaps; ++i) bitmaps[i] = panel::loadBitmap(panel::kFirstBitmap + i);
}

void CrushEditor::releaseBitmaps() {
    for (int i = panel::kNumBitmaps - 1; i >= 0; --i) {
        // forget gives back this editor's reference; clearing the pointer keeps a second call from
        // giving it back twice.
        if (bitmaps[i] != nullptr) bitmaps[i]->forget();
        bitmaps[i] = nullptr;
    }
}

void CrushEditor::addKnobAndReadout(int section, layout::Role role) {
    const CRect k = layout::knob(section, role);
    CBitmap* handle = bitmap(role == layout::kMain ? panel::kLargeHandle : panel::kSmallHandle);
    // The last argument is the knob's own position, used as the offset into the background
    // picture, so that the piece drawn behind the handle matches the panel around it.
    knobs[section][role] = new CrushKnob(k, this, parameterAt(section, role), bitmap(panel::kBackground),
                                         handle, {k.left, k.top});
    frame->addView(knobs[section][role]);
    // Readouts all carry tag 0, because they are found by section and role and never by tag.
    displays[section][role] = new CrushValueDisplay(layout::readout(section, role), this, 0, bitmap(panel::kFont));
    frame->addView(displays[section][role]);
}

void CrushEditor::addSection(int section) {
    CBitmap* lampBitmap = bitmap(panel::kLamp);
    // The lamp picture holds two states one above the other, so each is half its height: a picture
    // 40 pixels high gives two of 20. The bitmap must have loaded, as its height is read here.
    lamps[section] = new CMovieBitmap(layout::lamp(section), this, kLampTag, 2,
                                      lampBitmap->getHeight() / 2, lampBitmap, {0, 0});
    frame->addView(lamps[section]);
    for (int role = layout::kMain; role < layout::kRoles; ++role) {
        addKnobAndReadout(section, static_cast<layout::Role>(role));
    }
}

bool CrushEditor::open(void* parent) {
    // Opening twice without a close would otherwise lose the old frame and its bitmaps.
    if (frame != nullptr) close();
    AEffGUIEditor::open(parent);
    // Bitmaps come before the views, which take them as arguments and in places get their size
    // from them.
    loadBitmaps();
    frame = new CFrame({0, 0, layout::kWidth, layout::kHeight}, parent, this);
    frame->setBackground(bitmap(panel::kBackground));

    CBitmap* logo = bitmap(panel::kLogoPatch);
    const CPoint at = layout::kLogoPatchAt;
    logoPatch = new COnOffButton({at.x, at.y, at.x + logo->getWidth(), at.y + logo->getHeight()}, this,
                                 kLogoTag, logo);
    frame->addView(logoPatch);
    // The patch is only there to be seen; with the mouse off, clicks do not operate it.
    logoPatch->setMouseEnabled(false);
    CBitmap* about = bitmap(panel::kAbout);
    aboutScreen = new CSplashScreen(layout::kAboutClickArea, this, kAboutTag, about,
                                    layout::aboutDisplay(about->getWidth(), about->getHeight()), {0, 0});
    frame->addView(aboutScreen);
    for (int section = 0; section < layout::kSections; ++section) addSection(section);

    CBitmap* buttons[CrushFilterStrip::kButtons] = {bitmap(panel::kLowButton), bitmap(panel::kBandButton),
                                                    bitmap(panel::kHighButton), bitmap(panel::kSlopeButton)};
    const CPoint s = layout::kFilterStripAt;
    filterStrip = new CrushFilterStrip({s.x, s.y, s.x + buttons[0]->getWidth(), s.y + layout::kFilterStripHeight},
                                       this, buttons);
    frame->addView(filterStrip);
    const CRect d = layout::kDryWetKnob;
    dryWetKnob = new CrushKnob(d, this, kDryWet, bitmap(panel::kBackground), bitmap(panel::kSmallHandle), {d.left, d.top});
    frame->addView(dryWetKnob);
    dryWetDisplay = new CrushValueDisplay(layout::kDryWetReadout, this, 0, bitmap(panel::kFont));
    frame->addView(dryWetDisplay);

    // Lamps start dark at every open; what was recorded while closed is stale.
    recorded.takeLamps();
    editorClient().showAllValues();
    // Shows what is recorded by now instead of waiting for the next update. It has to come last,
    // because it writes through the view pointers set above.
    takeRecordedChanges();
    return true;
}

void CrushEditor::close() {
    if (frame != nullptr) {
        // Deleting the frame takes its views with it, and only then are the bitmaps they draw from
        // released. All the view pointers dangle from here on, hence the clearing below.
        delete frame;
        frame = nullptr;
        releaseBitmaps();
    }
    filterStrip = nullptr;
    dryWetKnob = nullptr;
    dryWetDisplay = nullptr;
    aboutScreen = nullptr;
    logoPatch = nullptr;
    for (int j = 0; j < layout::kSections; ++j) {
        lamps[j] = nullptr;
        for (int r = 0; r < layout::kRoles; ++r) {
            knobs[j][r] = nullptr;
            displays[j][r] = nullptr;
        }
    }
    AEffGUIEditor::close();
}

void CrushEditor::setParameter(vst::VstInt32 index, float) {
    if (!isParameterIndex(index)) return;
    // The effect already holds the value; two threads setting one parameter at once may store
    // and record in either order, so idle reads the value back from the effect.
    recorded.recordParameter(index);
    postUpdate();
}

void CrushEditor::setLfoLamp(vst::VstInt32 lamp, float value) {
    recorded.recordLamp(lamp, value);
    postUpdate();
}

void CrushEditor::takeRecordedChanges() {
    // With the window closed nothing is taken, so recorded changes wait; the next open discards
    // the lamps among them.
    if (frame == nullptr) return;
    // Each turn handles the lowest set bit and clears it: 10100 in binary gives index 2, then 4,
    // then stops. The zero test must come first, since __builtin_ctz is undefined for 0. One bit
    // per parameter limits this to indices below 32.
    for (std::uint32_t mask = recorded.takeParameters(); mask != 0; mask &= mask - 1) {
        const int index = __builtin_ctz(mask);
        applyParameter(index, editorClient().parameterValue(index));
    }
    for (std::uint32_t mask = recorded.takeLamps(); mask != 0; mask &= mask - 1) {
        const int lamp = __builtin_ctz(mask);
        // Only the latest recorded value is shown, so changes that fall between two updates merge
        // into one.
        lamps[lamp]->setValue(recorded.lamp(lamp));
    }
}

CrushKnob* CrushEditor::knobFor(int parameter) const {
    if (!isParameterIndex(parameter)) return nullptr;
    const ParameterDescriptor& p = parameterTable[parameter];
    if (p.control != ControlKind::knob) return nullptr;
    // The dry/wet knob sits outside the section grid, so kMixCorner must be caught before section
    // is used as an array index. Parameters that are not knobs have already returned null.
    return p.section == kMixCorner ? dryWetKnob : knobs[p.section][p.slot];
}

CrushValueDisplay* CrushEditor::readoutFor(int parameter) const {
    if (!isParameterIndex(parameter)) return nullptr;
    const ParameterDescriptor& p = parameterTable[parameter];
    if (p.control != ControlKind::knob) return nullptr;
    return p.section == kMixCorner ? dryWetDisplay : displays[p.section][p.slot];
}

// UI thread. The switches are bits of the strip, pressed exactly when the engine has them on,
// so that a click sends what the panel showed.
void CrushEditor::applyParameter(int index, float value) {
    // The index is not checked here; it has to be a valid one, as setParameter makes sure before
    // recording.
    const ParameterDescriptor& p = parameterTable[index];
    if (p.control == ControlKind::filterButton) {
        const std::int32_t bit = 1 << p.slot;
        const std::int32_t tag = filterStrip->getTag();
        // Changes one bit and keeps the rest: low bits 0101 with slot 1 switched on become 0111.
        // The top byte, by which valueChanged knows the strip, stays as it was.
        filterStrip->setTag(switchedOn(value) ? (tag | bit) : (tag & ~bit));
        filterStrip->setDirty(true);
        return;
    }
    CrushKnob* knob = knobFor(index);
    CrushValueDisplay* readout = readoutFor(index);
    if (knob == nullptr || readout == nullptr) return;
    knob->setValue(value);
    const ReadoutText text = readoutText(index, value);
    readout->setText(text.text, text.centred);
}

void CrushEditor::valueChanged(CDrawContext* context, CControl* control) {
    if (frame == nullptr) return;
    const std::int32_t tag = control->getTag();
    // A top byte of 0xFF marks the filter strip, whose low bits are the switches. The cast
    // matters: such a tag is negative, and a signed shift would give -1 instead of 0xFF.
    if ((static_cast<std::uint32_t>(tag) >> 24) == 0xFF) {
        for (const ParameterDescriptor& p : parameterTable) {
            if (p.control != ControlKind::filterButton) continue;
            // The tag does not say which button was clicked, so every switch is sent, changed or
            // not. Low bits 0101 send 1.0 for slots 0 and 2 and 0.0 for the others.
            editorClient().userEdit(p.index, ((tag >> p.slot) & 1) ? 1.0f : 0.0f);
        }
    } else if (isParameterIndex(tag)) {
        editorClient().userEdit(tag, control->getValue());
    }
    // Reached for every control, so one whose tag is neither the strip's nor a parameter's is
    // redrawn without an edit.
    control->update(context);
}
