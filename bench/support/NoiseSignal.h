// Two channels of the same deterministic noise, about -2 dBFS, as separate input and output
// buffers with the pointer arrays a host passes.
#pragma once

#include <vector>

struct NoiseSignal {
    std::vector<float> in[2], out[2];
    float* inputs[2];
    float* outputs[2];

    explicit NoiseSignal(int frames) {
        unsigned seed = 1;
        for (int c = 0; c < 2; ++c) {
            in[c].resize(frames);
            out[c].resize(frames);
            for (float& x : in[c]) {
                seed = seed * 1664525u + 1013904223u;
                x = 0.8f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
            }
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
    }
};
