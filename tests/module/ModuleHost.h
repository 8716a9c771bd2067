// Shared pieces of the module tests: the built KravnikII.so loaded once per process through the
// project's host, one effect prepared the way a DAW prepares it, stereo buffers, test signals
// and block-wise rendering through either audio entry.
#pragma once

#include "Host.h"
#include "Instance.h"
#include "Module.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace moduletest {

constexpr int kNumParams = 30;
constexpr int kNumPrograms = 16;
constexpr float kRate = 44100.0f;
// The host block size the tests use, as Ardour does.
constexpr int kBlock = 1024;
// Samples between two control updates at 44100 Hz, rounded up.
constexpr int kControlPeriod = 221;

constexpr int kDryWet = 0, kDrive = 9;
constexpr int lfoRate(int lfo) { return 10 + 4 * lfo; }
constexpr int lfoDepth(int lfo) { return 11 + 4 * lfo; }
constexpr int lfoShape(int lfo) { return 12 + 4 * lfo; }
constexpr int lfoOffset(int lfo) { return 13 + 4 * lfo; }
constexpr int kDriveLfo = 4;

// The built module, loaded on first use and kept for the whole process. Throws when it does not
// load, so the test that asked fails with the loader's message.
const testhost::Module& module();

// One effect with a host of its own: created, opened, given a rate and block size and resumed.
class Plugin {
public:
    explicit Plugin(float rate = kRate, vst::VstInt32 blockSize = kBlock, bool resume = true);
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    testhost::Instance& operator*() { return *fx_; }
    testhost::Instance* operator->() { return fx_.get(); }
    testhost::Host& host() { return *host_; }

    std::vector<float> parameters();

private:
    std::unique_ptr<testhost::Host> host_;
    std::unique_ptr<testhost::Instance> fx_;
};

// Two channels of samples; ptrs() gives the pointer array a host passes.
struct Stereo {
    explicit Stereo(std::size_t frames = 0, float fill = 0.0f) : ch{std::vector<float>(frames, fill),
                                                                   std::vector<float>(frames, fill)} {}
    std::size_t frames() const { return ch[0].size(); }
    float** ptrs() {
        p[0] = ch[0].data();
        p[1] = ch[1].data();
        return p;
    }
    bool operator==(const Stereo& other) const { return ch[0] == other.ch[0] && ch[1] == other.ch[1]; }

    std::vector<float> ch[2];
    float* p[2] = {nullptr, nullptr};
};

// A deterministic music-like signal: two detuned tones per channel with a little noise, about
// -6 dBFS, different on the two channels.
Stereo testSignal(std::size_t frames, std::uint32_t seed = 1);

enum class Entry { replacing, accumulating };

// Runs `input` through the effect in host blocks: first the sizes in `head` (partial blocks as
// at transport start), then blocks of `block` frames. The output starts as `output`'s contents
// (zeros unless given) so that the accumulating entry adds to them.
Stereo render(testhost::Instance& fx, Stereo& input, Entry entry, std::span<const int> head = {},
              int block = kBlock, const Stereo* initialOutput = nullptr);

bool allFinite(std::span<const float> samples);
// Index of the first non-finite sample at or after `from`, or samples.size().
std::size_t firstNonFinite(std::span<const float> samples, std::size_t from = 0);

}  // namespace moduletest
