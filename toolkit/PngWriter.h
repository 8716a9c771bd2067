// Writes a pixel buffer as an 8-bit RGB PNG file.
#pragma once

#include "PixelBuffer.h"

bool writePng(const PixelBuffer& pixels, const char* path);
