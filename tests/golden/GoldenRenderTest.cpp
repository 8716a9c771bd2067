// Reference renders: two seconds of a fixed stereo signal through the built module for each
// factory program and for a plain decimate-and-crush setting, played as a host plays them (a
// moving time record at 120 BPM), once in 512-frame blocks through processReplacing and once
// in an irregular block pattern through the accumulating process. Each render is kept as one
// 64-bit FNV-1a hash of the output's float bits per channel and 4096-frame block, in
// references/<setting>.txt; any change of any output sample fails and names the setting, the
// call pattern, the channel and the first block that changed.
//
// After a deliberate change of the sound, rewrite the references with
//   KRAVNIK_GOLDEN_UPDATE=1 ctest --preset release -R Golden
// (the test then skips, saying which files it wrote) and commit them with the change. The
// Windows DLLs take the drive's sine from their own function, which differs from the Linux C
// library's in the last bit now and then: the settings where the drive runs have references
// of their own in references/windows/ (the same for both DLLs; the update under Wine writes
// all six there, keep those that differ from the common ones).
#include "LoadedModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace moduletest;

namespace {

constexpr std::size_t kFrames = 2 * 44100;
constexpr std::size_t kHashBlock = 4096;
constexpr double kTempo = 120.0;

struct Setting {
    const char* file;
    const char* programName;
    int program;
    std::vector<std::pair<int, float>> parameters;  // set after the program is chosen
};

const Setting kSettings[] = {
    {"01-random-trash", "Random Trash", 0, {}},
    {"02-rubber-band", "Rubber band", 1, {}},
    {"03-high-trash", "High Trash", 2, {}},
    {"04-dentists-trash", "Dentists Trash", 3, {}},
    {"05-simple-low-pass", "Simple low-pass", 4, {}},
    // Filter off, no drive, no modulation, fully wet: 2592 Hz and 6 bits alone.
    {"06-decimate-and-crush", "Init", 5,
     {{kDryWet, 1.0f}, {1, 0.0f}, {2, 0.0f}, {3, 0.0f}, {5, 0.3f}, {8, 0.25f}, {kDrive, 0.0f},
      {lfoDepth(0), 0.0f}, {lfoDepth(1), 0.0f}, {lfoDepth(2), 0.0f}, {lfoDepth(3), 0.0f},
      {lfoDepth(4), 0.0f}}},
};

void PrintTo(const Setting& setting, std::ostream* out) { *out << setting.file; }

// How the host calls: the block sizes, repeated until the render is done, and the entry.
struct Pattern {
    const char* name;  // as the reference files name it
    const char* description;
    std::vector<int> blocks;
    Entry entry;
};

const Pattern kPatterns[] = {
    {"512", "processReplacing in 512-frame blocks", {512}, Entry::replacing},
    {"odd", "process in irregular blocks", {1, 37, 500, 2047, 220, 4096, 13, 999, 221, 3},
     Entry::accumulating},
};

// Left: a low chord with a drum-like noise burst on every beat; right: other tones, the
// bursts off the beat, a quiet stretch and a full-scale square. Integer noise and double
// sines, so the signal is the same in every build.
Stereo goldenInput() {
    Stereo s(kFrames);
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < kFrames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        noise = noise * 1664525u + 1013904223u;
        const double n = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
        const double beat = std::fmod(t, 0.5);
        const double offBeat = std::fmod(t + 0.25, 0.5);
        const double w = 2.0 * std::numbers::pi * t;
        s.ch[0][i] = static_cast<float>(0.3 * std::sin(w * 110.0) + 0.2 * std::sin(w * 138.6) +
                                        0.6 * n * std::exp(-30.0 * beat));
        const double square = std::fmod(t, 0.01) < 0.005 ? 1.0 : -1.0;
        const double quiet = t > 1.2 && t < 1.4 ? 0.001 : 1.0;
        s.ch[1][i] = static_cast<float>(
            t > 1.6 && t < 1.7 ? square
                               : quiet * (0.4 * std::sin(w * 164.8) + 0.1 * std::sin(w * 659.3) +
                                          0.5 * n * std::exp(-50.0 * offBeat)));
    }
    return s;
}

Stereo renderAsHost(const Setting& setting, const Pattern& pattern, Stereo& input) {
    const int largest = *std::max_element(pattern.blocks.begin(), pattern.blocks.end());
    Plugin p(kRate, largest);
    p->setProgram(setting.program);
    EXPECT_EQ(p->programName(), setting.programName);
    for (const auto& [index, value] : setting.parameters) p->setParameter(index, value);

    vst::VstTimeInfo time{};
    time.sampleRate = kRate;
    time.tempo = kTempo;
    time.flags = vst::kVstPpqPosValid | vst::kVstTempoValid | vst::kVstTransportPlaying;
    p.host().setTimeInfo(&time);
    Stereo output(kFrames);
    std::size_t done = 0;
    for (std::size_t call = 0; done < kFrames; ++call) {
        const std::size_t want = static_cast<std::size_t>(pattern.blocks[call % pattern.blocks.size()]);
        const auto n = static_cast<vst::VstInt32>(std::min(want, kFrames - done));
        time.samplePos = static_cast<double>(done);
        time.ppqPos = time.samplePos / kRate * kTempo / 60.0;
        float* in[2] = {input.ch[0].data() + done, input.ch[1].data() + done};
        float* out[2] = {output.ch[0].data() + done, output.ch[1].data() + done};
        if (pattern.entry == Entry::replacing) {
            p->processReplacing(in, out, n);
        } else {
            p->process(in, out, n);
        }
        done += static_cast<std::size_t>(n);
    }
    p.host().setTimeInfo(nullptr);
    return output;
}

std::uint64_t fnv1a(const float* samples, std::size_t count) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &samples[i], sizeof bits);
        for (int byte = 0; byte < 4; ++byte) {
            hash ^= (bits >> (8 * byte)) & 0xffu;
            hash *= 0x100000001b3u;
        }
    }
    return hash;
}

// One line per block: pattern, block, left hash, right hash.
struct BlockHash {
    std::string pattern;
    std::size_t block;
    std::uint64_t channel[2];
};

std::vector<BlockHash> hashes(const char* pattern, const Stereo& output) {
    std::vector<BlockHash> all;
    for (std::size_t start = 0, block = 0; start < output.frames(); start += kHashBlock, ++block) {
        const std::size_t count = std::min(kHashBlock, output.frames() - start);
        all.push_back({pattern, block, {fnv1a(output.ch[0].data() + start, count),
                                        fnv1a(output.ch[1].data() + start, count)}});
    }
    return all;
}

std::string referencePath(const Setting& setting) {
    const std::string name = std::string("/") + setting.file + ".txt";
#if defined(KRAVNIK_GOLDEN_PLATFORM_DIR)
    // Where this platform's sine gives other last bits (the driven programs) its own reference
    // holds; the update writes every render there.
    const std::string own = KRAVNIK_GOLDEN_PLATFORM_DIR + name;
    if (std::getenv("KRAVNIK_GOLDEN_UPDATE") != nullptr || std::ifstream(own).good()) return own;
#endif
    return KRAVNIK_GOLDEN_DIR + name;
}

std::vector<BlockHash> readReference(const std::string& path) {
    std::vector<BlockHash> all;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        BlockHash h{};
        fields >> h.pattern >> h.block >> std::hex >> h.channel[0] >> h.channel[1];
        if (fields) all.push_back(h);
    }
    return all;
}

bool writeReference(const std::string& path, const Setting& setting,
                    const std::vector<BlockHash>& all) {
    std::ofstream file(path);
    file << "# Reference render of \"" << setting.programName << "\""
         << (setting.parameters.empty() ? "" : " with parameters changed")
         << ": 64-bit FNV-1a of the output float bits per channel and " << kHashBlock
         << "-frame block.\n# Written by the golden tests with KRAVNIK_GOLDEN_UPDATE=1.\n"
         << "# pattern block left right\n";
    for (const BlockHash& h : all) {
        char line[80];
        std::snprintf(line, sizeof line, "%s %zu %016" PRIx64 " %016" PRIx64 "\n",
                      h.pattern.c_str(), h.block, h.channel[0], h.channel[1]);
        file << line;
    }
    return static_cast<bool>(file);
}

// Where a render departs from its reference, one line per channel that changed.
std::string differences(const std::vector<BlockHash>& rendered,
                        const std::vector<BlockHash>& reference) {
    std::ostringstream out;
    for (const Pattern& pattern : kPatterns) {
        for (int c = 0; c < 2; ++c) {
            std::size_t changed = 0;
            std::size_t first = 0;
            std::size_t blocks = 0;
            for (const BlockHash& r : rendered) {
                if (r.pattern != pattern.name) continue;
                ++blocks;
                const auto stored = std::find_if(reference.begin(), reference.end(), [&](const BlockHash& h) {
                    return h.pattern == r.pattern && h.block == r.block;
                });
                if (stored != reference.end() && stored->channel[c] == r.channel[c]) continue;
                if (changed++ == 0) first = r.block;
            }
            if (changed == 0) continue;
            out << "\n  " << pattern.description << ", " << (c == 0 ? "left" : "right")
                << " channel: " << changed << " of " << blocks << " blocks differ, the first at frames "
                << first * kHashBlock << " to " << std::min((first + 1) * kHashBlock, kFrames) - 1;
        }
    }
    if (rendered.size() != reference.size()) {
        out << "\n  the reference holds " << reference.size() << " blocks, the render " << rendered.size();
    }
    return out.str();
}

class Golden : public testing::TestWithParam<Setting> {};

}  // namespace

TEST_P(Golden, RenderMatchesItsReference) {
    const Setting& setting = GetParam();
    Stereo input = goldenInput();
    std::vector<BlockHash> rendered;
    for (const Pattern& pattern : kPatterns) {
        const Stereo output = renderAsHost(setting, pattern, input);
        const std::vector<BlockHash> some = hashes(pattern.name, output);
        rendered.insert(rendered.end(), some.begin(), some.end());
    }
    const std::string path = referencePath(setting);
    const char* update = std::getenv("KRAVNIK_GOLDEN_UPDATE");
    if (update != nullptr && std::strcmp(update, "1") == 0) {
        ASSERT_TRUE(writeReference(path, setting, rendered)) << "cannot write " << path;
        GTEST_SKIP() << "wrote " << path;
    }
    const std::vector<BlockHash> reference = readReference(path);
    ASSERT_FALSE(reference.empty()) << "no reference in " << path
                                    << "; KRAVNIK_GOLDEN_UPDATE=1 writes it";
    const std::string changes = differences(rendered, reference);
    EXPECT_TRUE(changes.empty()) << setting.file << " (program \"" << setting.programName << "\""
                                 << (setting.parameters.empty() ? "" : ", parameters changed")
                                 << ") no longer renders its reference:" << changes;
}

INSTANTIATE_TEST_SUITE_P(Settings, Golden, testing::ValuesIn(kSettings),
                         [](const testing::TestParamInfo<Setting>& info) {
                             std::string name = info.param.file;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
