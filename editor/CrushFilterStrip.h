// The four filter buttons (low, band, high, 12/24 dB slope) as one control. Its state is its
// tag: the marker 0xFF in the top byte and one bit per button, 1 = pressed.
#pragma once

#include "CControl.h"

class CBitmap;

class CrushFilterStrip : public CControl {
public:
    static constexpr std::int32_t kMarker = static_cast<std::int32_t>(0xFF000000u);
    static constexpr int kButtons = 4;
    static constexpr int kButtonSpacing = 25;  // rows from one button's top to the next

    // Bitmaps low, band, high, slope; the editor owns them.
    CrushFilterStrip(const CRect& size, CControlListener* listener, CBitmap* const buttons[kButtons]);

    void draw(CDrawContext* context) override;
    // Any button toggles the key under the pointer.
    void mouse(CDrawContext* context, CPoint where) override;

    bool isPressed(int button) const { return (tag >> button) & 1; }
    // The image a button shows: its own state, plus 2 when the button above is pressed.
    int imageIndex(int button) const;

private:
    CBitmap* buttonBitmaps[kButtons];
    int imageHeights[kButtons];
};
