// The sine cache against the sine it stands for, bit for bit: an argument taken first (a
// miss) and again (a hit), and arguments that share an entry taken in turns, so that each
// finds the other's word there.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "FloatModeScope.h"
#include "SineCache.h"

using namespace engine;

namespace {

// The drive's arguments (pi x for quantised and plain audio values), zeros of both signs,
// subnormals, values beyond the polynomial's range and the non-finite ones.
std::vector<float> arguments() {
    std::vector<float> v = {0.0f,    -0.0f,    1e-40f,    -1e-40f,    0.5f,  -3.1415927f,
                            1048576.0f, -3e38f, std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (int step = -300; step <= 300; ++step) v.push_back(3.1415927f * (step * 0.0072893f));
    return v;
}

std::uint32_t bitsOf(float v) { return std::bit_cast<std::uint32_t>(v); }

std::uint32_t entryOf(float argument) { return sineCacheIndex(bitsOf(argument)); }

TEST(SineCache, MissesAndHitsGiveTheDriveSine) {
    FloatModeScope mode;
    for (float x : arguments()) {
        const std::uint32_t sine = bitsOf(driveSine(x));
        EXPECT_EQ(bitsOf(cachedDriveSine(x)), sine) << x << ", first";
        EXPECT_EQ(bitsOf(cachedDriveSine(x)), sine) << x << ", again";
    }
}

TEST(SineCache, ArgumentsSharingAnEntryEachGetTheirOwnSine) {
    FloatModeScope mode;
    // Arguments of one entry: walking the floats from 0.25 up finds a few.
    const float first = 0.25f;
    std::vector<float> shared = {first};
    for (float x = std::nextafter(first, 1.0f); shared.size() < 4; x = std::nextafter(x, 1.0f)) {
        if (entryOf(x) == entryOf(first)) shared.push_back(x);
    }
    for (int round = 0; round < 3; ++round) {
        for (float x : shared) {
            EXPECT_EQ(bitsOf(cachedDriveSine(x)), bitsOf(driveSine(x))) << x << ", round " << round;
        }
    }
}

}  // namespace
