// Buffers as hosts lay them out: each of the two inputs and two outputs placed in one of four
// regions of one arena, at an offset, so that outputs can be the inputs, each other's, the
// other channel's, or overlap them in part. A call on such buffers must leave the arena as
// separate buffers would: every input read as the host gave it, then channel 0's output
// written and then channel 1's (so where both outputs are one buffer it ends with channel
// 1's, or, accumulating, with both added).
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>

namespace moduletest {

struct Place {
    int region;  // 0..3
    int offset;  // frames from the region's start, -kLayoutSlack..kLayoutSlack
};

struct BufferLayout {
    const char* name;
    Place in[2];
    Place out[2];
};

inline constexpr int kLayoutSlack = 1024;

// Separate, in place, swapped, crossed, both outputs on one input, one input for both
// channels, and outputs that overlap inputs in part, ahead of and behind them.
std::span<const BufferLayout> bufferLayouts();

// One audio call as a host makes it.
using AudioCall = std::function<void(float** inputs, float** outputs, int frames)>;

// Runs `frames` frames of noise in blocks of `block` frames through
// `laidOut` on the layout's buffers and through `separate` on buffers of their own, which
// start with what the layout's outputs hold; `beforeBlock` (frame) runs before each block.
// Answers "" when the arena ends as separate buffers leave it, every block, else where not.
std::string compareWithSeparateBuffers(const BufferLayout& layout, int block, int frames,
                                       const AudioCall& laidOut, const AudioCall& separate,
                                       const std::function<void(int frame)>& beforeBlock = {});

}  // namespace moduletest
