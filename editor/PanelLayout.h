// Where the panel's controls lie, in panel pixels (right and bottom exclusive). Section j
// (0 sample rate, 1 cutoff, 2 resonance, 3 bit depth, 4 drive) is shifted 83 pixels per step.
#pragma once

#include "Geometry.h"
#include "ParameterTable.h"

namespace layout {

inline constexpr int kWidth = 512;
inline constexpr int kHeight = 237;
inline constexpr int kSections = kNumTargets;

// The controls of a section: its main knob, then its oscillator's rate, depth, shape, offset.
using Role = SectionSlot;
inline constexpr Role kMain = kMainSlot, kRate = kRateSlot, kDepth = kDepthSlot, kShape = kShapeSlot,
                      kOffset = kOffsetSlot;
inline constexpr int kRoles = kNumSlots;

CRect lamp(int section);
CRect knob(int section, Role role);
CRect readout(int section, Role role);

inline constexpr CRect kAboutClickArea{0, 0, 190, 50};
inline constexpr CPoint kLogoPatchAt{17, 8};
inline constexpr CPoint kFilterStripAt{440, 66};
inline constexpr int kFilterStripHeight = 108;
inline constexpr CRect kDryWetKnob{452, 179, 474, 201};
inline constexpr CRect kDryWetReadout{452, 212, 476, 220};

// The about picture, centred on the panel.
CRect aboutDisplay(int width, int height);

}  // namespace layout
