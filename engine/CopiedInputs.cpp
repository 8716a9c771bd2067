/*
 * Serves sub-blocks from a sliding copy of the host's inputs, so that outputs written over them
 * cannot change samples still to be read. The overlap test decides from the buffer addresses; at()
 * then hands out spans of the window, and moveTo() slides it forward.
 */
#include "CopiedInputs.h"

#include <cstring>

namespace engine {

bool outputsOverlapInputs(float** inputs, float** outputs, std::int32_t n) {
    if (inputs == nullptr || outputs == nullptr || n <= 0) return false;
    for (int c = 0; c < kNumChannels; ++c) {
        if (outputs[c] == nullptr) continue;
        for (int d = 0; d < kNumChannels; ++d) {
            if (inputs[d] == nullptr) continue;
            if (!writableBeside(outputs[c], inputs[d], c == d, n)) return true;
        }
    }
    return false;
}

float** CopiedInputs::at(std::int32_t done, std::int32_t count) {
    constexpr std::int32_t kWindow = EngineState::kCopiedFrames;
    if (count > kWindow) return nullptr;
    // With 512-frame sub-blocks of a 20000-frame call, the window 0..8192 lasts through done =
    // 3584; at 4096, 8704 passes 8192 and it moves to 4096..12288.
    if (windowEnd == 0 || (windowEnd < frames && done + count + kWindow / 2 > windowEnd)) {
        moveTo(done);
    }
    for (int c = 0; c < kNumChannels; ++c) {
        span[c] = host[c] != nullptr ? state.copiedInputs[c] + (done - windowStart) : nullptr;
    }
    return span;
}

// The window from `done` on: what it holds from there is kept, the rest copied from the host.
void CopiedInputs::moveTo(std::int32_t done) {
    const std::int32_t kept = windowEnd > done ? windowEnd - done : 0;
    const std::int32_t left = frames - done;
    const std::int32_t end =
        done + (left < EngineState::kCopiedFrames ? left : EngineState::kCopiedFrames);
    const std::int32_t copyFrom = done + kept;
    for (int c = 0; c < kNumChannels; ++c) {
        if (host[c] == nullptr) continue;
        float* scratch = state.copiedInputs[c];
        // Kept frames come from the scratch, since outputs may already have overwritten them in
        // the host's buffer. They move first, before the new frames land behind them, and source
        // and destination may overlap.
        std::memmove(scratch, scratch + (done - windowStart),
                     sizeof(float) * static_cast<std::size_t>(kept));
        std::memcpy(scratch + kept, host[c] + copyFrom,
                    sizeof(float) * static_cast<std::size_t>(end - copyFrom));
    }
    windowStart = done;
    windowEnd = end;
}

}  // namespace engine
