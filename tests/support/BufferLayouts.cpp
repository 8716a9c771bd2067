/*
 * Checks that an audio call gives, bit for bit, the same result on overlapping host buffers as on
 * separate ones. For each block the comparison fills an arena with noise, runs the separate call
 * on copies taken from it, and writes the results into a copy of the whole arena, which is the
 * expected state. Only then does the laid-out call run on the arena itself, which must match that
 * copy everywhere, not just in the outputs.
 */
#include "BufferLayouts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

namespace moduletest {
namespace {

// Inputs in regions 0 and 1, separate outputs in 2 and 3.
constexpr BufferLayout kLayouts[] = {
    {"separate", {{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}},
    {"inPlace", {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}},
    {"swapped", {{0, 0}, {1, 0}}, {{1, 0}, {0, 0}}},
    {"leftOutputOnRightInput", {{0, 0}, {1, 0}}, {{1, 0}, {3, 0}}},
    {"rightOutputOnLeftInput", {{0, 0}, {1, 0}}, {{2, 0}, {0, 0}}},
    {"bothOutputsOnLeftInput", {{0, 0}, {1, 0}}, {{0, 0}, {0, 0}}},
    {"bothOutputsOnRightInput", {{0, 0}, {1, 0}}, {{1, 0}, {1, 0}}},
    {"bothOutputsOnOneSeparateBuffer", {{0, 0}, {1, 0}}, {{2, 0}, {2, 0}}},
    {"oneInputForBothInPlaceLeft", {{0, 0}, {0, 0}}, {{0, 0}, {1, 0}}},
    {"overlappingInputsLeftInPlace", {{0, 0}, {0, 5}}, {{0, 0}, {3, 0}}},
    {"outputsAheadOfTheirInputs", {{0, 0}, {1, 0}}, {{0, 3}, {1, 17}}},
    {"outputsBehindTheirInputs", {{0, 0}, {1, 0}}, {{0, -3}, {1, -17}}},
    {"outputsAcrossAheadAndBehind", {{0, 0}, {1, 0}}, {{1, 2}, {0, -7}}},
    {"outputsFarAheadAndBehind", {{0, 0}, {1, 0}}, {{1, 1000}, {0, -1000}}},
};

// Four regions, each with kLayoutSlack frames on both sides.
class Arena {
public:
    // The slack keeps offsets of up to kLayoutSlack either way inside their region. With block 64
    // the stride is 2112, and offset 1024 ends exactly there: 1024 + 1024 + 64.
    explicit Arena(int block) : stride(static_cast<std::size_t>(block) + 2 * kLayoutSlack), data(4 * stride) {}
    float* at(Place p) {
        // The cast to signed comes before the offset is added, as a negative one would wrap in
        // std::size_t. With block 64, region 1 and offset -17 give index 2112 + 1024 - 17 = 3119.
        return data.data() + static_cast<std::ptrdiff_t>(p.region * stride + kLayoutSlack) + p.offset;
    }
    std::vector<float> copy(Place p, int frames) { return {at(p), at(p) + frames}; }
    void fill(std::uint32_t seed) {
        std::uint32_t x = seed * 2654435761u + 1;
        for (float& v : data) {
            x = x * 1664525u + 1013904223u;
            // The top 24 bits, centred on zero, run from -8388608 to 8388607, which float holds
            // exactly; scaled, they lie from -0.7 to just under 0.7.
            v = static_cast<float>(static_cast<std::int32_t>(x >> 8) - (1 << 23)) * (0.7f / (1 << 23));
        }
    }
    std::string where(std::size_t index) const {
        std::ostringstream text;
        text << "region " << index / stride << " frame "
             << static_cast<std::ptrdiff_t>(index % stride) - kLayoutSlack;
        return text.str();
    }

    // Must stay declared before data, whose size is computed from it.
    const std::size_t stride;
    std::vector<float> data;
};

// Compares bits, so 0.0 and -0.0 differ and a NaN equals its own copy. The size of a means no
// difference; b must be at least as long.
std::size_t firstDifferentBits(const std::vector<float>& a, const std::vector<float>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return i;
    }
    return a.size();
}

bool samePlace(Place a, Place b) { return a.region == b.region && a.offset == b.offset; }

}  // namespace

std::span<const BufferLayout> bufferLayouts() { return kLayouts; }

std::string compareWithSeparateBuffers(const BufferLayout& layout, int block, int frames,
                                       const AudioCall& laidOut, const AudioCall& separate,
                                       const std::function<void(int frame)>& beforeBlock) {
    Arena arena(block);
    const bool oneOutput = samePlace(layout.out[0], layout.out[1]);
    for (int start = 0; start < frames; start += block) {
        const int n = std::min(block, frames - start);
        arena.fill(static_cast<std::uint32_t>(start));
        if (beforeBlock) beforeBlock(start);

        std::vector<float> in[2] = {arena.copy(layout.in[0], n), arena.copy(layout.in[1], n)};
        std::vector<float> out[2] = {arena.copy(layout.out[0], n), arena.copy(layout.out[1], n)};
        float* separateIn[2] = {in[0].data(), in[1].data()};
        // A shared output stays shared here, so a call that accumulates adds both channels into
        // one buffer.
        float* separateOut[2] = {out[0].data(), oneOutput ? out[0].data() : out[1].data()};
        separate(separateIn, separateOut, n);
        std::vector<float> expected = arena.data;
        // With one output, out[0] already holds both channels' results, and copying the unused
        // out[1] over it would undo them.
        for (int c = 0; c < (oneOutput ? 1 : 2); ++c) {
            std::copy(out[c].begin(), out[c].end(),
                      expected.begin() + (arena.at(layout.out[c]) - arena.data.data()));
        }

        float* laidIn[2] = {arena.at(layout.in[0]), arena.at(layout.in[1])};
        float* laidOutputs[2] = {arena.at(layout.out[0]), arena.at(layout.out[1])};
        laidOut(laidIn, laidOutputs, n);
        const std::size_t differs = firstDifferentBits(arena.data, expected);
        if (differs == expected.size()) continue;
        std::ostringstream text;
        text << layout.name << ", blocks of " << block << ": the block at frame " << start
             << " differs first at " << arena.where(differs) << ": " << arena.data[differs]
             << " where separate buffers give " << expected[differs];
        return text.str();
    }
    return "";
}

}  // namespace moduletest
