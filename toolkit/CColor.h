// An opaque RGB colour and its packing into the 32-bit pixels of a PixelBuffer (0x00RRGGBB,
// which is also the byte order of a 24-bit TrueColor X image on a little-endian machine).
#pragma once

#include <cstdint>

struct CColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const CColor&) const = default;
    std::uint32_t pixel() const {
        return (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | std::uint32_t{blue};
    }
    static CColor fromPixel(std::uint32_t p) {
        return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                static_cast<std::uint8_t>(p)};
    }
};

inline constexpr CColor kMagentaCColor{255, 0, 255};
inline constexpr CColor kBlackCColor{0, 0, 0};
inline constexpr CColor kWhiteCColor{255, 255, 255};
