#include "TortureSupport.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <stdexcept>

namespace torture {

const testhost::Module& module() {
    static const std::unique_ptr<testhost::Module> loaded = [] {
        std::string error;
        auto m = testhost::Module::load(KRAVNIK_MODULE_PATH, error);
        if (!m) throw std::runtime_error(error);
        return m;
    }();
    return *loaded;
}

Plugin::Plugin(float rate, vst::VstInt32 blockSize) : hostPtr(std::make_unique<testhost::Host>()) {
    std::string error;
    fx = testhost::Instance::create(module(), *hostPtr, error);
    if (!fx) throw std::runtime_error(error);
    fx->open();
    fx->setSampleRate(rate);
    fx->setBlockSize(blockSize);
    fx->mainsChanged(true);
}

void Plugin::setParameters(std::span<const float> values) {
    for (std::size_t i = 0; i < values.size(); ++i) fx->setParameter(static_cast<vst::VstInt32>(i), values[i]);
}

std::vector<float> Plugin::parameters() {
    std::vector<float> values(kNumParams);
    for (int i = 0; i < kNumParams; ++i) values[i] = fx->getParameter(i);
    return values;
}

bool Stereo::operator==(const Stereo& other) const {
    return left.size() == other.left.size() && right.size() == other.right.size() &&
           std::memcmp(left.data(), other.left.data(), left.size() * sizeof(float)) == 0 &&
           std::memcmp(right.data(), other.right.data(), right.size() * sizeof(float)) == 0;
}

std::ptrdiff_t firstDifference(const Stereo& a, const Stereo& b) {
    const std::size_t n = std::min(a.frames(), b.frames());
    for (std::size_t i = 0; i < n; ++i) {
        if (std::bit_cast<std::uint32_t>(a.left[i]) != std::bit_cast<std::uint32_t>(b.left[i]) ||
            std::bit_cast<std::uint32_t>(a.right[i]) != std::bit_cast<std::uint32_t>(b.right[i])) {
            return static_cast<std::ptrdiff_t>(i);
        }
    }
    return a.frames() == b.frames() ? -1 : static_cast<std::ptrdiff_t>(n);
}

std::string describeDifference(const Stereo& a, const Stereo& b) {
    const std::ptrdiff_t at = firstDifference(a, b);
    if (at < 0) return "no difference";
    if (static_cast<std::size_t>(at) >= std::min(a.frames(), b.frames())) return "lengths differ";
    const auto i = static_cast<std::size_t>(at);
    std::size_t count = 0;
    for (std::size_t k = i; k < std::min(a.frames(), b.frames()); ++k) {
        count += a.left[k] != b.left[k] || a.right[k] != b.right[k];
    }
    return "first difference at frame " + std::to_string(i) + ": left " + hex(a.left[i]) + " / " + hex(b.left[i]) +
           ", right " + hex(a.right[i]) + " / " + hex(b.right[i]) + "; " + std::to_string(count) + " frames differ";
}

Stereo testSignal(std::size_t frames, std::uint32_t seed, float amplitude) {
    Stereo s(frames);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-amplitude, amplitude);
    for (std::size_t i = 0; i < frames; ++i) {
        // Every 0.1 s (at 44.1 kHz) a 10 ms burst of full-scale square.
        const bool burst = (i % 4410) < 441;
        if (burst) {
            const float square = ((i / 37) % 2 == 0) ? amplitude : -amplitude;
            s.left[i] = square;
            s.right[i] = -square;
        } else {
            s.left[i] = noise(rng);
            s.right[i] = noise(rng);
        }
    }
    return s;
}

Stereo renderReplacing(testhost::Instance& fx, Stereo& in, std::span<const int> blockSizes) {
    Stereo out(in.frames());
    std::size_t done = 0;
    std::size_t next = 0;
    while (done < in.frames()) {
        const int size = blockSizes[next++ % blockSizes.size()];
        const auto frames = static_cast<int>(std::min<std::size_t>(size, in.frames() - done));
        float* inputs[2] = {in.left.data() + done, in.right.data() + done};
        float* outputs[2] = {out.left.data() + done, out.right.data() + done};
        fx.processReplacing(inputs, outputs, frames);
        done += static_cast<std::size_t>(frames);
    }
    return out;
}

namespace {

template <typename Fails>
std::ptrdiff_t firstFailing(const Stereo& s, Fails fails) {
    for (std::size_t i = 0; i < s.frames(); ++i) {
        if (fails(s.left[i]) || fails(s.right[i])) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

}  // namespace

std::ptrdiff_t firstNonFinite(const Stereo& s) {
    return firstFailing(s, [](float v) { return !std::isfinite(v); });
}

std::ptrdiff_t firstSubnormal(const Stereo& s) {
    return firstFailing(s, [](float v) { return std::fpclassify(v) == FP_SUBNORMAL; });
}

float peak(const Stereo& s) {
    float p = 0.0f;
    for (std::size_t i = 0; i < s.frames(); ++i) p = std::max({p, std::fabs(s.left[i]), std::fabs(s.right[i])});
    return p;
}

GuardedBuffer::GuardedBuffer(std::size_t size) : size_(size), bytes(size + 2 * kGuard, kFill) {}

bool GuardedBuffer::guardsIntact() const {
    const auto intact = [](auto first, auto last) {
        return std::all_of(first, last, [](unsigned char b) { return b == kFill; });
    };
    return intact(bytes.begin(), bytes.begin() + kGuard) && intact(bytes.end() - kGuard, bytes.end());
}

bool GuardedBuffer::untouched() const {
    return std::all_of(bytes.begin() + kGuard, bytes.end() - kGuard, [](unsigned char b) { return b == kFill; });
}

bool GuardedBuffer::terminated() const {
    return std::find(bytes.begin() + kGuard, bytes.end() - kGuard, 0) != bytes.end() - kGuard;
}

std::string hex(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%a (0x%08x)", static_cast<double>(v), std::bit_cast<std::uint32_t>(v));
    return text;
}

}  // namespace torture
