// Ten minutes of audio at the harshest settings, processed as fast as it goes: every filter
// switch and slope combination, cutoff low and high, oscillators on square and random shapes,
// in turn. The output stays finite and bounded, and the time per block does not drift (the
// last tenth is compared with the first, which run the same settings in the same order).
// Optimised builds without sanitizers only.
#include "TortureSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>

namespace torture {
namespace {

constexpr float kRate = 44100.0f;
constexpr std::size_t kTotalFrames = 10 * 60 * 44100;  // 26.46 M
constexpr int kBlock = 512;
constexpr int kTenths = 10;
constexpr float kBound = 64.0f;

struct Setting {
    bool low, band, high, steep;
    float cutoff;
    float shape;
};

std::vector<Setting> settings() {
    std::vector<Setting> all;
    for (int toggles = 0; toggles < 16; ++toggles) {
        for (const float cutoff : {0.0f, 1.0f}) {
            for (const float shape : {kSquareShape, kRandomShape}) {
                all.push_back({(toggles & 1) != 0, (toggles & 2) != 0, (toggles & 4) != 0, (toggles & 8) != 0,
                               cutoff, shape});
            }
        }
    }
    return all;
}

void apply(Plugin& p, const Setting& s) {
    p->setParameter(kDryWet, 1.0f);
    p->setParameter(kLowPass, s.low ? 1.0f : 0.0f);
    p->setParameter(kBandPass, s.band ? 1.0f : 0.0f);
    p->setParameter(kHighPass, s.high ? 1.0f : 0.0f);
    p->setParameter(kFilterType, s.steep ? 1.0f : 0.0f);
    p->setParameter(kSampleRate, 1.0f);
    p->setParameter(kCutoff, s.cutoff);
    p->setParameter(kResonance, 1.0f);
    p->setParameter(kBitDepth, 0.0f);
    p->setParameter(kDrive, 1.0f);
    for (int a = 0; a < kNumLfos; ++a) {
        // 0.85 steps the phase by 0.49 cycles per update: the square flips nearly every 5 ms.
        // 1.0 is a whole cycle per update, which stands still on a square and wraps each time.
        p->setParameter(lfoRate(a), a % 2 == 0 ? 0.85f : 1.0f);
        p->setParameter(lfoDepth(a), 1.0f);
        p->setParameter(lfoShape(a), s.shape);
        p->setParameter(lfoOffset(a), 0.0f);
    }
}

TEST(Soak, TenMinutesAtTheHarshestSettings) {
    if (kSanitized || !kOptimised) GTEST_SKIP() << "the soak runs in optimised builds without sanitizers";
    Plugin p(kRate, kBlock);
    const auto all = settings();
    // Each tenth runs every setting once, so the tenths are alike.
    const std::size_t framesPerTenth = kTotalFrames / kTenths;
    const std::size_t blocksPerSetting = framesPerTenth / all.size() / kBlock;
    Stereo in = harshSignal(44100, 31);  // |x| <= 1, noise and full-scale squares
    Stereo out(kBlock);
    std::vector<std::vector<double>> blockSeconds(kTenths);
    std::size_t frames = 0;
    std::size_t cursor = 0;
    float loudest = 0.0f;
    for (int tenth = 0; tenth < kTenths; ++tenth) {
        for (const Setting& s : all) {
            apply(p, s);
            for (std::size_t b = 0; b < blocksPerSetting; ++b) {
                if (cursor + kBlock > in.frames()) cursor = 0;
                const auto start = std::chrono::steady_clock::now();
                p->processReplacing(in.at(cursor), out.ptrs(), kBlock);
                blockSeconds[tenth].push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
                cursor += kBlock;
                frames += kBlock;
                for (int i = 0; i < kBlock; ++i) {
                    const float y = std::max(std::fabs(out.ch[0][i]), std::fabs(out.ch[1][i]));
                    if (!(y < kBound)) {
                        FAIL() << "|y| = " << y << " at frame " << frames - kBlock + i << " (low " << s.low << " band "
                               << s.band << " high " << s.high << " 24 dB " << s.steep << " cutoff " << s.cutoff
                               << " shape " << s.shape << ")";
                    }
                    loudest = std::max(loudest, y);
                }
            }
        }
    }
    // A remainder of less than one pass keeps the count at ten minutes at least.
    const std::size_t rest = kTotalFrames > frames ? kTotalFrames - frames : 0;
    for (std::size_t done = 0; done < rest; done += kBlock) {
        if (cursor + kBlock > in.frames()) cursor = 0;
        p->processReplacing(in.at(cursor), out.ptrs(), kBlock);
        cursor += kBlock;
        ASSERT_EQ(firstNonFinite(out), -1);
        ASSERT_LT(peak(out), kBound);
    }
    frames += rest;
    EXPECT_GE(frames, kTotalFrames);
    // The mean time per block of each tenth, leaving out its slowest 5 %: a block during which
    // the machine ran something else says nothing about the effect.
    std::vector<double> tenthMean;
    double total = 0.0;
    for (auto& times : blockSeconds) {
        total += std::accumulate(times.begin(), times.end(), 0.0);
        std::sort(times.begin(), times.end());
        const std::size_t kept = times.size() * 95 / 100;
        tenthMean.push_back(std::accumulate(times.begin(), times.begin() + kept, 0.0) / kept);
    }
    RecordProperty("loudest", std::to_string(loudest));
    RecordProperty("seconds", std::to_string(total));
    std::printf("soak: %zu frames in %.2f s processing, per block %.2f us in the first tenth, %.2f us in the last, "
                "loudest %.3f\n",
                frames, total, 1e6 * tenthMean.front(), 1e6 * tenthMean.back(), loudest);
    EXPECT_LT(tenthMean.back(), 3.0 * tenthMean.front()) << "the time per block drifts upwards";
}

}  // namespace
}  // namespace torture
