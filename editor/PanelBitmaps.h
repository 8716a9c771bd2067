// The panel's eleven bitmaps, resources 128 to 138, loaded while the window is open.
#pragma once

class CBitmap;

namespace panel {

inline constexpr int kFirstBitmap = 128;
inline constexpr int kNumBitmaps = 11;

enum BitmapId {
    kBackground = 128,
    kLamp = 129,
    kLowButton = 130,
    kBandButton = 131,
    kHighButton = 132,
    kSlopeButton = 133,
    kLargeHandle = 134,
    kSmallHandle = 135,
    kFont = 136,
    kAbout = 137,
    kLogoPatch = 138,
};

// Decodes the embedded resource `id`, magenta as its transparent colour. A resource that is
// missing or cannot be decoded gives an empty bitmap, which draws nothing.
CBitmap* loadBitmap(int id);

}  // namespace panel
