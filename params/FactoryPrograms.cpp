#include "FactoryPrograms.h"

// Columns: Dry/Wet, Low-pass, Band-pass, High-pass, Flt-type, Samplerate, Cutoff, Resonance,
// Bitdepth, Drive, then rate, depth, shape, offset of the sample rate, cutoff, resonance,
// bit depth and drive oscillators.
const FactoryProgram factoryPrograms[kNumFactoryPrograms] = {
    {"Random Trash",
     {1, 1, 0, 0, 1, 0.25f, 0.3f, 0, 0.3375f, 0,
      0.42f, 0.5f, 1, 0, 0.47f, 0.66f, 1, 0, 0.47f, 0.7f, 1, 0.5f,
      0.45f, 0, 0, 0, 0.48f, 1, 1, 0}},
    {"Rubber band",
     {1, 1, 1, 1, 1, 0.5f, 0.25f, 0.79f, 1, 0,
      0.38f, 0, 0, 0, 0.41f, 0.66f, 0, 0, 0.38f, 0, 0, 0,
      0.38f, 0, 0, 0, 0.38f, 0, 0, 0}},
    {"High Trash",
     {1, 0, 1, 1, 1, 0.3f, 0.25f, 0.6f, 0.11666667f, 1,
      0.38f, 0, 0, 0, 0.38f, 0, 0, 0, 0.38f, 0, 0, 0,
      0.38f, 0, 0, 0, 0.38f, 0, 0, 0}},
    {"Dentists Trash",
     {1, 1, 1, 1, 1, 1, 0, 0, 0.0625f, 0,
      0.38f, 0, 0, 0, 0.45f, 1, 0, 0, 0.45f, 1, 0, 0.25f,
      0.38f, 0, 0, 0, 0.38f, 0, 0, 0}},
    {"Simple low-pass",
     {1, 1, 0, 0, 1, 1, 0.3f, 0, 1, 1,
      0.38f, 0, 0, 0, 0.42f, 0.75f, 0, 0, 0.42f, 0.75f, 0, 0.5f,
      0.38f, 0, 0, 0, 0.38f, 0, 0, 0}},
};

const FactoryProgram initProgram = {
    "Init",
    {1, 0, 0, 0, 0, 1, 1, 0, 1, 0,
     0.38f, 0, 0, 0, 0.38f, 0, 0, 0, 0.38f, 0, 0, 0,
     0.38f, 0, 0, 0, 0.38f, 0, 0, 0}};
