// Every sample rate a host may run at, block sizes from none to 8192 and random sizes between
// calls, and a rate change while audio runs: the output stays finite for finite input, and
// after an impulse has died away no subnormal number reaches the host.
#include "TortureSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>

namespace torture {
namespace {

constexpr std::array<float, 8> kRates = {8000, 22050, 44100, 48000, 88200, 96000, 192000, 384000};
constexpr int kRandomSizes = -1;
constexpr std::array<int, 9> kBlockPatterns = {0, 1, 2, 31, 64, 512, 4096, 8192, kRandomSizes};

// Programs to run: the oscillators of "Random Trash", the resonance of "Rubber band", the
// drive of "Simple low-pass".
constexpr std::array<int, 3> kPrograms = {0, 1, 4};

// Block sizes for one pattern, enough to cover `frames`; 0-frame calls are mixed into the
// random pattern, and the 0 pattern is a run of empty calls.
std::vector<int> blockSizes(int pattern, std::size_t frames, std::uint32_t seed) {
    if (pattern == 0) return std::vector<int>(16, 0);
    if (pattern != kRandomSizes) return {pattern};
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> small(0, 64), large(0, 8192), pick(0, 3);
    std::vector<int> sizes;
    std::size_t total = 0;
    while (total < frames) {
        const int size = pick(rng) == 0 ? large(rng) : small(rng);
        sizes.push_back(size);
        total += static_cast<std::size_t>(size);
    }
    return sizes;
}

// Runs in through processReplacing in blocks of the sizes given, taken in turn (0 included).
void runPattern(testhost::Instance& fx, Stereo& in, const std::vector<int>& sizes, Stereo& out) {
    std::size_t done = 0;
    for (std::size_t call = 0; done < in.frames(); ++call) {
        const int size = sizes[call % sizes.size()];
        const auto frames = static_cast<int>(std::min<std::size_t>(size, in.frames() - done));
        fx.processReplacing(in.at(done), out.at(done), frames);
        done += static_cast<std::size_t>(frames);
    }
}

class RatesAndBlocks : public ::testing::TestWithParam<std::tuple<float, int>> {};

TEST_P(RatesAndBlocks, FiniteOutputAndNoSubnormalsAfterAnImpulse) {
    const auto [rate, pattern] = GetParam();
    const auto frames = static_cast<std::size_t>(rate / 4);  // a quarter second per program
    for (const int program : kPrograms) {
        SCOPED_TRACE("program " + std::to_string(program));
        Plugin p(rate, pattern > 0 ? pattern : 512);
        p->setProgram(program);
        const auto sizes = blockSizes(pattern, frames, static_cast<std::uint32_t>(rate) + program);

        if (pattern == 0) {
            // Empty calls read and write nothing.
            Stereo in = harshSignal(64, 1);
            Stereo out(64);
            std::fill(out.ch[0].begin(), out.ch[0].end(), 0.25f);
            std::fill(out.ch[1].begin(), out.ch[1].end(), -0.25f);
            const Stereo before = out;
            for (int call = 0; call < 16; ++call) p->processReplacing(in.ptrs(), out.ptrs(), 0);
            for (int call = 0; call < 16; ++call) p->process(in.ptrs(), out.ptrs(), 0);
            EXPECT_TRUE(out == before);
            continue;
        }

        Stereo in = harshSignal(frames, 17 + program);
        Stereo out(frames);
        runPattern(*p, in, sizes, out);
        ASSERT_EQ(firstNonFinite(out), -1);

        // An impulse, then 256 silent blocks of the pattern's sizes.
        const std::size_t silentBlocks = 256;
        std::size_t tailFrames = 0;
        for (std::size_t b = 0; b < silentBlocks; ++b) tailFrames += static_cast<std::size_t>(sizes[b % sizes.size()]);
        const std::size_t firstSize = static_cast<std::size_t>(std::max(sizes[0], 1));
        Stereo impulse(firstSize);
        impulse.ch[0][0] = 1.0f;
        impulse.ch[1][0] = -1.0f;
        Stereo impulseOut(firstSize);
        p->processReplacing(impulse.ptrs(), impulseOut.ptrs(), static_cast<int>(firstSize));
        Stereo silence(tailFrames);
        Stereo tail(tailFrames);
        std::vector<int> tailSizes(sizes.begin(), sizes.begin() + std::min(sizes.size(), silentBlocks));
        runPattern(*p, silence, tailSizes, tail);
        ASSERT_EQ(firstNonFinite(tail), -1);
        EXPECT_EQ(firstSubnormal(tail), -1) << "a subnormal sample after the impulse";
    }
}

std::string caseName(const ::testing::TestParamInfo<RatesAndBlocks::ParamType>& info) {
    const auto [rate, pattern] = info.param;
    return std::to_string(static_cast<int>(rate)) + "Hz_" +
           (pattern == kRandomSizes ? std::string("random") : std::to_string(pattern));
}

INSTANTIATE_TEST_SUITE_P(Torture, RatesAndBlocks,
                         ::testing::Combine(::testing::ValuesIn(kRates), ::testing::ValuesIn(kBlockPatterns)),
                         caseName);

// A host that changes its rate while audio runs (a project switch without a suspend).
TEST(RatesAndBlocksChange, RateChangesMidStream) {
    constexpr std::array<float, 7> kSequence = {44100, 8000, 384000, 22050, 192000, 48000, 96000};
    for (const int program : kPrograms) {
        SCOPED_TRACE("program " + std::to_string(program));
        Plugin p(kSequence[0]);
        p->setProgram(program);
        std::uint32_t seed = 5;
        for (const float rate : kSequence) {
            SCOPED_TRACE("rate " + std::to_string(rate));
            p->setSampleRate(rate);
            const auto frames = static_cast<std::size_t>(rate / 5);
            Stereo in = harshSignal(frames, seed);
            Stereo out(frames);
            runPattern(*p, in, blockSizes(kRandomSizes, frames, seed++), out);
            ASSERT_EQ(firstNonFinite(out), -1);
        }
        // The last rate's impulse dies away into zeros, not subnormals.
        Stereo impulse(512);
        impulse.ch[0][0] = 1.0f;
        Stereo silence(512 * 256);
        const int sizes[] = {512};
        renderReplacing(*p, impulse, sizes);
        const Stereo tail = renderReplacing(*p, silence, sizes);
        EXPECT_EQ(firstNonFinite(tail), -1);
        EXPECT_EQ(firstSubnormal(tail), -1);
    }
}

}  // namespace
}  // namespace torture
