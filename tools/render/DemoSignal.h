// A short musical test signal made from nothing: four bars of kick, snare and hats under a
// chord progression, so the effect can be heard without bringing a file.
#pragma once

#include "AudioFile.h"

namespace render {

constexpr int kDemoSampleRate = 44100;
constexpr double kDemoTempo = 120.0;
constexpr int kDemoBars = 4;

// Deterministic: the same samples on every run and machine.
StereoAudio synthesiseDemo();

}  // namespace render
