#pragma once

// The panel's bitmaps, compiled into the module: ids 128 to 138, each the
// bytes of an 8-bit palette BMP file.

namespace resources {

struct Blob {
  const unsigned char* data;
  unsigned long size;
};

// The BMP file of bitmap resource `id`; {nullptr, 0} for an id without one.
Blob bitmapResource(int id);

}  // namespace resources
