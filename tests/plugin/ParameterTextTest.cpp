/*
 * Pins down how a normalised parameter value becomes display text, and how it picks an entry from
 * the ratio and shape tables. textOf runs the formatter on a prefilled buffer; the later tests
 * feed it values and indices outside the normal range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Parameters.h"

namespace {

std::string textOf(int index, float value) {
    char text[64];
    std::memset(text, 0x55, sizeof text);
    // The formatter is told 16 bytes although the buffer has 64, which leaves room to notice a
    // longer write.
    formatParameterValue(index, value, text, 16);
    return text;
}

struct TextCase {
    int index;
    float value;
    const char* text;
};

}  // namespace

TEST(ParameterText, ValueTextsOfEveryKind) {
    // Percentages and degrees are cut off, not rounded: 0.7f lies just below 0.7, so 360 times it
    // shows 251. The frequencies fit 96000 * v^3, as 0.3 gives 2592 Hz. Switches turn on at
    // exactly 0.5, which the nextafter values just miss.
    const TextCase cases[] = {
        {0, 0.29f, "28%"},       {0, 0.5f, "50%"},       {0, 1.0f, "100%"},
        {13, 0.7f, "251"},       {17, 0.5f, "180"},      {29, 1.0f, "360"},
        {5, 0.25f, "1500 Hz"},   {5, 0.3f, "2592 Hz"},   {6, 1.0f, "96000 Hz"},
        {8, 0.3375f, "8.1bits"}, {23, 1.0f, "24.0bits"}, {7, 0.79f, "0.79"},
        {10, 0.0f, "32/1"},      {14, 0.25f, "14/1"},    {18, 0.38f, "4/1"},
        {22, 0.42f, "1/1"},      {26, 0.45f, "1/4"},     {10, 0.47f, "1/8"},
        {10, 0.48f, "1/16"},     {10, 0.5f, "1/32"},     {10, 0.75f, "50.0 Hz"},
        {10, 1.0f, "200.0 Hz"},  {12, 0.2f, "Triangle"}, {16, 0.21f, "Saw"},
        {20, 0.4f, "Saw"},       {28, 1.0f, "Random"},   {1, 0.5f, "On"},
        {4, 0.5f, "24db"},       {11, 0.5f, "12000 Hz"},
        {2, std::nextafter(0.5f, 0.0f), "Off"},
        {4, std::nextafter(0.5f, 0.0f), "12db"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(textOf(c.index, c.value), c.text) << "parameter " << c.index << " at " << c.value;
    }
}

TEST(ParameterText, OutOfRangeValuesGiveBoundedTextsAndStayInTheirTables) {
    const float values[] = {1e30f, -1e30f, NAN, INFINITY, -INFINITY, 1.5f, -0.5f, -0.0f, 1e-40f};
    for (int index = 0; index < kNumParams; ++index) {
        for (float v : values) {
            char text[64];
            std::memset(text, 0x55, sizeof text);
            formatParameterValue(index, v, text, 16);
            const size_t length = strnlen(text, sizeof text);
            ASSERT_LT(length, 16u) << "parameter " << index << " at " << v;
            for (size_t k = length + 1; k < sizeof text; ++k) {
                ASSERT_EQ(text[k], 0x55) << "written past the terminator, parameter " << index;
            }
        }
    }
    EXPECT_EQ(textOf(12, 7.0f), "Random");
    EXPECT_EQ(textOf(12, -3.0f), "Triangle");
    EXPECT_EQ(textOf(10, -4.0f), "32/1");
    EXPECT_EQ(textOf(10, NAN), "1/32");
    // The percentage stops at the largest 32-bit integer instead of overflowing.
    EXPECT_EQ(textOf(0, 1e30f), "2147483647%");
}

TEST(ParameterText, IndexOutsideTheSetLeavesTheBufferUntouched) {
    // The lowest int is written as a subtraction because 2147483648 does not fit in an int
    // literal.
    for (int index : {-1, 30, -2147483647 - 1}) {
        char text[8] = "keep";
        formatParameterValue(index, 0.5f, text, sizeof text);
        EXPECT_STREQ(text, "keep");
    }
}

TEST(ParameterText, MappingIndicesStayInTheirTables) {
    // The ratio table runs backwards over the lower half of the range: 0.5 gives entry 0 and 0.0
    // gives the last, 36. NaN also lands on 0.
    EXPECT_EQ(syncRatioIndex(0.5f), 0);
    EXPECT_EQ(syncRatioIndex(0.0f), 36);
    EXPECT_EQ(syncRatioIndex(-1e30f), 36);
    EXPECT_EQ(syncRatioIndex(NAN), 0);
    // Each shape covers a fifth of the range including its upper end, so 0.2 is still shape 0.
    EXPECT_EQ(shapeIndex(0.2f), 0);
    EXPECT_EQ(shapeIndex(0.2001f), 1);
    EXPECT_EQ(shapeIndex(0.8f), 3);
    EXPECT_EQ(shapeIndex(0.81f), 4);
    EXPECT_EQ(shapeIndex(INFINITY), 4);
    EXPECT_EQ(shapeIndex(-INFINITY), 0);
}
