// The embedded panel bitmaps: present, well-formed 8-bit palette BMPs of the
// sizes the panel is laid out for, with the handle transparency and the font
// glyphs where the editor looks for them.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "BitmapResources.h"

namespace {

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Decoded 8-bit palette BMP; rows top-down.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> index;  // width * height palette indices

  Rgb at(int x, int y) const { return palette[index[static_cast<size_t>(y) * width + x]]; }
};

std::uint32_t le(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Accepts only what the toolkit's loader is given: BITMAPINFOHEADER,
// 8 bits per pixel, uncompressed, bottom-up rows padded to 4 bytes.
std::optional<Image> decode(const resources::Blob& blob) {
  const unsigned char* d = blob.data;
  const unsigned long n = blob.size;
  if (d == nullptr || n < 54 || d[0] != 'B' || d[1] != 'M') return std::nullopt;
  if (le(d + 2, 4) != n) return std::nullopt;
  const std::uint32_t pixels = le(d + 10, 4);
  if (le(d + 14, 4) != 40) return std::nullopt;
  const auto width = static_cast<std::int32_t>(le(d + 18, 4));
  const auto height = static_cast<std::int32_t>(le(d + 22, 4));
  if (width <= 0 || height <= 0) return std::nullopt;  // negative height = top-down
  if (le(d + 26, 2) != 1 || le(d + 28, 2) != 8 || le(d + 30, 4) != 0) return std::nullopt;
  std::uint32_t colours = le(d + 46, 4);
  if (colours == 0) colours = 256;
  if (colours > 256 || 54 + colours * 4 > pixels) return std::nullopt;
  const unsigned long stride = (static_cast<unsigned long>(width) + 3) & ~3ul;
  if (pixels + stride * height > n) return std::nullopt;

  Image img;
  img.width = width;
  img.height = height;
  for (std::uint32_t i = 0; i < colours; ++i) {
    const unsigned char* e = d + 54 + 4 * i;
    img.palette.push_back({e[2], e[1], e[0]});
  }
  img.index.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = d + pixels + stride * (height - 1 - y);
    for (int x = 0; x < width; ++x) {
      if (row[x] >= colours) return std::nullopt;
      img.index[static_cast<size_t>(y) * width + x] = row[x];
    }
  }
  return img;
}

std::optional<Image> load(int id) { return decode(resources::bitmapResource(id)); }

constexpr Rgb kMagenta{255, 0, 255};

struct Size {
  int id, width, height;
};

constexpr std::array<Size, 11> kSizes{{
    {128, 512, 237},  // panel background
    {129, 13, 26},    // lamp: off, lit
    {130, 44, 74},    // low button: 2 images
    {131, 44, 148},   // band button: 4 images
    {132, 44, 148},   // high button: 4 images
    {133, 44, 132},   // slope button: 4 images
    {134, 7, 14},     // large knob handle: rest, dragged
    {135, 5, 10},     // small knob handle: rest, dragged
    {136, 212, 8},    // readout font
    {137, 364, 201},  // about picture
    {138, 81, 13},    // logo patch
}};

class BitmapSize : public ::testing::TestWithParam<Size> {};

TEST_P(BitmapSize, IsAPaletteBmpOfItsSize) {
  const Size s = GetParam();
  const resources::Blob blob = resources::bitmapResource(s.id);
  ASSERT_NE(blob.data, nullptr);
  const auto img = decode(blob);
  ASSERT_TRUE(img.has_value()) << "not an 8-bit palette BMP";
  EXPECT_EQ(img->width, s.width);
  EXPECT_EQ(img->height, s.height);
}

INSTANTIATE_TEST_SUITE_P(AllIds, BitmapSize, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::to_string(info.param.id); });

TEST(BitmapResource, IdsOutsideTheRangeHaveNone) {
  for (int id : {-1, 0, 127, 139, 1000}) {
    const resources::Blob blob = resources::bitmapResource(id);
    EXPECT_EQ(blob.data, nullptr) << id;
    EXPECT_EQ(blob.size, 0ul) << id;
  }
}

// Multi-image bitmaps: image k is the k-th band of rows.
struct Strip {
  int id, images;
};

class ImageStrip : public ::testing::TestWithParam<Strip> {};

TEST_P(ImageStrip, ImagesDifferFromEachOther) {
  const auto img = load(GetParam().id);
  ASSERT_TRUE(img.has_value());
  const int n = GetParam().images;
  const int h = img->height / n;
  auto band = [&](int k) {
    std::vector<Rgb> pixels;
    for (int y = k * h; y < (k + 1) * h; ++y)
      for (int x = 0; x < img->width; ++x) pixels.push_back(img->at(x, y));
    return pixels;
  };
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b) EXPECT_NE(band(a), band(b)) << "images " << a << " and " << b;
}

INSTANTIATE_TEST_SUITE_P(Controls, ImageStrip,
                         ::testing::Values(Strip{129, 2}, Strip{130, 2}, Strip{131, 4}, Strip{132, 4},
                                           Strip{133, 4}, Strip{134, 2}, Strip{135, 2}),
                         [](const auto& info) { return std::to_string(info.param.id); });

class Handle : public ::testing::TestWithParam<int> {};

// Each image of a handle needs magenta (left out when drawn) around a visible part.
TEST_P(Handle, BothImagesMixMagentaAndInk) {
  const auto img = load(GetParam());
  ASSERT_TRUE(img.has_value());
  const int h = img->height / 2;
  for (int image = 0; image < 2; ++image) {
    int magenta = 0, other = 0;
    for (int y = image * h; y < (image + 1) * h; ++y)
      for (int x = 0; x < img->width; ++x) (img->at(x, y) == kMagenta ? magenta : other)++;
    EXPECT_GT(magenta, 0) << "image " << image;
    EXPECT_GT(other, 0) << "image " << image;
  }
}

INSTANTIATE_TEST_SUITE_P(Knobs, Handle, ::testing::Values(134, 135));

TEST(BitmapResource, OnlyHandlesCarryMagenta) {
  for (int id : {128, 129, 130, 131, 132, 133, 136, 137, 138}) {
    const auto img = load(id);
    ASSERT_TRUE(img.has_value()) << id;
    bool found = false;
    for (int y = 0; y < img->height && !found; ++y)
      for (int x = 0; x < img->width && !found; ++x) found = img->at(x, y) == kMagenta;
    EXPECT_FALSE(found) << id;
  }
}

// Readout glyph cells: x offset and width in bitmap 136.
struct Glyph {
  const char* name;
  int offset, width;
};

constexpr std::array<Glyph, 23> kGlyphs{{
    {"digit0", 0, 5},   {"digit1", 7, 5},   {"digit2", 14, 5},  {"digit3", 20, 5}, {"digit4", 27, 5},
    {"digit5", 34, 5},  {"digit6", 40, 5},  {"digit7", 47, 5},  {"digit8", 53, 5}, {"digit9", 60, 5},
    {"slash", 67, 4},   {"ms", 73, 11},     {"Hz", 85, 10},     {"point", 97, 3},  {"degree", 102, 4},
    {"bits", 107, 14},  {"bit", 107, 10},   {"tri", 122, 10},   {"saw", 134, 17},  {"rmp", 153, 17},
    {"sqr", 172, 14},   {"rnd", 188, 14},   {"percent", 203, 9},
}};

class FontGlyph : public ::testing::TestWithParam<Glyph> {};

// The cell colour is the one in the gap columns that the readouts never draw.
TEST_P(FontGlyph, HasInkWithinItsCell) {
  const auto font = load(136);
  ASSERT_TRUE(font.has_value());
  const Glyph g = GetParam();
  ASSERT_LE(g.offset + g.width, font->width);
  const Rgb cell = font->at(5, 0);  // gap between the cells of 0 and 1
  int ink = 0;
  for (int x = g.offset; x < g.offset + g.width; ++x)
    for (int y = 0; y < font->height; ++y) ink += font->at(x, y) == cell ? 0 : 1;
  EXPECT_GT(ink, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, FontGlyph, ::testing::ValuesIn(kGlyphs),
                         [](const auto& info) { return std::string(info.param.name); });

// Glyphs are drawn edge to edge, so no ink may lie outside the cells.
TEST(FontBitmap, NoInkBetweenCells) {
  const auto font = load(136);
  ASSERT_TRUE(font.has_value());
  std::vector<bool> inCell(font->width, false);
  for (const Glyph& g : kGlyphs)
    for (int x = g.offset; x < g.offset + g.width && x < font->width; ++x) inCell[x] = true;
  const Rgb cell = font->at(5, 0);
  for (int x = 0; x < font->width; ++x) {
    if (inCell[x]) continue;
    for (int y = 0; y < font->height; ++y) EXPECT_EQ(font->at(x, y), cell) << "column " << x;
  }
}

}  // namespace
