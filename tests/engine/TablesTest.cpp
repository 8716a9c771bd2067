/*
 * Checks the two precomputed tables: the quantiser's scale and inverse per row, and the repeatable
 * noise values. Row i has a scale of 2^(i/10 - 1), so row 80 gives 2^7 = 128 and row 240 gives
 * 2^23.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BitTable.h"
#include "NoiseTable.h"

using namespace engine;

TEST(BitTable, RowsGiveScaleAndStepPerTenthOfABit) {
    BitRow table[kNumBitRows];
    buildBitTable(table);
    EXPECT_EQ(table[0].scale, 0.5f);
    EXPECT_EQ(table[10].scale, 1.0f);
    EXPECT_EQ(table[10].inverse, 1.0f);
    // Below row 10 the scale is under 1, yet the inverse stays 1 instead of rising to 2 at row 0.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(table[i].inverse, 1.0f) << "row " << i;
    EXPECT_NEAR(table[80].scale, 128.0f, 0.01f);
    EXPECT_NEAR(table[80].inverse, 1.0f / 128.0f, 1e-7f);
    EXPECT_NEAR(table[240].scale, 8388608.0f, 2.0f);
    for (int i = 11; i < kNumBitRows; ++i) {
        EXPECT_GT(table[i].scale, table[i - 1].scale);
        EXPECT_NEAR(table[i].scale * table[i].inverse, 1.0f, 1e-6f);
    }
}

TEST(NoiseTable, DrawsOfTheFifteenBitGeneratorScaledIntoZeroToOne) {
    float a[kNoiseTableSize];
    float b[kNoiseTableSize];
    buildNoiseTable(a);
    buildNoiseTable(b);
    // 19787 * 214013 + 2531011 = 4237206242 (mod 2^32), (>> 16) & 0x7FFF = 31886.
    EXPECT_EQ(a[0], 31886.0f * (1.0f / 32767.0f));
    double sum = 0;
    for (int i = 0; i < kNoiseTableSize; ++i) {
        // Both builds must start from the same seed.
        EXPECT_EQ(a[i], b[i]);
        EXPECT_GE(a[i], 0.0f);
        EXPECT_LE(a[i], 1.0f);
        sum += a[i];
    }
    EXPECT_NEAR(sum / kNoiseTableSize, 0.5, 0.05);
}
