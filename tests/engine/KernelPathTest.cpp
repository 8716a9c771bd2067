// Every path the block processor can take through the kernel, compared bit for bit with the
// plain one-pass chain run for channel 0 and then channel 1: the interleaved stereo passes
// (hold rate, cutoff and damping on their targets), the per-channel fallback (any of them
// ramping, spans longer than a pass buffer, channel 0 writing over channel 1's input) and the
// one-pass chain of a single frame, between them and on their own, each
// with every filter sum and slope, drive-free and driven, mix on its target and ramping,
// quantised or not, replacing and accumulating, separate and shared buffers, finite inputs and
// a NaN and infinities among them. A case is a run of kernel calls, so held values, filter
// state and ramps cross call and pass boundaries.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FakeBlockClient.h"
#include "FloatModeScope.h"
#include "ReferenceChain.h"
#include "SampleKernel.h"

using namespace engine;

namespace {

// How the processor reaches the kernel: both channels in one call, one call per channel (as
// the fast path's fallback does), or channel 1 alone (channel 0's buffers missing).
enum class Entry { stereo, perChannel, rightOnly };

// Which buffers the host passes: four separate ones; each channel in place; channel 0's
// output on channel 1's input; channel 1's output on channel 0's input.
enum class Layout { separate, inPlace, leftOverRightInput, rightOverLeftInput };

struct Smoothed {
    float value;
    float target;
};

// Before call `call`, another thread sets the dry/wet target (NaN: unchanged) or the host's
// rate (0: unchanged).
struct Retarget {
    int call;
    float mixTarget;
    std::int32_t rateHz;
};

struct PathCase {
    const char* what;
    Entry entry;
    Layout layout;
    bool accumulate;
    std::int32_t rateHz;
    std::int32_t holdRate;
    std::int32_t holdRateTarget;
    Smoothed cutoff, damping, drive, mix;
    int bitIndex;
    std::vector<int> calls;  // frames of each successive kernel call
    bool nonFinite = false;  // NaNs and infinities among the inputs of both channels
    // What other threads set between calls.
    std::vector<Retarget> retargets = {};
};

// Calls in runs of {calls, frames}: runs({{2, 300}, {3, 1}}) is 300, 300, 1, 1, 1.
std::vector<int> runs(std::initializer_list<std::pair<int, int>> all) {
    std::vector<int> calls;
    for (const auto& [count, frames] : all) calls.insert(calls.end(), count, frames);
    return calls;
}

const PathCase kCases[] = {
    {"all settled, drive-free, fully wet", Entry::stereo, Layout::separate, false, 44100,
     44100, 44100, {0.3f, 0.3f}, {0.4f, 0.4f}, {0.0f, 0.0f}, {1.0f, 1.0f}, 240, {700}},
    {"settled, quantised, part wet, accumulating, odd spans", Entry::stereo, Layout::separate,
     true, 44100, 9000, 9000, {0.3f, 0.3f}, {0.4f, 0.4f}, {0.0f, 0.0f}, {0.6f, 0.6f}, 81,
     {333, 64, 1, 7}},
    {"holds longer than a call and than a pass buffer", Entry::stereo, Layout::separate, false,
     44100, 20, 20, {0.2f, 0.2f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, 60,
     {2048, 2048, 5000, 100}},
    {"driven on target, quantised (cached sines)", Entry::stereo, Layout::separate, false,
     44100, 12000, 12000, {0.5f, 0.5f}, {0.2f, 0.2f}, {0.6f, 0.6f}, {1.0f, 1.0f}, 40, {900}},
    {"full drive, no quantiser (repeated sines)", Entry::stereo, Layout::separate, true, 44100,
     3000, 3000, {0.5f, 0.5f}, {0.2f, 0.2f}, {1.0f, 1.0f}, {0.7f, 0.7f}, 240, {600}},
    {"drive and mix ramping", Entry::stereo, Layout::separate, false, 44100, 44100, 44100,
     {0.3f, 0.3f}, {0.4f, 0.4f}, {0.0f, 0.8f}, {1.0f, 0.2f}, 120, {90, 90, 400}},
    {"drive ramping down to none", Entry::stereo, Layout::separate, false, 44100, 8000, 8000,
     {0.3f, 0.3f}, {0.4f, 0.4f}, {0.3f, 0.0f}, {0.9f, 0.9f}, 240, {20, 20, 300}},
    {"mix ramping to fully dry, driven", Entry::stereo, Layout::separate, true, 44100, 8000,
     8000, {0.3f, 0.3f}, {0.4f, 0.4f}, {0.5f, 0.5f}, {0.5f, 0.0f}, 100, {150, 150}},
    {"hold rate ramping, then settled", Entry::stereo, Layout::separate, false, 44100, 44100,
     3000, {0.3f, 0.3f}, {0.4f, 0.4f}, {0.0f, 0.0f}, {1.0f, 1.0f}, 81, {256, 256, 1000}},
    {"hold rate ramping up", Entry::stereo, Layout::separate, true, 44100, 500, 30000,
     {0.3f, 0.3f}, {0.4f, 0.4f}, {0.2f, 0.2f}, {1.0f, 1.0f}, 240, {300, 400}},
    {"cutoff and damping ramping, then settled", Entry::stereo, Layout::separate, false, 44100,
     44100, 44100, {1.0f, 0.2f}, {0.0f, 0.9f}, {0.0f, 0.0f}, {1.0f, 1.0f}, 240, {50, 50, 500}},
    {"cutoff and damping ramping, spans of three to five", Entry::stereo, Layout::separate,
     true, 44100, 20000, 20000, {0.9f, 0.3f}, {0.1f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, 240,
     {3, 4, 5, 3, 200}},
    {"damping alone ramping", Entry::stereo, Layout::separate, false, 44100, 15000, 15000,
     {0.25f, 0.25f}, {0.4f, 0.5f}, {0.4f, 0.4f}, {1.0f, 1.0f}, 240, {10, 100}},
    {"cutoff alone ramping", Entry::stereo, Layout::separate, true, 44100, 15000, 15000,
     {0.2f, 0.25f}, {0.4f, 0.4f}, {0.0f, 0.0f}, {0.8f, 0.8f}, 90, {6, 100}},
    {"in place, accumulating, driven and quantised", Entry::stereo, Layout::inPlace, true,
     44100, 11025, 11025, {0.3f, 0.3f}, {0.4f, 0.4f}, {0.7f, 0.7f}, {1.0f, 1.0f}, 50, {512}},
    {"in place, ramps under way", Entry::stereo, Layout::inPlace, false, 44100, 44100, 6000,
     {0.9f, 0.3f}, {0.1f, 0.4f}, {0.0f, 0.5f}, {0.6f, 1.0f}, 240, {128, 300}},
    {"channel 0 writes over channel 1's input", Entry::stereo, Layout::leftOverRightInput,
     false, 44100, 9000, 9000, {0.3f, 0.3f}, {0.4f, 0.4f}, {0.0f, 0.0f}, {1.0f, 1.0f}, 240,
     {300, 300}},
    {"channel 1 writes over channel 0's input", Entry::stereo, Layout::rightOverLeftInput, true,
     44100, 9000, 9000, {0.3f, 0.3f}, {0.4f, 0.4f}, {0.6f, 0.6f}, {0.8f, 0.8f}, 70, {300}},
    {"one call per channel, longer than a pass buffer", Entry::perChannel, Layout::separate,
     false, 44100, 7000, 7000, {0.3f, 0.3f}, {0.4f, 0.4f}, {0.0f, 0.0f}, {0.5f, 0.9f}, 81,
     {700, 2100}},
    {"one call per channel, driven, accumulating", Entry::perChannel, Layout::inPlace, true,
     44100, 44100, 2000, {0.6f, 0.3f}, {0.4f, 0.4f}, {0.9f, 0.9f}, {1.0f, 1.0f}, 30, {400}},
    {"channel 1 alone", Entry::rightOnly, Layout::separate, false, 44100, 30000, 4000,
     {0.3f, 0.6f}, {0.4f, 0.4f}, {0.0f, 0.3f}, {1.0f, 1.0f}, 240, {400, 100}},
    {"48 kHz, drive ramping", Entry::stereo, Layout::separate, false, 48000, 48000, 48000,
     {0.3f, 0.3f}, {0.4f, 0.4f}, {0.1f, 0.6f}, {1.0f, 1.0f}, 240, {600}},
    {"96 kHz, settled, quantised", Entry::stereo, Layout::separate, true, 96000, 16000, 16000,
     {0.1f, 0.1f}, {0.3f, 0.3f}, {0.0f, 0.0f}, {1.0f, 1.0f}, 81, {1000}},
    {"hold rate settled above the host's rate", Entry::stereo, Layout::separate, false, 8000,
     96000, 96000, {0.3f, 0.3f}, {0.4f, 0.4f}, {0.5f, 0.5f}, {1.0f, 1.0f}, 60, {1000, 24}},
    {"empty calls between spans", Entry::stereo, Layout::separate, false, 44100, 9000, 9000,
     {0.3f, 0.3f}, {0.4f, 0.4f}, {0.0f, 0.0f}, {1.0f, 1.0f}, 240, {0, 200, 0, 50}},
    // Spans of one frame take the one-pass chain of their own (processFrame).
    {"one frame a call, settled, quantised, part wet", Entry::stereo, Layout::separate, false,
     44100, 9000, 9000, {0.3f, 0.3f}, {0.4f, 0.4f}, {0.0f, 0.0f}, {0.6f, 0.6f}, 81,
     runs({{300, 1}})},
    {"one frame a call, every ramp moving, driven, accumulating", Entry::stereo,
     Layout::separate, true, 44100, 44100, 3000, {1.0f, 0.2f}, {0.0f, 0.9f}, {0.0f, 0.8f},
     {1.0f, 0.3f}, 60, runs({{600, 1}})},
    {"one frame a call, drive ramping down to none, no quantiser", Entry::stereo,
     Layout::separate, false, 44100, 8000, 8000, {0.3f, 0.3f}, {0.4f, 0.4f}, {0.3f, 0.0f},
     {0.9f, 0.9f}, 240, runs({{200, 1}})},
    {"one frame a call, full drive on target, mix ramping up", Entry::stereo, Layout::separate,
     true, 44100, 3000, 3000, {0.5f, 0.5f}, {0.2f, 0.2f}, {1.0f, 1.0f}, {0.0f, 0.7f}, 240,
     runs({{200, 1}})},
    {"one frame a call, a capture on the first frame and then every frame", Entry::stereo,
     Layout::separate, false, 44100, 137, 44100, {0.3f, 0.3f}, {0.4f, 0.4f}, {0.6f, 0.6f},
     {1.0f, 1.0f}, 40, runs({{1200, 1}})},
    {"one frame a call in place, hold rate above the host's", Entry::stereo, Layout::inPlace,
     false, 8000, 96000, 96000, {0.3f, 0.3f}, {0.4f, 0.4f}, {0.5f, 0.5f}, {1.0f, 1.0f}, 60,
     runs({{100, 1}})},
    {"one frame a call in place, accumulating, ramps under way", Entry::stereo, Layout::inPlace,
     true, 44100, 44100, 6000, {0.9f, 0.3f}, {0.1f, 0.4f}, {0.0f, 0.5f}, {0.6f, 1.0f}, 100,
     runs({{300, 1}})},
    {"one frame a call, channel 0 writes over channel 1's input", Entry::stereo,
     Layout::leftOverRightInput, false, 44100, 9000, 30000, {0.3f, 0.5f}, {0.4f, 0.4f},
     {0.0f, 0.3f}, {1.0f, 1.0f}, 240, runs({{200, 1}})},
    {"one frame a call, channel 1 writes over channel 0's input", Entry::stereo,
     Layout::rightOverLeftInput, true, 44100, 9000, 9000, {0.3f, 0.3f}, {0.4f, 0.4f},
     {0.6f, 0.6f}, {0.8f, 0.8f}, 70, runs({{200, 1}})},
    {"one frame a call at 96 kHz", Entry::stereo, Layout::separate, false, 96000,
     16000, 40000, {0.1f, 0.4f}, {0.3f, 0.3f}, {0.0f, 0.2f}, {1.0f, 0.9f}, 81,
     runs({{300, 1}})},
    {"single frames between spans of two, three and more", Entry::stereo, Layout::separate,
     false, 44100, 44100, 5000, {0.8f, 0.3f}, {0.1f, 0.5f}, {0.2f, 0.6f}, {0.7f, 1.0f}, 90,
     {1, 2, 1, 3, 1, 1, 4, 64, 1, 1, 700, 1, 5, 1, 2, 1, 1024, 1, 1, 1}},
    {"non-finite inputs, one frame a call and longer spans", Entry::stereo, Layout::separate,
     false, 44100, 20000, 20000, {0.3f, 0.3f}, {0.4f, 0.4f}, {0.5f, 0.5f}, {0.8f, 0.8f}, 81,
     runs({{40, 1}, {1, 100}, {40, 1}}), true},
    {"non-finite inputs, one frame a call, ramps under way", Entry::stereo, Layout::inPlace,
     true, 44100, 44100, 9000, {0.9f, 0.3f}, {0.1f, 0.4f}, {0.0f, 0.5f}, {1.0f, 0.6f}, 240,
     runs({{200, 1}}), true},
    // The ready unfiltered chain takes the long spans; frames that move the mix between them
    // leave it to the passes until it is ready again.
    {"ready unfiltered chain, the dry/wet moved by single frames", Entry::stereo,
     Layout::separate, false, 44100, 4116, 4116, {0.3f, 0.3f}, {0.4f, 0.4f}, {0.0f, 0.0f},
     {1.0f, 1.0f}, 81, runs({{1, 300}, {80, 1}, {2, 300}}), false, {{1, 0.5f, 0}}},
    {"ready unfiltered chain, the host's rate moved away and back between single frames",
     Entry::stereo, Layout::separate, false, 44100, 9000, 9000, {0.3f, 0.3f}, {0.4f, 0.4f},
     {0.0f, 0.0f}, {0.8f, 0.8f}, 81, runs({{1, 300}, {20, 1}, {2, 300}}), false,
     {{1, NAN, 8000}, {21, NAN, 44100}}},
    // The drive reaching its target within a span, at a few places in a group of four and
    // beside spans shorter than a group: the rest of the span takes four samples at a time.
    {"drive reaching its target on a span's first sample", Entry::stereo, Layout::separate,
     false, 44100, 9000, 9000, {0.3f, 0.3f}, {0.4f, 0.4f}, {0.6f, 0.603f}, {0.8f, 0.8f}, 81,
     {1, 1, 4, 6, 300}},
    {"drive reaching its target three samples in, in place, accumulating", Entry::stereo,
     Layout::inPlace, true, 44100, 9000, 9000, {0.3f, 0.3f}, {0.4f, 0.4f}, {0.3f, 0.314f},
     {1.0f, 1.0f}, 240, {7, 9, 200}},
    {"drive reaching its target after five samples, falling", Entry::stereo, Layout::separate,
     false, 44100, 44100, 44100, {0.3f, 0.3f}, {0.4f, 0.4f}, {1.0f, 0.976f}, {0.5f, 0.5f}, 240,
     {6, 3, 5, 301}},
    {"drive on its target, spans shorter than a group", Entry::perChannel, Layout::separate,
     true, 44100, 12000, 12000, {0.3f, 0.3f}, {0.4f, 0.4f}, {0.7f, 0.7f}, {0.9f, 0.9f}, 60,
     {1, 2, 3, 4, 5, 6, 7}},
    {"non-finite inputs, settled, driven and quantised", Entry::stereo, Layout::separate, false,
     44100, 44100, 44100, {0.3f, 0.3f}, {0.4f, 0.4f}, {0.5f, 0.5f}, {0.7f, 0.7f}, 81,
     {1, 40, 200}, true},
    {"non-finite inputs, coefficients ramping", Entry::stereo, Layout::inPlace, true, 44100,
     30000, 44100, {0.9f, 0.2f}, {0.1f, 0.6f}, {0.0f, 0.0f}, {1.0f, 1.0f}, 240, {1, 40, 200},
     true},
};

// Every output choice: bypass and the seven sums, each at 12 and 24 dB.
struct FilterSetting {
    int combination;
    bool twoStages;
};

std::vector<FilterSetting> filterSettings() {
    std::vector<FilterSetting> all;
    for (int combination = 0; combination < kNumFilterOutputs; ++combination) {
        for (bool twoStages : {false, true}) all.push_back({combination, twoStages});
    }
    return all;
}

std::vector<float> noise(int count, unsigned seed) {
    std::vector<float> v(count);
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }
    return v;
}

// The engine as the case starts it, with each channel's hold and filter state of its own.
void prepare(EngineState& s, const PathCase& c, const FilterSetting& f) {
    buildAndReset(s);
    s.sampleRateHz.store(c.rateHz);
    s.holdRate = c.holdRate;
    s.holdRateTarget = c.holdRateTarget;
    s.cutoff = c.cutoff.value;
    s.cutoffTarget = c.cutoff.target;
    s.damping = c.damping.value;
    s.dampingTarget = c.damping.target;
    s.drive = c.drive.value;
    s.driveTarget = c.drive.target;
    s.mix = c.mix.value;
    s.mixTarget.store(c.mix.target);
    s.bitIndex = c.bitIndex;
    s.filterOutput.store(s.filterOutputTable[f.combination]);
    s.filter24db.store(f.twoStages ? 1 : 0);
    s.holdCounter[0] = 137;
    s.holdCounter[1] = c.rateHz / 2;
    s.heldSample[0] = 0.3f;
    s.heldSample[1] = -0.6f;
    for (int i = 0; i < kNumFilterStages * kNumChannels; ++i) {
        s.filter.low[i] = 0.1f * static_cast<float>(i + 1);
        s.filter.band[i] = -0.05f * static_cast<float>(i + 2);
        s.filter.high[i] = 0.02f * static_cast<float>(3 - i);
    }
    // As the control update that set these values would, so the first call may already take
    // the chain they allow.
    FloatModeScope mode;
    refreshUnfilteredReadiness(s);
}

// The host's buffers for a case: three or four arrays, and which of them each channel reads
// and writes.
struct Buffers {
    std::vector<float> storage[4];
    int inputOf[2];
    int outputOf[2];

    Buffers(Layout layout, int frames, bool nonFinite) {
        storage[0] = noise(frames, 11);
        storage[1] = noise(frames, 23);
        for (float& v : storage[1]) v *= 1.5f;  // beyond full scale, for the drive's fold
        if (nonFinite) {
            // After the first call and within the second, so that both reach the state.
            storage[0][20] = std::numeric_limits<float>::quiet_NaN();
            storage[1][30] = std::numeric_limits<float>::infinity();
            storage[1][31] = -std::numeric_limits<float>::infinity();
        }
        storage[2] = noise(frames, 37);
        storage[3] = noise(frames, 41);
        if (nonFinite) {
            // Captured or passed over, in either channel, once each.
            constexpr float kNonFinite[] = {NAN, INFINITY, -INFINITY, -NAN};
            for (int k = 0; k < 4 && 3 + 11 * k < frames; ++k) {
                storage[0][3 + 11 * k] = kNonFinite[k];
                storage[1][50 + 7 * k < frames ? 50 + 7 * k : 0] = kNonFinite[3 - k];
            }
        }
        switch (layout) {
            case Layout::separate: set({0, 1}, {2, 3}); break;
            case Layout::inPlace: set({0, 1}, {0, 1}); break;
            case Layout::leftOverRightInput: set({0, 1}, {1, 3}); break;
            case Layout::rightOverLeftInput: set({0, 1}, {2, 0}); break;
        }
    }
    void set(std::pair<int, int> in, std::pair<int, int> out) {
        inputOf[0] = in.first;
        inputOf[1] = in.second;
        outputOf[0] = out.first;
        outputOf[1] = out.second;
    }
    const float* input(int c, int offset) const { return storage[inputOf[c]].data() + offset; }
    float* output(int c, int offset) { return storage[outputOf[c]].data() + offset; }
};

void runKernel(EngineState& s, const PathCase& c, Buffers& b, int offset, int frames) {
    const float* const in[2] = {b.input(0, offset), b.input(1, offset)};
    float* const out[2] = {b.output(0, offset), b.output(1, offset)};
    switch (c.entry) {
        case Entry::stereo:
            if (c.accumulate) {
                processStereo(s, in, out, frames);
            } else {
                processStereoReplacing(s, in, out, frames);
            }
            return;
        case Entry::perChannel:
        case Entry::rightOnly:
            for (int ch = c.entry == Entry::rightOnly ? 1 : 0; ch < kNumChannels; ++ch) {
                if (c.accumulate) {
                    processChannel(s, ch, in[ch], out[ch], frames);
                } else {
                    processChannelReplacing(s, ch, in[ch], out[ch], frames);
                }
            }
            return;
    }
}

void runPlain(EngineState& s, const PathCase& c, const FilterSetting& f, Buffers& b,
              int offset, int frames) {
    for (int ch = c.entry == Entry::rightOnly ? 1 : 0; ch < kNumChannels; ++ch) {
        reference::processChannel(s, f.combination, f.twoStages, ch, b.input(ch, offset),
                                  b.output(ch, offset), frames, c.accumulate);
    }
}

// Bit for bit, but a NaN for a NaN. Which of two NaNs a sum or product passes on is the
// compiler's choice of operand order, which differs between any two shapes of the same sum
// (the plain chain's and a pass's, the 32-bit build's and the 64-bit one's), and nothing
// downstream reads a NaN's sign or payload: a NaN stays a NaN until the state is cleared.
// Where each NaN falls, every infinity and every finite value still match bit for bit.
bool sameBits(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameBits(const float* a, const float* b, int count) {
    for (int i = 0; i < count; ++i) {
        if (!sameBits(a[i], b[i])) return false;
    }
    return true;
}

// Where the two runs first differ, in the host's buffers or in the state left behind; empty
// when they agree bit for bit.
std::string firstDifference(const Buffers& kernel, const Buffers& plain, const EngineState& k,
                            const EngineState& p) {
    std::ostringstream out;
    for (int i = 0; i < 4; ++i) {
        for (std::size_t n = 0; n < kernel.storage[i].size(); ++n) {
            if (sameBits(kernel.storage[i][n], plain.storage[i][n])) continue;
            out << "buffer " << i << " frame " << n << ": " << kernel.storage[i][n] << " vs "
                << plain.storage[i][n] << " (bits " << std::hex
                << std::bit_cast<std::uint32_t>(kernel.storage[i][n]) << " vs "
                << std::bit_cast<std::uint32_t>(plain.storage[i][n]) << std::dec << ")";
            return out.str();
        }
    }
    if (k.holdRate != p.holdRate) out << "holdRate " << k.holdRate << " vs " << p.holdRate;
    if (!sameBits(k.cutoff, p.cutoff)) out << "cutoff " << k.cutoff << " vs " << p.cutoff;
    if (!sameBits(k.damping, p.damping)) out << "damping " << k.damping << " vs " << p.damping;
    if (!sameBits(k.drive, p.drive)) out << "drive " << k.drive << " vs " << p.drive;
    if (!sameBits(k.mix, p.mix)) out << "mix " << k.mix << " vs " << p.mix;
    for (int ch = 0; ch < kNumChannels; ++ch) {
        if (k.holdCounter[ch] != p.holdCounter[ch]) out << "holdCounter[" << ch << "] ";
        if (!sameBits(k.heldSample[ch], p.heldSample[ch])) out << "heldSample[" << ch << "] ";
    }
    constexpr int kValues = kNumFilterStages * kNumChannels;
    if (!sameBits(k.filter.low, p.filter.low, kValues) ||
        !sameBits(k.filter.band, p.filter.band, kValues) ||
        !sameBits(k.filter.high, p.filter.high, kValues)) {
        out << "filter state";
    }
    return out.str();
}

}  // namespace

TEST(KernelPaths, EveryProcessorPathMatchesThePlainChainBitForBit) {
    for (const PathCase& c : kCases) {
        const int frames = std::accumulate(c.calls.begin(), c.calls.end(), 0);
        for (const FilterSetting& f : filterSettings()) {
            EngineState kernel;
            EngineState plain;
            prepare(kernel, c, f);
            prepare(plain, c, f);
            Buffers kernelBuffers(c.layout, frames, c.nonFinite);
            Buffers plainBuffers(c.layout, frames, c.nonFinite);
            {
                FloatModeScope mode;
                int offset = 0;
                for (int call = 0; call < static_cast<int>(c.calls.size()); ++call) {
                    const int n = c.calls[call];
                    for (const Retarget& r : c.retargets) {
                        if (r.call != call) continue;
                        for (EngineState* s : {&kernel, &plain}) {
                            if (!std::isnan(r.mixTarget)) s->mixTarget.store(r.mixTarget);
                            if (r.rateHz != 0) s->sampleRateHz.store(r.rateHz);
                        }
                    }
                    runKernel(kernel, c, kernelBuffers, offset, n);
                    runPlain(plain, c, f, plainBuffers, offset, n);
                    offset += n;
                }
            }
            const std::string difference =
                firstDifference(kernelBuffers, plainBuffers, kernel, plain);
            EXPECT_TRUE(difference.empty())
                << c.what << ", filter sum " << f.combination << (f.twoStages ? " 24" : " 12")
                << " dB: " << difference;
        }
    }
}
