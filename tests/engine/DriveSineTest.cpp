// The polynomial sine two lanes at a time against the same sine one value at a time, bit for
// bit: the Windows DLLs' drive takes its sines in pairs, and one at a time is the reference.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "FloatModeScope.h"
#include "Sine.h"

using namespace engine;

namespace {

#if defined(__SSE2__)
// Arguments of the drive (pi x for an audio x, and far beyond), the edges of the polynomial's
// range, quadrant boundaries, zeros of both signs and the non-finite values.
std::vector<float> arguments() {
    std::vector<float> v;
    unsigned seed = 7;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        v.push_back(8.0f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f));
    }
    for (int q = -12; q <= 12; ++q) {
        const float boundary = static_cast<float>(q * 0.7853981633974483);
        v.push_back(boundary);
        v.push_back(std::nextafter(boundary, 100.0f));
        v.push_back(std::nextafter(boundary, -100.0f));
    }
    const float edges[] = {0.0f, -0.0f, 1048575.9f, 1048576.0f, -1048576.0f, -1048575.9f, 3e38f,
                           1e-40f, std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::nanf("")};
    v.insert(v.end(), std::begin(edges), std::end(edges));
    return v;
}

TEST(DriveSine, PairsGiveWhatOneAtATimeGives) {
    const std::vector<float> v = arguments();
    for (bool callMode : {false, true}) {
        SCOPED_TRACE(callMode ? "in the audio call's mode" : "in the default mode");
        FloatModeMemo memo;
        std::optional<FloatModeScope> scope;
        if (callMode) scope.emplace(memo);
        int mismatches = 0;
        for (std::size_t i = 0; i + 1 < v.size(); ++i) {
            // Each value in both lanes, beside every kind of neighbour.
            float a = 0.0f, b = 0.0f;
            polynomialSines(v[i], v[i + 1], a, b);
            const float oneA = polynomialSine(v[i]), oneB = polynomialSine(v[i + 1]);
            if (std::bit_cast<std::uint32_t>(a) != std::bit_cast<std::uint32_t>(oneA) ||
                std::bit_cast<std::uint32_t>(b) != std::bit_cast<std::uint32_t>(oneB)) {
                if (++mismatches <= 5) ADD_FAILURE() << "sines of " << v[i] << " and " << v[i + 1];
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(DriveSine, PolynomialSineIsTheSineToAFloat) {
    for (float x : {0.5f, 1.0f, -2.5f, 3.1415927f, 100.0f}) {
        EXPECT_NEAR(polynomialSine(x), std::sin(static_cast<double>(x)), 1e-7) << x;
    }
    EXPECT_EQ(std::bit_cast<std::uint32_t>(polynomialSine(0.0f)), 0u);
}
#endif

#if defined(_WIN32)
TEST(DriveSine, TheWindowsDriveIsThePolynomialSine) {
    for (float x : arguments()) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(driveSine(x)),
                  std::bit_cast<std::uint32_t>(polynomialSine(x)));
    }
}
#endif

}  // namespace
