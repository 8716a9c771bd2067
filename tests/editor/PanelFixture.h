// The panel's bitmaps at hand for comparing with what the loaded module shows.
#pragma once

#include "BitmapResources.h"
#include "BmpDecoder.h"
#include "LoadedModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace paneltest {

using moduletest::Plugin;

inline PixelBuffer bitmap(int id) {
    const resources::Blob blob = resources::bitmapResource(id);
    return decodeBmp(blob.data, blob.size).value();
}


// Whether the panel at (x, y) shows the w x h block of `image` at (sx, sy), its magenta
// pixels excepted.
inline bool showsBlock(const Plugin& p, int x, int y, const PixelBuffer& image, int sx, int sy, int w, int h) {
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const std::uint32_t want = image.at(sx + col, sy + row) & 0xFFFFFF;
            if (want == 0xFF00FF) continue;
            if (p.pixel(x + col, y + row) != want) return false;
        }
    }
    return true;
}

}  // namespace paneltest
