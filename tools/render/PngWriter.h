// Encodes 0x00RRGGBB pixels (rows top-down) as an 8-bit RGB PNG file.
#pragma once

#include <cstdint>
#include <vector>

// The file's bytes; empty when the pixels cannot be encoded.
std::vector<unsigned char> encodePng(const std::uint32_t* pixels, int width, int height);
