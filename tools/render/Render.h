// The render loop: audio through an effect block by block, under a host clock that plays.
#pragma once

#include "AudioFile.h"

#include "Instance.h"

#include <cstddef>
#include <functional>

namespace render {

struct RenderSettings {
    double tempo = 120.0;
    int blockSize = 512;
};

using ProgressFunction = std::function<void(std::size_t framesDone, std::size_t framesTotal)>;

// Resumes the effect, runs every frame of `input` through processReplacing and suspends it
// again. The host's time record follows the audio: sample position, quarter notes, tempo.
StereoAudio renderThrough(testhost::Instance& effect, const StereoAudio& input, const RenderSettings& settings,
                          const ProgressFunction& progress = {});

}  // namespace render
