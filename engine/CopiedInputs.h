// Host buffers that overlap. A call runs channel 0 over a sub-block and then channel 1, and a
// kernel reads each of its samples before it writes that sample; so an output that is its own
// channel's input is safe, but channel 0's output written over channel 1's input, or any
// output that shares samples with an input at another place, would overwrite input the call
// has still to read. Such a call reads copies of its inputs instead.
#pragma once

#include <cstdint>

#include "EngineState.h"
#include "UnfilteredChain.h"

namespace engine {

// Whether output `out` may be written while input `in` is still to be read, over n frames
// (above 0): the same buffer as its own channel's input, or no sample in common.
inline bool writableBeside(const float* out, const float* in, bool sameChannel, std::int32_t n) {
    return (sameChannel && out == in) || separate(out, in, n);
}

// Both channels present (n above 0): whether the kernels can run on the host's buffers.
inline bool buffersApart(float** inputs, float** outputs, std::int32_t n) {
    return writableBeside(outputs[0], inputs[0], true, n) &&
           writableBeside(outputs[0], inputs[1], false, n) &&
           writableBeside(outputs[1], inputs[0], false, n) &&
           writableBeside(outputs[1], inputs[1], true, n);
}

// The same for any arrays: a missing array or channel overlaps nothing.
bool outputsOverlapInputs(float** inputs, float** outputs, std::int32_t n);

// The inputs of one call, copied into the engine's scratch: a window of at most
// EngineState::kCopiedFrames frames from the first frame a sub-block needs on, moved on while
// at least half a window still lies ahead of that sub-block. So every input frame is copied
// before an output written over it: in a call of at most a window, whatever the overlap; in a
// longer one, wherever no output starts more than half a window after an input it overlaps.
class CopiedInputs {
public:
    CopiedInputs(EngineState& state, float** inputs, std::int32_t frames)
        : state(state), host(inputs), frames(frames) {}

    // The inputs of frames [done, done + count) as the kernels take them (a missing channel
    // stays null), or null where count exceeds a window: such a sub-block runs on the host's
    // buffers. Frames are asked for in order.
    float** at(std::int32_t done, std::int32_t count);

private:
    void moveTo(std::int32_t done);

    EngineState& state;
    float** host;
    std::int32_t frames;
    std::int32_t windowStart = 0;
    std::int32_t windowEnd = 0;  // nothing copied yet
    float* span[kNumChannels] = {};
};

}  // namespace engine
