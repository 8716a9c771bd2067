// Writes 0x00RRGGBB pixels (rows top-down) as an 8-bit RGB PNG file.
#pragma once

#include <cstdint>

bool writePng(const std::uint32_t* pixels, int width, int height, const char* path);
