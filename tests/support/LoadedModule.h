// The built module loaded the way a host loads it, for every suite that drives the shipped
// artefact: the module loaded once per process through the project's host, one effect prepared
// as a DAW prepares it (with its panel reachable through the test access table), stereo
// buffers, test signals, block-wise rendering and sample checks. The parameter layout is the
// module's own table.
#pragma once

#include "Host.h"
#include "Instance.h"
#include "KravnikTestAccess.h"
#include "Module.h"
#include "ParameterTable.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace moduletest {

inline constexpr int kNumPrograms = 16;
inline constexpr int kNumLfos = kNumTargets;
inline constexpr int kDriveLfo = kDriveSection;
inline constexpr float kRate = 44100.0f;
// The host block size the tests use, as Ardour does.
inline constexpr int kBlock = 1024;
// Samples between two control updates at 44100 Hz, rounded up.
inline constexpr int kControlPeriod = 221;

constexpr int lfoRate(int lfo) { return lfoParameter(lfo, kLfoRate); }
constexpr int lfoDepth(int lfo) { return lfoParameter(lfo, kLfoDepth); }
constexpr int lfoShape(int lfo) { return lfoParameter(lfo, kLfoShape); }
constexpr int lfoOffset(int lfo) { return lfoParameter(lfo, kLfoOffset); }

// The built module, loaded on first use and kept for the whole process. Throws when it does not
// load, so the test that asked fails with the loader's message.
const testhost::Module& module();

// One effect with a host of its own: created, opened, given a rate and block size and resumed.
class Plugin {
public:
    explicit Plugin(float rate = kRate, vst::VstInt32 blockSize = kBlock, bool resume = true);
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    testhost::Instance& operator*() const { return *fx_; }
    testhost::Instance* operator->() const { return fx_.get(); }
    testhost::Host& host() const { return *host_; }
    vst::AEffect* effect() const { return fx_->effect(); }

    std::vector<float> parameters();
    void setParameters(std::span<const float> values);

    // The panel, through the module's test access table (throws when it answers none).
    const KravnikTestAccess& access() const;
    // Opens the panel without a window and draws it.
    void openHeadless();
    // What the panel shows, 0xRRGGBB.
    std::uint32_t pixel(int x, int y) const;
    std::vector<std::uint32_t> pixels() const;
    // Press at window pixel (x, y), then walk the steps; the panel is drawn afterwards.
    void click(int x, int y, int buttons, const std::vector<KravnikMouseStep>& steps = {});
    // A parameter set by the host, then drawn.
    void set(int index, float value);
    // A key press as hosts send it; 0 means no view took it.
    vst::VstIntPtr dispatchKey();
    // Automation and gestures reported to the host.
    std::vector<testhost::HostEvent> events() const;

private:
    std::unique_ptr<testhost::Host> host_;
    std::unique_ptr<testhost::Instance> fx_;
    mutable const KravnikTestAccess* access_ = nullptr;
};

// The panel the module shows for given values, drawn without a window: what a format's
// embedded panel is held against, pixel for pixel (0xRRGGBB, 512 x 237, row by row).
class PanelReference {
public:
    void set(int index, float value) { panel_->setParameter(index, value); }
    // Empty when the module draws no snapshot.
    std::vector<std::uint32_t> pixels();

private:
    Plugin panel_;
};

// Two channels of samples; ptrs() gives the pointer array a host passes, at(frame) the one
// from a frame on.
struct Stereo {
    explicit Stereo(std::size_t frames = 0, float fill = 0.0f)
        : ch{std::vector<float>(frames, fill), std::vector<float>(frames, fill)} {}
    std::size_t frames() const { return ch[0].size(); }
    float** ptrs() { return at(0); }
    float** at(std::size_t frame) {
        p[0] = ch[0].data() + frame;
        p[1] = ch[1].data() + frame;
        return p;
    }
    // Bit for bit.
    bool operator==(const Stereo& other) const;

    std::vector<float> ch[2];
    float* p[2] = {nullptr, nullptr};
};

// Sample by sample as numbers: -0 and +0 are the same, NaN is like nothing.
bool sameValues(const Stereo& a, const Stereo& b);

// A deterministic music-like signal: two detuned tones per channel with a little noise, about
// -6 dBFS, different on the two channels.
Stereo testSignal(std::size_t frames, std::uint32_t seed = 1);
// Uniform noise in [-amplitude, amplitude] with a few full-scale square bursts.
Stereo harshSignal(std::size_t frames, std::uint32_t seed, float amplitude = 1.0f);

enum class Entry { replacing, accumulating };

// Runs `input` through the effect in host blocks: first the sizes in `head` (partial blocks as
// at transport start), then blocks of `block` frames. The output starts as `output`'s contents
// (zeros unless given) so that the accumulating entry adds to them.
Stereo render(testhost::Instance& fx, Stereo& input, Entry entry, std::span<const int> head = {},
              int block = kBlock, const Stereo* initialOutput = nullptr);
// Runs `in` through processReplacing in blocks of the sizes given, taken in turn.
Stereo renderReplacing(testhost::Instance& fx, Stereo& in, std::span<const int> blockSizes);

bool allFinite(std::span<const float> samples);
// Index of the first non-finite sample at or after `from`, or samples.size().
std::size_t firstNonFinite(std::span<const float> samples, std::size_t from = 0);
// The frame of the first sample that fails, or -1.
std::ptrdiff_t firstNonFinite(const Stereo& s);
std::ptrdiff_t firstSubnormal(const Stereo& s);
float peak(const Stereo& s);

// The first frame at which the two differ bit for bit, or -1; "frame n: left a / b, right c / d".
std::ptrdiff_t firstDifference(const Stereo& a, const Stereo& b);
std::string describeDifference(const Stereo& a, const Stereo& b);
// "%a (0x........)": a float with its bits.
std::string hex(float v);

}  // namespace moduletest
