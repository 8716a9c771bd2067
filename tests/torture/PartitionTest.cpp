// The same audio cut into different blocks gives the same output bit for bit: control updates
// fall at the same samples whatever the host's block sizes. Also the two audio entries and
// in-place buffers against separate ones.
#include "TortureSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace torture {
namespace {

constexpr float kRate = 44100.0f;
constexpr std::size_t kTenSeconds = 441000;
constexpr std::size_t kWarmUp = 44100;

struct State {
    const char* name;
    int program;
    std::vector<std::pair<int, float>> changes;
    bool bitOscillator = false;  // the bit depth's oscillator runs at depth
};

std::vector<std::pair<int, float>> zeroDepths() {
    std::vector<std::pair<int, float>> c;
    for (int a = 0; a < kNumLfos; ++a) c.push_back({lfoDepth(a), 0.0f});
    return c;
}

// Every oscillator free-running (rate above 0.5), in different shapes. Only the bit depth's is
// at depth: the bit depth is the one target without a smoother. The other targets ramp, and
// the two channels share each ramp (channel 1 continues where channel 0 left it over the same
// span), so while a ramp moves, where the host's blocks cut a control period shows in the
// output; with those oscillators at depth their ramps never rest.
std::vector<std::pair<int, float>> freeRunning(float bitShape) {
    constexpr std::array<float, kNumLfos> kRates = {0.55f, 0.7f, 0.8f, 0.9f, 0.99f};
    constexpr std::array<float, kNumLfos> kShapes = {0.0f, 0.3f, 0.5f, kSquareShape, kRandomShape};
    std::vector<std::pair<int, float>> c;
    for (int a = 0; a < kNumLfos; ++a) {
        c.push_back({lfoRate(a), kRates[a]});
        c.push_back({lfoDepth(a), a == 3 ? 1.0f : 0.0f});
        c.push_back({lfoShape(a), a == 3 ? bitShape : kShapes[a]});
        c.push_back({lfoOffset(a), 0.2f * a});
    }
    c.push_back({kBitDepth, 0.2f});
    return c;
}

std::vector<State> states() {
    auto dentists = zeroDepths();
    dentists.push_back({kCutoff, 0.05f});
    dentists.push_back({kResonance, 1.0f});
    auto trashFree = freeRunning(kRandomShape);
    trashFree.push_back({kResonance, 0.9f});
    return {
        {"Rubber band, depths 0", 1, zeroDepths()},
        {"Random Trash, depths 0", 0, zeroDepths()},
        {"Dentists Trash, depths 0, low cutoff, resonance 1", 3, dentists},
        {"Random Trash, free-running, random bit depth at depth", 0, trashFree, true},
        {"High Trash, free-running, square bit depth at depth", 2, freeRunning(kSquareShape), true},
        {"High Trash, free-running, triangle bit depth at depth", 2, freeRunning(0.0f), true},
    };
}

std::unique_ptr<Plugin> prepared(const State& s, Stereo& warmUp) {
    auto p = std::make_unique<Plugin>(kRate);
    (*p)->setProgram(s.program);
    for (const auto& [index, value] : s.changes) (*p)->setParameter(index, value);
    const int sizes[] = {512};
    renderReplacing(**p, warmUp, sizes);
    return p;
}

std::vector<int> randomSizes(std::uint32_t seed, int most) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> size(1, most);
    std::vector<int> sizes(4000);
    for (int& s : sizes) s = size(rng);
    return sizes;
}

struct Partition {
    const char* name;
    std::vector<int> sizes;
};

const std::vector<Partition>& partitions() {
    static const std::vector<Partition> all = {
        {"random 1..4096", randomSizes(1, 4096)},
        {"random 1..64", randomSizes(2, 64)},
        {"mixed odd sizes", {1, 2, 31, 64, 7, 220, 221, 8192, 3, 441, 4096, 1000}},
        {"one frame at a time, then 8192", {1, 1, 1, 1, 1, 1, 1, 1, 8192}},
    };
    return all;
}

TEST(Partition, SameAudioInDifferentBlocksIsBitIdentical) {
    Stereo warmUp = harshSignal(kWarmUp, 99);
    Stereo in = harshSignal(kTenSeconds, 1234);
    for (const State& s : states()) {
        SCOPED_TRACE(s.name);
        auto reference = prepared(s, warmUp);
        const int fixed[] = {512};
        const Stereo expected = renderReplacing(**reference, in, fixed);
        ASSERT_EQ(firstNonFinite(expected), -1);
        if (s.bitOscillator) {
            // The running oscillator is heard: without its depth the output is another.
            State still = s;
            still.changes.push_back({lfoDepth(3), 0.0f});
            auto unmodulated = prepared(still, warmUp);
            EXPECT_FALSE(renderReplacing(**unmodulated, in, fixed) == expected) << "the oscillator does nothing";
        }
        for (const Partition& cut : partitions()) {
            auto other = prepared(s, warmUp);
            const Stereo got = renderReplacing(**other, in, cut.sizes);
            ASSERT_TRUE(got == expected) << "blocks of " << cut.name << " differ from blocks of 512: " << describeDifference(got, expected);
        }
    }
}

// process onto zeroed outputs, processReplacing, and processReplacing in place.
TEST(Partition, AudioEntriesAndInPlaceBuffersAgree) {
    Stereo warmUp = harshSignal(kWarmUp, 98);
    Stereo in = harshSignal(2 * 44100, 4321);
    const auto sizes = randomSizes(3, 2048);
    for (const State& s : states()) {
        SCOPED_TRACE(s.name);
        auto replacing = prepared(s, warmUp);
        auto accumulating = prepared(s, warmUp);
        auto inPlace = prepared(s, warmUp);
        const Stereo expected = renderReplacing(**replacing, in, sizes);

        Stereo added(in.frames());  // starts zeroed and stays so until processed
        Stereo shared = in;         // input and output in one buffer
        std::size_t done = 0;
        for (std::size_t call = 0; done < in.frames(); ++call) {
            const int frames = static_cast<int>(std::min<std::size_t>(sizes[call % sizes.size()], in.frames() - done));
            (*accumulating)->process(in.at(done), added.at(done), frames);
            float** both = shared.at(done);
            (*inPlace)->processReplacing(both, both, frames);
            done += static_cast<std::size_t>(frames);
        }
        std::size_t addedDiffers = 0;
        for (std::size_t i = 0; i < in.frames(); ++i) {
            addedDiffers += added.ch[0][i] != expected.ch[0][i] || added.ch[1][i] != expected.ch[1][i];
        }
        EXPECT_EQ(addedDiffers, 0u) << "process onto zeros differs from processReplacing";
        EXPECT_TRUE(shared == expected) << "in-place processReplacing differs from separate buffers";
    }
}

}  // namespace
}  // namespace torture
