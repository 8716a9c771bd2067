// Decodes an uncompressed 8-bit palette BMP held in memory (the panel's embedded artwork).
#pragma once

#include "PixelBuffer.h"

#include <cstddef>
#include <optional>

// Bottom-up and top-down row order, rows padded to 4 bytes. Any other format, or a blob too
// short for what its header claims, gives nothing.
std::optional<PixelBuffer> decodeBmp(const unsigned char* data, std::size_t size);
