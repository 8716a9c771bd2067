/*
 * Loads the plugin module once for the process, builds ready-to-play effects from it and feeds
 * them signals in host-sized blocks. Each Plugin gets its effect from the shared module, and a
 * failed load or creation throws the loader's message. A generated test signal goes to render,
 * which cuts it into blocks for one of the two audio entries.
 */
#include "ModuleHost.h"

#include <algorithm>
#include <numbers>
#include <stdexcept>
#include <string>

namespace moduletest {

const testhost::Module& module() {
    // Declared before the pointer because loading writes to it. After a failed load the null
    // pointer stays, so later calls throw the same message without trying again.
    static std::string error;
    static const std::unique_ptr<testhost::Module> loaded = testhost::Module::load(KRAVNIK_MODULE_PATH, error);
    if (!loaded) throw std::runtime_error("the module does not load: " + error);
    return *loaded;
}

Plugin::Plugin(float rate, vst::VstInt32 blockSize, bool resume) : host_(std::make_unique<testhost::Host>()) {
    std::string error;
    // The effect refers to the host, so host_ is declared first in the class and is destroyed
    // after fx_.
    fx_ = testhost::Instance::create(module(), *host_, error);
    if (!fx_) throw std::runtime_error("no effect: " + error);
    fx_->open();
    fx_->setSampleRate(rate);
    fx_->setBlockSize(blockSize);
    if (resume) fx_->mainsChanged(true);
}

std::vector<float> Plugin::parameters() {
    std::vector<float> values(kNumParams);
    for (int i = 0; i < kNumParams; ++i) values[i] = fx_->getParameter(i);
    return values;
}

Stereo testSignal(std::size_t frames, std::uint32_t seed) {
    Stereo s(frames);
    std::uint32_t state = seed;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        for (int c = 0; c < 2; ++c) {
            state = state * 1664525u + 1013904223u;
            // The shift leaves 24 bits, and dividing by 2^24 gives 0 up to 1, so the noise stays
            // within 0.05 either way.
            const double noise = (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 0.1;
            const double f = c == 0 ? 110.0 : 164.8;
            s.ch[c][i] = static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * f * t) +
                                            0.15 * std::sin(2.0 * std::numbers::pi * f * 3.01 * t) + noise);
        }
    }
    return s;
}

Stereo render(testhost::Instance& fx, Stereo& input, Entry entry, std::span<const int> head, int block,
              const Stereo* initialOutput) {
    Stereo output = initialOutput ? *initialOutput : Stereo(input.frames());
    std::size_t done = 0;
    std::size_t next = 0;
    while (done < input.frames()) {
        // With 300 frames, a head of {100} and blocks of 128, the calls get 100, 128 and 72
        // frames. A block of 0 would never finish.
        const int want = next < head.size() ? head[next++] : block;
        const auto n = static_cast<vst::VstInt32>(std::min<std::size_t>(want, input.frames() - done));
        float* in[2] = {input.ch[0].data() + done, input.ch[1].data() + done};
        float* out[2] = {output.ch[0].data() + done, output.ch[1].data() + done};
        if (entry == Entry::replacing) {
            fx.processReplacing(in, out, n);
        } else {
            fx.process(in, out, n);
        }
        done += n;
    }
    return output;
}

// An empty span counts as finite, since the search then returns its size, 0.
bool allFinite(std::span<const float> samples) { return firstNonFinite(samples) == samples.size(); }

std::size_t firstNonFinite(std::span<const float> samples, std::size_t from) {
    for (std::size_t i = from; i < samples.size(); ++i) {
        if (!std::isfinite(samples[i])) return i;
    }
    return samples.size();
}

}  // namespace moduletest
