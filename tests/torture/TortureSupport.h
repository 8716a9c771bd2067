// Shared pieces of the host torture suite: the built module loaded once per process, a plug-in
// instance driven as a host drives it, stereo buffers, test signals and sample checks.
#pragma once

#include "Instance.h"
#include "Module.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace torture {

constexpr int kNumParams = 30;
constexpr int kNumPrograms = 16;
constexpr int kNumLfos = 5;
constexpr int kDryWet = 0, kLowPass = 1, kBandPass = 2, kHighPass = 3, kFilterType = 4;
constexpr int kSampleRate = 5, kCutoff = 6, kResonance = 7, kBitDepth = 8, kDrive = 9;
constexpr int lfoRate(int lfo) { return 10 + 4 * lfo; }
constexpr int lfoDepth(int lfo) { return 11 + 4 * lfo; }
constexpr int lfoShape(int lfo) { return 12 + 4 * lfo; }
constexpr int lfoOffset(int lfo) { return 13 + 4 * lfo; }
// Shape values that select each shape (the knob is cut in five equal parts).
constexpr float kSquareShape = 0.7f;
constexpr float kRandomShape = 1.0f;

// True when the build runs under a sanitizer or without optimisation.
constexpr bool kSanitized = KRAVNIK_TORTURE_SANITIZED != 0;
constexpr bool kOptimised = KRAVNIK_TORTURE_OPTIMISED != 0;

// The built module, loaded on first use and kept for the whole process.
const testhost::Module& module();

// One instance with its own host, opened at a rate and resumed, as a host prepares an effect.
class Plugin {
public:
    explicit Plugin(float rate = 44100.0f, vst::VstInt32 blockSize = 512);
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    testhost::Instance& operator*() { return *fx; }
    testhost::Instance* operator->() { return fx.get(); }
    testhost::Host& host() { return *hostPtr; }

    void setParameters(std::span<const float> values);
    std::vector<float> parameters();

private:
    std::unique_ptr<testhost::Host> hostPtr;
    std::unique_ptr<testhost::Instance> fx;
};

// Two channels of samples and the pointer arrays a host passes.
struct Stereo {
    explicit Stereo(std::size_t frames = 0) { resize(frames); }
    Stereo(const Stereo& other) : left(other.left), right(other.right) { rebind(); }
    Stereo& operator=(const Stereo& other) {
        left = other.left;
        right = other.right;
        rebind();
        return *this;
    }

    void resize(std::size_t frames) {
        left.assign(frames, 0.0f);
        right.assign(frames, 0.0f);
        rebind();
    }
    void rebind() { ptr[0] = left.data(), ptr[1] = right.data(); }
    std::size_t frames() const { return left.size(); }
    // Pointers into the buffers from frame `at` on.
    float** at(std::size_t frame) {
        offset[0] = left.data() + frame;
        offset[1] = right.data() + frame;
        return offset;
    }
    bool operator==(const Stereo& other) const;  // bit for bit

    std::vector<float> left, right;
    float* ptr[2] = {};
    float* offset[2] = {};
};

// Uniform noise in [-amplitude, amplitude] with a few full-scale square bursts.
Stereo testSignal(std::size_t frames, std::uint32_t seed, float amplitude = 1.0f);

// Runs `in` through processReplacing in blocks of the sizes given, taken in turn.
Stereo renderReplacing(testhost::Instance& fx, Stereo& in, std::span<const int> blockSizes);

// The first frame at which the two differ bit for bit, or -1; "frame n: left a / b, right c / d".
std::ptrdiff_t firstDifference(const Stereo& a, const Stereo& b);
std::string describeDifference(const Stereo& a, const Stereo& b);

// Frames of the first sample that fails, or -1.
std::ptrdiff_t firstNonFinite(const Stereo& s);
std::ptrdiff_t firstSubnormal(const Stereo& s);
float peak(const Stereo& s);

// A byte buffer with guard zones before and after the part a callee may write.
class GuardedBuffer {
public:
    static constexpr std::size_t kGuard = 64;
    static constexpr unsigned char kFill = 0xA5;

    explicit GuardedBuffer(std::size_t size);
    char* data() { return reinterpret_cast<char*>(bytes.data() + kGuard); }
    std::size_t size() const { return size_; }
    bool guardsIntact() const;
    // True when no byte of the writable part changed.
    bool untouched() const;
    // True when a terminator lies within the writable part.
    bool terminated() const;

private:
    std::size_t size_;
    std::vector<unsigned char> bytes;
};

std::string hex(float v);

}  // namespace torture
