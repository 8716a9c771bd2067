// Quantiser steps for every tenth of a bit: row i = i/10 bits.
#pragma once

namespace engine {

inline constexpr int kNumBitRows = 241;
// Row that switches the quantiser off (24 bits).
inline constexpr int kBitIndexOff = 240;

struct BitRow {
    float scale;    // steps per unit of amplitude, 2^(i/10 - 1)
    float inverse;  // height of one step; 1.0 below one bit
};

void buildBitTable(BitRow (&table)[kNumBitRows]);

// The one table every engine in the process reads, built once (BuiltOnce.h).
const BitRow (&sharedBitTable())[kNumBitRows];

}  // namespace engine
