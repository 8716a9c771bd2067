// Readout texts for each kind of parameter, and where the glyphs land on the rendered panel.
#include "PanelFixture.h"

#include "CrushValueDisplay.h"
#include "GlyphTable.h"
#include "ReadoutText.h"

#include <cmath>
#include <string>

using moduletest::Plugin;

namespace {

TEST(ReadoutText, FormsTheTextOfEachParameterKind) {
    struct Case {
        int index;
        float value;
        const char* text;
        bool centred;
    };
    const Case cases[] = {
        {0, 0.29f, "28%", true},     {0, 1.0f, "100%", true},      {0, 0.0f, "0%", true},
        {5, 0.5f, "12000H", false},  {6, 1.0f, "96000H", false},   {5, 0.0f, "0H", false},
        {7, 0.5f, "0.50", false},    {9, 1.0f, "1.00", false},
        {8, 0.5f, "12.0b", false},   {8, 1.0f, "24.0b", false},    {8, 10.0f / 240.0f, "1.0B", false},
        {8, 0.0f, "0.0b", false},
        {10, 0.0f, "32/1", true},    {14, 0.25f, "14/1", true},    {18, 0.49f, "1/32", true},
        {22, 0.5f, "1/32", true},    {26, 0.75f, "50.0H", false},  {10, 1.0f, "200.0H", false},
        {14, 0.51f, "0.1H", false},  {18, 0.9f, "128.0H", false},
        {11, 0.5f, "12000H", false}, {23, 0.5f, "12.0b", false},   {19, 0.7f, "0.70", false},
        {12, 0.2f, "T", true},       {16, 0.2001f, "S", true},     {20, 0.5f, "R", true},
        {24, 0.75f, "Q", true},      {28, 1.0f, "N", true},
        {13, 0.5f, "180\xB0", false}, {29, 0.0f, "0\xB0", false},
    };
    for (const Case& c : cases) {
        const ReadoutText r = readoutText(c.index, c.value);
        EXPECT_EQ(std::string(r.text), c.text) << c.index << " " << c.value;
        EXPECT_EQ(r.centred, c.centred) << c.index << " " << c.value;
    }
}

// Values a host should never send still give a short text of known glyphs.
TEST(ReadoutText, OutOfRangeValuesStayInsideTablesAndBuffer) {
    const float odd[] = {-1.0f, -0.01f, 1.5f, 1e30f, -1e30f, NAN, INFINITY};
    for (int index = 0; index < 30; ++index) {
        for (float v : odd) {
            const ReadoutText r = readoutText(index, v);
            const std::string text = r.text;
            EXPECT_LE(text.size(), 11u) << index << " " << v;
        }
    }
    EXPECT_EQ(std::string(readoutText(10, -1.0f).text), "32/1");
    EXPECT_EQ(std::string(readoutText(12, 2.0f).text), "N");
    EXPECT_EQ(std::string(readoutText(12, -1.0f).text), "T");
}

TEST(ValueDisplay, SetTextSkipsCharactersWithoutGlyphAndKeepsAtMost31) {
    CrushValueDisplay display({0, 0, 32, 8}, nullptr, 0, nullptr);
    display.setText("-1x2", false);
    EXPECT_EQ(display.getTextWidth(), glyphTable[1].width + glyphTable[2].width);
    EXPECT_EQ(display.getGlyphs()[0], 1);
    EXPECT_EQ(display.getGlyphs()[1], 2);
    EXPECT_EQ(display.getGlyphs()[2], CrushValueDisplay::kEnd);
    display.setText(std::string(40, '7').c_str(), true);
    EXPECT_EQ(display.getTextWidth(), 31 * glyphTable[7].width);
    EXPECT_EQ(display.getGlyphs()[31], CrushValueDisplay::kEnd);
}

// What one column of a readout shows: a column of the font or of the panel under it.
struct Column {
    int readoutColumn;
    bool fromFont;
    int sourceColumn;  // font column, or panel column
};

bool columnShows(const Plugin& p, const CRect& readout, const Column& c, const PixelBuffer& font,
                 const PixelBuffer& panel) {
    for (int row = 0; row < 8; ++row) {
        const std::uint32_t want = c.fromFont ? font.at(c.sourceColumn, row) : panel.at(c.sourceColumn, readout.top + row);
        if (p.pixel(readout.left + c.readoutColumn, readout.top + row) != (want & 0xFFFFFF)) return false;
    }
    return true;
}

TEST(ValueDisplay, GlyphsLandWhereTheAlignmentPutsThem) {
    struct Case {
        const char* name;
        int index;
        float value;
        CRect readout;
        std::vector<Column> columns;
    };
    const CRect rate0{15, 166, 47, 174};
    const CRect dryWet{452, 212, 476, 220};
    const CRect shape0{21, 207, 38, 215};
    const Case cases[] = {
        // 33 pixels right-aligned in 32: the 2 (font x 14) loses its first column.
        {"200.0 Hz", 10, 1.0f, rate0, {{0, true, 15}, {3, true, 18}, {31, true, 85 + 9}}},
        // 24 pixels in 24: no panel column left.
        {"100%", 0, 1.0f, dryWet, {{0, true, 7}, {5, true, 0}, {23, true, 203 + 8}}},
        // 4 + 5 + 5 + 5 = 19 pixels centred in 32 start at 16 - 9 = 7.
        {"14/1", 14 - 4, 0.25f, rate0, {{0, false, 15}, {6, false, 21}, {7, true, 7}, {26, false, 41}}},
        // A free-running rate shows the frequency the oscillator runs at, 200 x (2v - 1)^2 Hz:
        // 50.0 Hz is 5 + 5 + 3 + 5 + 10 = 28 pixels, right-aligned from column 4.
        {"50.0 Hz", 10, 0.75f, rate0,
         {{0, false, 15}, {3, false, 18}, {4, true, 34}, {9, true, 0}, {14, true, 97}, {17, true, 0}, {22, true, 85},
          {31, true, 94}}},
        // 0.1 Hz (the oscillator's 0.08 Hz) is 23 pixels, from column 9.
        {"0.1 Hz", 10, 0.51f, rate0, {{8, false, 23}, {9, true, 0}, {14, true, 97}, {17, true, 7}, {22, true, 85}}},
        // rmp: 17 pixels exactly fill the shape readout.
        {"rmp", 12, 0.5f, shape0, {{0, true, 153}, {16, true, 169}}},
    };
    const PixelBuffer font = paneltest::bitmap(136);
    const PixelBuffer panel = paneltest::bitmap(128);
    Plugin p;
    p.openHeadless();
    for (const Case& c : cases) {
        p.set(c.index, c.value);
        for (const Column& col : c.columns) {
            EXPECT_TRUE(columnShows(p, c.readout, col, font, panel)) << c.name << " column " << col.readoutColumn;
        }
    }
}

}  // namespace
