// Ten minutes of audio at the harshest settings, processed as fast as it goes: every filter
// switch and slope combination, cutoff low and high, oscillators on square and random shapes,
// in turn. The output stays finite and bounded, and the time per block does not drift (the
// last tenth is compared with the first, which run the same settings in the same order).
// Optimised builds without sanitizers only.
#include "TortureSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <sstream>
#include <string>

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

// An output sample still holding these bits was not written: no arithmetic makes this NaN.
constexpr std::uint32_t kUnwritten = 0x7fa5a5a5;

bool unwritten(float y) { return std::bit_cast<std::uint32_t>(y) == kUnwritten; }

// The effect played as a host plays it, one processReplacing call at a time, with the input
// looping. Every call's outputs start as the unwritten mark, so `written` counts the frames
// the calls actually produced on both channels.
class SoakPlayer {
public:
    SoakPlayer() : p_(kRate, kBlock), in_(harshSignal(44100, 31)), out_(kBlock) {}  // |x| <= 1

    Plugin& plugin() { return p_; }
    std::size_t asked() const { return asked_; }
    std::size_t written() const { return written_; }
    float loudest() const { return loudest_; }

    // Plays n frames; answers the seconds the call took and, in `fault`, the first frame out
    // of bounds with what was playing.
    double play(int n, const Setting& s, std::string& fault) {
        if (cursor_ + n > in_.frames()) cursor_ = 0;
        std::fill_n(out_.ch[0].begin(), n, std::bit_cast<float>(kUnwritten));
        std::fill_n(out_.ch[1].begin(), n, std::bit_cast<float>(kUnwritten));
        const auto start = std::chrono::steady_clock::now();
        p_->processReplacing(in_.at(cursor_), out_.ptrs(), n);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (int i = 0; i < n && fault.empty(); ++i) {
            if (unwritten(out_.ch[0][i]) || unwritten(out_.ch[1][i])) continue;
            ++written_;
            const float y = std::max(std::fabs(out_.ch[0][i]), std::fabs(out_.ch[1][i]));
            loudest_ = std::max(loudest_, y);
            if (y < kBound) continue;
            std::ostringstream what;
            what << "|y| = " << y << " at frame " << asked_ + i << " (low " << s.low << " band " << s.band
                 << " high " << s.high << " 24 dB " << s.steep << " cutoff " << s.cutoff << " shape " << s.shape
                 << ")";
            fault = what.str();
        }
        cursor_ += n;
        asked_ += n;
        return seconds;
    }

private:
    Plugin p_;
    Stereo in_, out_;
    std::size_t cursor_ = 0;
    std::size_t asked_ = 0;
    std::size_t written_ = 0;
    float loudest_ = 0.0f;
};

TEST(Soak, TenMinutesAtTheHarshestSettings) {
    if (kSanitized || !kOptimised) GTEST_SKIP() << "the soak runs in optimised builds without sanitizers";
    SoakPlayer player;
    const auto all = settings();
    // Each tenth runs every setting once, so the tenths are alike.
    const std::size_t framesPerTenth = kTotalFrames / kTenths;
    const std::size_t blocksPerSetting = framesPerTenth / all.size() / kBlock;
    std::vector<std::vector<double>> blockSeconds(kTenths);
    std::string fault;
    for (int tenth = 0; tenth < kTenths; ++tenth) {
        for (const Setting& s : all) {
            apply(player.plugin(), s);
            for (std::size_t b = 0; b < blocksPerSetting; ++b) {
                blockSeconds[tenth].push_back(player.play(kBlock, s, fault));
                ASSERT_EQ(fault, "");
            }
        }
    }
    // What the whole passes leave of the ten minutes, at the last setting, the last call short.
    while (player.asked() < kTotalFrames) {
        const auto n = static_cast<int>(std::min<std::size_t>(kBlock, kTotalFrames - player.asked()));
        player.play(n, all.back(), fault);
        ASSERT_EQ(fault, "");
    }
    EXPECT_EQ(player.written(), kTotalFrames) << "frames the calls wrote on both channels";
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
    RecordProperty("loudest", std::to_string(player.loudest()));
    RecordProperty("seconds", std::to_string(total));
    std::printf("soak: %zu frames in %.2f s processing, per block %.2f us in the first tenth, %.2f us in the last, "
                "loudest %.3f\n",
                player.written(), total, 1e6 * tenthMean.front(), 1e6 * tenthMean.back(), player.loudest());
    EXPECT_LT(tenthMean.back(), 3.0 * tenthMean.front()) << "the time per block drifts upwards";
}

}  // namespace
}  // namespace torture
