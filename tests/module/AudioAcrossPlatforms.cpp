// The same audio from every build of the module: renders a table of cases through the built
// module (each factory program as stored and without drive, and settings that reach every
// part of the chain) and either writes them to a file or compares them with a file written by
// another build. Where the drive is 0 the samples must be equal bit for bit; where the sine
// runs the largest difference is reported (the platforms' sine functions may differ in the
// last bit). The input travels in the file too: the test signal is made with the host
// program's own sine, which differs between the platforms' C runtimes as well.
//   module_audio_across_platforms --write FILE
//   module_audio_across_platforms --compare FILE
#include "LoadedModule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace moduletest;

namespace {

// Both modes walk the fixed list from cases() in the same order, so the file needs no index: the
// input record comes first, then one record per case. writeAll renders each case through
// renderCase and appends it. compareAll reads the stored input back, renders every case from it
// again and passes both results to compare. Only a case whose drive is off can fail over its
// samples; a record that is missing, renamed or of another length ends the run at once.
constexpr int kNumFactoryPrograms = 5;
// 88200 frames per channel. compareAll rejects records of any other length, so after a change here
// the files written before no longer match.
constexpr std::size_t kFrames = 2 * 44100;
// Does not divide kFrames: 264 blocks of 333 make 87912 frames and leave 288, so block edges fall
// at uneven places.
constexpr int kOddBlock = 333;
constexpr const char* kInputName = "input";

// Filled by position in cases(), so the order of the members matters.
struct Case {
    std::string name;
    int program = 0;
    std::vector<std::pair<int, float>> settings;  // applied after the program
    Entry entry = Entry::replacing;
    int block = 512;
};

// One case's result. driveFree decides in compareAll whether a differing sample is a failure or
// only a reported figure; writeCase does not store it.
struct Rendered {
    std::string name;
    bool driveFree = false;
    Stereo audio;
};

// Drive off: the drive itself and the depth of its oscillator.
const std::vector<std::pair<int, float>> kNoDrive = {{kDrive, 0.0f}, {lfoDepth(kDriveLfo), 0.0f}};

// The drive settings go at the end because renderCase applies the list in order: the last value
// for an index wins, whatever the caller's list says about the drive.
std::vector<std::pair<int, float>> withoutDrive(std::vector<std::pair<int, float>> settings) {
    settings.insert(settings.end(), kNoDrive.begin(), kNoDrive.end());
    return settings;
}

// Gives 29 cases: 5 programs in 3 variants and 7 settings in 2. The names are written to the file
// and checked on reading, so renaming, inserting or reordering a case makes existing files
// unusable.
std::vector<Case> cases() {
    std::vector<Case> all;
    for (int program = 0; program < kNumFactoryPrograms; ++program) {
        const std::string name = "program " + std::to_string(program);
        all.push_back({name, program, {}});
        all.push_back({name + " without drive", program, kNoDrive});
        all.push_back({name + " without drive, accumulating, odd blocks", program, kNoDrive, Entry::accumulating, kOddBlock});
    }
    // Parameters: 1..3 low, band, high; 4 slope; 5 hold rate; 6 cutoff; 7 resonance; 8 bit depth.
    const struct {
        const char* name;
        std::vector<std::pair<int, float>> settings;
    } settings[] = {
        {"all filters 24 dB, high resonance", {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {6, 0.3f}, {7, 0.95f}}},
        {"low pass only, cutoff at the top", {{1, 1}, {2, 0}, {3, 0}, {4, 0}, {6, 1.0f}, {7, 0.5f}}},
        {"band and high, cutoff at the bottom", {{1, 0}, {2, 1}, {3, 1}, {6, 0.0f}, {7, 0.7f}}},
        {"no filter, low bit depth, low hold rate", {{1, 0}, {2, 0}, {3, 0}, {5, 0.05f}, {8, 0.1f}}},
        {"half wet, sweeping cutoff and hold rate",
         {{kDryWet, 0.5f}, {lfoRate(0), 0.2f}, {lfoDepth(0), 1.0f}, {lfoShape(0), 0.3f},
          {lfoRate(1), 0.9f}, {lfoDepth(1), 1.0f}, {lfoShape(1), 0.9f}, {lfoOffset(1), 0.5f}}},
        {"random and square oscillators on resonance and bits",
         {{lfoRate(2), 0.7f}, {lfoDepth(2), 0.8f}, {lfoShape(2), 1.0f},
          {lfoRate(3), 0.1f}, {lfoDepth(3), 1.0f}, {lfoShape(3), 0.7f}}},
        {"dry only", {{kDryWet, 0.0f}}},
    };
    // Each list is laid over program 0, and parameters it leaves out keep that program's values;
    // the band and high case, for example, does not touch the slope (4).
    for (const auto& s : settings) {
        all.push_back({s.name, 0, withoutDrive(s.settings)});
        all.push_back({std::string(s.name) + ", odd blocks", 0, withoutDrive(s.settings), Entry::replacing, kOddBlock});
    }
    return all;
}

// Every case gets a new effect, so no filter or oscillator state reaches the next one and a result
// does not depend on the cases before it.
Rendered renderCase(const Case& c, Stereo& input) {
    Plugin p;
    p->setProgram(c.program);
    for (const auto& [index, value] : c.settings) p->setParameter(index, value);
    // Asked of the effect rather than taken from the case, so a factory program that stores both
    // values as 0 is also held to bit equality.
    const bool driveFree = p->getParameter(kDrive) == 0.0f && p->getParameter(lfoDepth(kDriveLfo)) == 0.0f;
    return {c.name, driveFree, render(*p, input, c.entry, {}, c.block)};
}

// Record layout: 32-bit name length, the name without a terminator, 32-bit frame count, then the
// channels one after the other as raw floats. Numbers are in the machine's own byte order, so
// writer and reader must agree on it.
void writeCase(std::ofstream& out, const Rendered& r) {
    const auto nameSize = static_cast<std::uint32_t>(r.name.size());
    const auto frames = static_cast<std::uint32_t>(r.audio.frames());
    out.write(reinterpret_cast<const char*>(&nameSize), sizeof nameSize);
    out.write(r.name.data(), nameSize);
    out.write(reinterpret_cast<const char*>(&frames), sizeof frames);
    for (const auto& channel : r.audio.ch) {
        out.write(reinterpret_cast<const char*>(channel.data()), static_cast<std::streamsize>(frames * sizeof(float)));
    }
}

// Returns false on a short read or an implausible length; name and audio may then be partly
// filled. Both lengths are checked before they size any memory, so a damaged file cannot ask for a
// huge allocation.
bool readCase(std::ifstream& in, std::string& name, Stereo& audio) {
    std::uint32_t nameSize = 0, frames = 0;
    if (!in.read(reinterpret_cast<char*>(&nameSize), sizeof nameSize) || nameSize > 4096) return false;
    name.resize(nameSize);
    if (!in.read(name.data(), nameSize)) return false;
    if (!in.read(reinterpret_cast<char*>(&frames), sizeof frames) || frames > 100'000'000) return false;
    audio = Stereo(frames);
    for (auto& channel : audio.ch) {
        if (!in.read(reinterpret_cast<char*>(channel.data()), static_cast<std::streamsize>(frames * sizeof(float)))) return false;
    }
    return true;
}

// differing counts both channels, so it can reach 176400. first means something only when
// differing is above 0.
struct Difference {
    std::size_t differing = 0;
    float largest = 0.0f;
    std::size_t first = 0;
};

// Loops over a's length and indexes b with it, so b must be at least as long; compareAll checks
// the frame count first. Channel 0 is scanned completely before channel 1, so first can be a later
// frame than one that differs in channel 1.
Difference compare(const Stereo& a, const Stereo& b) {
    Difference d;
    for (int c = 0; c < 2; ++c) {
        for (std::size_t i = 0; i < a.frames(); ++i) {
            // Compares bits, not values: 0.0 and -0.0 count as different although their difference
            // is 0, and identical NaNs count as equal.
            if (std::memcmp(&a.ch[c][i], &b.ch[c][i], sizeof(float)) == 0) continue;
            if (d.differing++ == 0) d.first = i;
            d.largest = std::max(d.largest, std::fabs(a.ch[c][i] - b.ch[c][i]));
        }
    }
    return d;
}

int writeAll(const char* path) {
    Stereo input = testSignal(kFrames);
    std::ofstream out(path, std::ios::binary);
    writeCase(out, {kInputName, true, input});
    for (const Case& c : cases()) writeCase(out, renderCase(c, input));
    // A stream that failed to open, or failed in an earlier write, stays in that state, so the
    // failure is still visible here.
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    std::printf("wrote %zu cases to %s\n", cases().size(), path);
    return 0;
}

int compareAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s: build and test the Linux module first\n", path);
        return 1;
    }
    std::string inputName;
    Stereo input;
    if (!readCase(in, inputName, input) || inputName != kInputName || input.frames() != kFrames) {
        std::printf("FAIL: %s does not start with the input signal\n", path);
        return 1;
    }
    // For information only: this count does not enter the exit code.
    const Difference ownInput = compare(testSignal(kFrames), input);
    std::printf("     the input made here differs from the file's in %zu samples (the file's is used)\n",
                ownInput.differing);
    int failures = 0;
    float largestWithSine = 0.0f;
    for (const Case& c : cases()) {
        std::string name;
        Stereo reference;
        // Records carry no marker to search for, so after a mismatch the position of the next one
        // is unknown and the run stops.
        if (!readCase(in, name, reference) || name != c.name || reference.frames() != kFrames) {
            std::printf("FAIL %s: not in %s (or in another order)\n", c.name.c_str(), path);
            return 1;
        }
        const Rendered here = renderCase(c, input);
        const Difference d = compare(here.audio, reference);
        if (here.driveFree && d.differing > 0) {
            ++failures;
            std::printf("FAIL %s: %zu samples differ, the first at frame %zu, by up to %g\n", c.name.c_str(),
                        d.differing, d.first, static_cast<double>(d.largest));
        } else if (!here.driveFree) {
            largestWithSine = std::max(largestWithSine, d.largest);
            std::printf("     %s (drive on): %zu samples differ, by up to %g\n", c.name.c_str(), d.differing,
                        static_cast<double>(d.largest));
        } else {
            std::printf("ok   %s: equal\n", c.name.c_str());
        }
    }
    std::printf("%d of %zu drive-free cases differ; largest difference where the sine runs: %g\n", failures,
                cases().size(), static_cast<double>(largestWithSine));
    return failures == 0 ? 0 : 1;
}

}  // namespace

// Exit codes: 0 for success, 1 for a file problem or a failed comparison, 2 for wrong arguments.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) return writeAll(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--compare") == 0) return compareAll(argv[2]);
    std::fprintf(stderr, "usage: %s --write FILE | --compare FILE\n", argv[0]);
    return 2;
}
