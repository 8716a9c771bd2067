// What the unfiltered chain computes before its first sample, kept from call to call together
// with the settings it comes from: at small host blocks building it anew was a good part of
// a call's work. It is rebuilt whenever one of those settings differs, so it is never stale.
#pragma once

#include <cstdint>

#include "BitTable.h"

namespace engine {

struct UnfilteredSetup {
    // Every value below comes from these and from the bit table alone; single samples take
    // the rates from here.
    struct Settings {
        std::int32_t sampleRateHz = -1;  // -1, which the engine never runs at: built from nothing
        std::int32_t rate = 0;           // the settled hold rate
        std::int32_t bitIndex = kBitIndexOff;
        std::uint32_t mixBits = 0;  // the settled mix, bit for bit

        bool operator==(const Settings&) const = default;
    };
    Settings from;

    // The wide hold fits a counter above this (see wideHoldFloor); none from nothing.
    std::int32_t counterFloor = INT32_MAX;
    std::int32_t fourSteps = 0;
    bool quantise = false;
    bool fullyWet = false;  // the mix exactly 1: the output is the quantised held value
    // A capture leaves the counter within (sampleRate - rate, sampleRate], and the next one
    // comes longRun samples later where the counter is above shortRunUpTo, else one sooner;
    // at a rate of 0 none comes.
    std::int32_t longRun = INT32_MAX;
    std::int32_t shortRunUpTo = INT32_MIN;
    double perRate = 0.0;               // 1 / rate, for estimates the chain makes exact
    std::int32_t afterLongRun = 0;      // a long run's steps and the refill of its capture
    std::int32_t runReach = INT32_MAX;  // the long run rounded up to whole groups of four
    // Each value in every lane for four samples at a time; lane 0 serves single samples.
    alignas(16) std::int32_t steps[4] = {};  // one to four rate steps, where the hold fits
    alignas(16) float scale[4] = {};
    alignas(16) float inverse[4] = {};
    alignas(16) float wet[4] = {};
    alignas(16) float dry[4] = {};
};

// Builds the setup for `from`. Inside the audio call's floating-point mode, in which the chain
// would compute the same values itself (the dry share 1 - mix is rounded in it).
void buildUnfilteredSetup(UnfilteredSetup& setup, const BitRow (&bitTable)[kNumBitRows],
                          const UnfilteredSetup::Settings& from);

}  // namespace engine
