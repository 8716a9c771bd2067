/*
 * Keeps the rectangles of section 0 and derives the other sections by moving them to the right.
 * Some readouts also vary in width with the section, which is settled before the shift.
 */
#include "PanelLayout.h"

namespace layout {

namespace {

constexpr int kSectionStep = 83;

// For section 2 the shift is 166, so the lamp's left edge goes from 18 to 184.
CRect shifted(int section, CRect r) { return r.offset(kSectionStep * section, 0); }

// The main readouts end where their section's label art leaves room.
int mainReadoutRight(int section) {
    // These edges are relative to the section: in section 3 the readout ends at 65 + 249 = 314.
    if (section <= 1) return 67;
    return section == 3 ? 65 : 58;
}

}  // namespace

CRect lamp(int section) { return shifted(section, {18, 70, 31, 83}); }

CRect knob(int section, Role role) {
    switch (role) {
        case kMain: return shifted(section, {29, 69, 69, 110});
        case kRate: return shifted(section, {19, 132, 41, 154});
        case kDepth: return shifted(section, {57, 132, 79, 154});
        case kShape: return shifted(section, {19, 174, 41, 196});
        // Takes the offset knob as well as any role not named above.
        default: return shifted(section, {57, 174, 79, 196});
    }
}

CRect readout(int section, Role role) {
    // In these two sections the depth readout is 26 columns wide instead of 38.
    const bool narrowDepth = section == 2 || section == 4;
    switch (role) {
        case kMain: return shifted(section, {5, 121, mainReadoutRight(section), 129});
        case kRate: return shifted(section, {15, 166, 47, 174});
        case kDepth: return shifted(section, narrowDepth ? CRect{51, 166, 77, 174} : CRect{47, 166, 85, 174});
        case kShape: return shifted(section, {21, 207, 38, 215});
        default: return shifted(section, {48, 207, 80, 215});
    }
}

CRect aboutDisplay(int width, int height) {
    // A picture 300 wide gets left 106 and right 406; one wider than the panel gets a negative
    // left edge.
    const int left = (kWidth - width) / 2;
    const int top = (kHeight - height) / 2;
    return {left, top, left + width, top + height};
}

}  // namespace layout
