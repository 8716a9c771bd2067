/*
 * Drives a built plug-in module as a host would and checks the sound and the panel it gives back.
 * One module is shared by the whole process, and each effect made from it gets a host of its own.
 * Test signals go through the effect in host-sized blocks into a fresh stereo buffer, which the
 * checks below scan for bad samples or compare with another render. Panel calls go through a table
 * of functions fetched from the effect at first need, and those that change something idle the
 * editor afterwards so that a later read sees the result.
 */
#include "LoadedModule.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>
#include <stdexcept>

namespace moduletest {

const testhost::Module& module() {
    // Static like the pointer: the load is tried once, so after a failure every later call throws
    // again and still has the loader's message to give.
    static std::string error;
    static const std::unique_ptr<testhost::Module> loaded = testhost::Module::load(KRAVNIK_MODULE_PATH, error);
    if (!loaded) throw std::runtime_error("the module does not load: " + error);
    return *loaded;
}

Plugin::Plugin(float rate, vst::VstInt32 blockSize, bool resume) : host_(std::make_unique<testhost::Host>()) {
    std::string error;
    // The effect is created against the host, so the host has to exist first. As the earlier
    // member, it is also destroyed after the effect.
    fx_ = testhost::Instance::create(module(), *host_, error);
    if (!fx_) throw std::runtime_error("no effect: " + error);
    fx_->open();
    // Rate and block size are set while the effect is still suspended; resuming comes last, and a
    // caller that passes false does it itself.
    fx_->setSampleRate(rate);
    fx_->setBlockSize(blockSize);
    if (resume) fx_->mainsChanged(true);
}

std::vector<float> Plugin::parameters() {
    std::vector<float> values(kNumParams);
    for (int i = 0; i < kNumParams; ++i) values[i] = fx_->getParameter(i);
    return values;
}

void Plugin::setParameters(std::span<const float> values) {
    // Position in the span is the parameter index, so a shorter span leaves the remaining
    // parameters as they are.
    for (std::size_t i = 0; i < values.size(); ++i) fx_->setParameter(static_cast<vst::VstInt32>(i), values[i]);
}

const KravnikTestAccess& Plugin::access() const {
    // Asked for on first use and then kept, so tests that leave the panel alone also run with a
    // module that answers no table.
    if (access_ == nullptr) {
        access_ = reinterpret_cast<const KravnikTestAccess*>(
            fx_->dispatch(vst::effVendorSpecific, KRAVNIK_TEST_ACCESS_MAGIC, KRAVNIK_TEST_ACCESS_VERSION));
        if (access_ == nullptr) throw std::runtime_error("no test access table");
    }
    return *access_;
}

void Plugin::openHeadless() {
    fx_->editOpen(nullptr);
    fx_->editIdle();
}

std::uint32_t Plugin::pixel(int x, int y) const {
    return access().pixels(effect())[y * access().width(effect()) + x] & 0xFFFFFF;
}

std::vector<std::uint32_t> Plugin::pixels() const {
    const std::uint32_t* p = access().pixels(effect());
    return {p, p + access().width(effect()) * access().height(effect())};
}

void Plugin::click(int x, int y, int buttons, const std::vector<KravnikMouseStep>& steps) {
    access().click(effect(), x, y, buttons, steps.data(), static_cast<int>(steps.size()));
    fx_->editIdle();
}

void Plugin::set(int index, float value) {
    fx_->setParameter(index, value);
    fx_->editIdle();
}

vst::VstIntPtr Plugin::dispatchKey() { return fx_->dispatch(vst::effEditKeyDown, 'a', 0, nullptr, 0.0f); }

std::vector<testhost::HostEvent> Plugin::events() const { return host_->calls().events(); }

std::vector<std::uint32_t> PanelReference::pixels() {
    constexpr int kWidth = 512, kHeight = 237;
    std::vector<std::uint32_t> out(kWidth * kHeight);
    // Any answer but 1 counts as no snapshot, and the empty result keeps a blank image from
    // passing for a panel.
    if (panel_.access().snapshot(panel_.effect(), out.data(), kWidth, kHeight) != 1) return {};
    for (auto& p : out) p &= 0xFFFFFF;
    return out;
}

bool Stereo::operator==(const Stereo& other) const {
    for (int c = 0; c < 2; ++c) {
        if (ch[c].size() != other.ch[c].size() ||
            std::memcmp(ch[c].data(), other.ch[c].data(), ch[c].size() * sizeof(float)) != 0) {
            return false;
        }
    }
    return true;
}

bool sameValues(const Stereo& a, const Stereo& b) { return a.ch[0] == b.ch[0] && a.ch[1] == b.ch[1]; }

Stereo testSignal(std::size_t frames, std::uint32_t seed) {
    Stereo s(frames);
    std::uint32_t state = seed;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        for (int c = 0; c < 2; ++c) {
            // One generator feeds both channels in turn, so their noise differs while a seed still
            // fixes the whole signal. The top 24 bits give noise from -0.05 up to 0.05; with the
            // tones' 0.3 and 0.15 the peak stays within about 0.5.
            state = state * 1664525u + 1013904223u;
            const double noise = (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 0.1;
            const double f = c == 0 ? 110.0 : 164.8;
            s.ch[c][i] = static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * f * t) +
                                            0.15 * std::sin(2.0 * std::numbers::pi * f * 3.01 * t) + noise);
        }
    }
    return s;
}

Stereo harshSignal(std::size_t frames, std::uint32_t seed, float amplitude) {
    Stereo s(frames);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-amplitude, amplitude);
    for (std::size_t i = 0; i < frames; ++i) {
        // Every 0.1 s (at 44.1 kHz) a 10 ms burst of full-scale square.
        const bool burst = (i % 4410) < 441;
        if (burst) {
            // The sign flips every 37 frames, a period of 74, or about 596 Hz at 44.1 kHz. The
            // right channel is the left inverted.
            const float square = ((i / 37) % 2 == 0) ? amplitude : -amplitude;
            s.ch[0][i] = square;
            s.ch[1][i] = -square;
        } else {
            s.ch[0][i] = noise(rng);
            s.ch[1][i] = noise(rng);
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
        // Head sizes are used once each, then `block` repeats, and the last call is cut to what is
        // left: 2500 frames with head {100} and block 1024 run as 100, 1024, 1024, 352. `block`
        // must be positive for the loop to end.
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

Stereo renderReplacing(testhost::Instance& fx, Stereo& in, std::span<const int> blockSizes) {
    Stereo out(in.frames());
    std::size_t done = 0;
    std::size_t next = 0;
    while (done < in.frames()) {
        // The sizes wrap around, so {64, 100} over 200 frames gives 64, 100, 36. The list must not
        // be empty, and needs a size above 0 to make progress.
        const int size = blockSizes[next++ % blockSizes.size()];
        const auto frames = static_cast<int>(std::min<std::size_t>(size, in.frames() - done));
        float* inputs[2] = {in.ch[0].data() + done, in.ch[1].data() + done};
        float* outputs[2] = {out.ch[0].data() + done, out.ch[1].data() + done};
        fx.processReplacing(inputs, outputs, frames);
        done += static_cast<std::size_t>(frames);
    }
    return out;
}

bool allFinite(std::span<const float> samples) { return firstNonFinite(samples) == samples.size(); }

std::size_t firstNonFinite(std::span<const float> samples, std::size_t from) {
    for (std::size_t i = from; i < samples.size(); ++i) {
        if (!std::isfinite(samples[i])) return i;
    }
    return samples.size();
}

namespace {

// Tests both channels of a frame before moving on, so the answer is the earliest frame in either,
// without saying which channel. Channel 0 sets the length.
template <typename Fails>
std::ptrdiff_t firstFailing(const Stereo& s, Fails fails) {
    for (std::size_t i = 0; i < s.frames(); ++i) {
        if (fails(s.ch[0][i]) || fails(s.ch[1][i])) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

// Comparing bits tells -0 from +0 and lets a NaN equal an identical NaN, which != on floats would
// not.
bool differ(float a, float b) { return std::bit_cast<std::uint32_t>(a) != std::bit_cast<std::uint32_t>(b); }

}  // namespace

std::ptrdiff_t firstNonFinite(const Stereo& s) {
    return firstFailing(s, [](float v) { return !std::isfinite(v); });
}

std::ptrdiff_t firstSubnormal(const Stereo& s) {
    return firstFailing(s, [](float v) { return std::fpclassify(v) == FP_SUBNORMAL; });
}

float peak(const Stereo& s) {
    float p = 0.0f;
    for (std::size_t i = 0; i < s.frames(); ++i) p = std::max({p, std::fabs(s.ch[0][i]), std::fabs(s.ch[1][i])});
    return p;
}

std::ptrdiff_t firstDifference(const Stereo& a, const Stereo& b) {
    const std::size_t n = std::min(a.frames(), b.frames());
    for (std::size_t i = 0; i < n; ++i) {
        if (differ(a.ch[0][i], b.ch[0][i]) || differ(a.ch[1][i], b.ch[1][i])) return static_cast<std::ptrdiff_t>(i);
    }
    // When the shared part matches but the lengths differ, the first frame past the shorter signal
    // counts as the difference: 100 against 120 frames gives 100.
    return a.frames() == b.frames() ? -1 : static_cast<std::ptrdiff_t>(n);
}

std::string describeDifference(const Stereo& a, const Stereo& b) {
    const std::ptrdiff_t at = firstDifference(a, b);
    if (at < 0) return "no difference";
    // An index at the shorter length means no shared frame differs, and there is no pair of
    // samples to print.
    if (static_cast<std::size_t>(at) >= std::min(a.frames(), b.frames())) return "lengths differ";
    const auto i = static_cast<std::size_t>(at);
    std::size_t count = 0;
    for (std::size_t k = i; k < std::min(a.frames(), b.frames()); ++k) {
        count += a.ch[0][k] != b.ch[0][k] || a.ch[1][k] != b.ch[1][k];
    }
    return "first difference at frame " + std::to_string(i) + ": left " + hex(a.ch[0][i]) + " / " + hex(b.ch[0][i]) +
           ", right " + hex(a.ch[1][i]) + " / " + hex(b.ch[1][i]) + "; " + std::to_string(count) + " frames differ";
}

std::string hex(float v) {
    char text[32];
    // Widening to double for the variadic call is exact, so %a shows the float's own value; the
    // bits come from the float itself.
    std::snprintf(text, sizeof text, "%a (0x%08x)", static_cast<double>(v), std::bit_cast<std::uint32_t>(v));
    return text;
}

}  // namespace moduletest
