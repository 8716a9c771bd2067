// Note ratios of the tempo-synced oscillator rates: 1/32 bar up to 32 bars.
#pragma once

inline constexpr int kNumSyncRatios = 37;

// "1/32", "1/16", "1/8", "1/4", "1/2", "1/1", "2/1" ... "32/1".
extern const char* const syncRatioNames[kNumSyncRatios];
// Cycle lengths in bars, in the order of the names.
extern const float syncRatioTable[kNumSyncRatios];
