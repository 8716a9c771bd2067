// The lilv host as a command, for the real-host tests: renders a file through the bundle the
// way the tests' host does, and compares two renders sample for sample.
//   lv2-render-check signal OUT.wav SECONDS
//   lv2-render-check render IN.wav OUT.wav [--program K] [--set PORT=VALUE]... [--block N] [--silence FRAMES]
//                           [--whole-blocks]
// --whole-blocks runs the last, partial block as a whole one on zeros (as lv2file does) and
// keeps the file's length.
//   lv2-render-check compare A.wav B.wav [--from-first-sound] [--min-frames N]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AudioFile.h"
#include "LilvHost.h"
#include "LoadedModule.h"
#include "Program.h"

namespace {

// Returns 1 so that a command can end with `return fail(...)`; main passes that value on as the
// exit status.
int fail(const std::string& message) {
    std::fprintf(stderr, "lv2-render-check: %s\n", message.c_str());
    return 1;
}

int writeSignal(int argc, char** argv) {
    if (argc != 4) return fail("signal OUT SECONDS");
    // The cast drops any fraction of a frame: 0.5 seconds gives 22050 frames. The count of 4 in
    // the check above includes the program name and the command word.
    const auto frames = static_cast<std::size_t>(std::atof(argv[3]) * 44100.0);
    const moduletest::Stereo s = moduletest::testSignal(frames, 5);
    render::StereoAudio audio{44100, s.ch[0], s.ch[1]};
    const std::string error = render::writeAudioFile(argv[2], audio);
    return error.empty() ? 0 : fail(error);
}

int renderFile(int argc, char** argv) {
    if (argc < 4) return fail("render IN OUT [options]");
    const render::ReadResult input = render::readAudioFile(argv[2]);
    if (!input.error.empty()) return fail(input.error);
    int program = 0;
    std::size_t block = 1024;
    std::size_t silence = 0;
    bool wholeBlocks = false;
    std::vector<std::pair<int, float>> sets;
    for (int i = 4; i < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--whole-blocks") {
            wholeBlocks = true;
            // This option has no value, while the loop steps by two. Stepping back first makes the
            // net step one: at i = 4, i becomes 3 and then 5, the next option.
            --i;
            continue;
        }
        // Tested after the valueless option, so --whole-blocks may stand last on the command line.
        if (i + 1 >= argc) return fail("option " + option + " needs a value");
        if (option == "--program") {
            program = std::atoi(argv[i + 1]);
        } else if (option == "--block") {
            block = static_cast<std::size_t>(std::atol(argv[i + 1]));
        } else if (option == "--silence") {
            silence = static_cast<std::size_t>(std::atol(argv[i + 1]));
        } else if (option == "--set") {
            const char* text = argv[i + 1];
            const char* equals = std::strchr(text, '=');
            if (equals == nullptr) return fail("--set PORT=VALUE");
            // atoi stops at the equals sign, so "5=0.25" becomes port 5 with 0.25. The pairs are
            // only collected here and applied once the program's values are in, so --set and
            // --program may come in either order.
            sets.emplace_back(std::atoi(text), static_cast<float>(std::atof(equals + 1)));
        } else {
            return fail("unknown option " + option);
        }
    }
    // The program number indexes factoryPrograms below. A block of 0 would divide by zero in the
    // rounding and keep the render loop from advancing.
    if (program < 0 || program >= kNumFactoryPrograms || block == 0) return fail("bad program or block");
    lv2test::World world;
    lv2test::Instance fx(world, input.audio.sampleRate);
    // The program fills all 30 parameter ports first, then the --set values overwrite single ones;
    // when a port is given twice, the later value stays.
    for (std::uint32_t p = 0; p < 30; ++p) fx.control(p) = factoryPrograms[program].values[p];
    for (const auto& [port, value] : sets) {
        if (port < 0 || port >= 30) return fail("no parameter port " + std::to_string(port));
        fx.control(static_cast<std::uint32_t>(port)) = value;
    }
    const std::size_t length = silence + input.audio.frames();
    // Rounds up to a multiple of the block: 2500 frames in blocks of 1024 become 3 blocks, 3072
    // frames. A length that is already a multiple stays as it is.
    const std::size_t frames = wholeBlocks ? (length + block - 1) / block * block : length;
    // Zero-filled, so the copies below leave silence in front of the file's sound and, with whole
    // blocks, after it.
    std::vector<float> inL(frames, 0.0f), inR(frames, 0.0f);
    std::copy(input.audio.left.begin(), input.audio.left.end(), inL.begin() + static_cast<long>(silence));
    std::copy(input.audio.right.begin(), input.audio.right.end(), inR.begin() + static_cast<long>(silence));
    render::StereoAudio out{input.audio.sampleRate, std::vector<float>(frames), std::vector<float>(frames)};
    for (std::size_t at = 0; at < frames; at += block) {
        // Without --whole-blocks the last run may be shorter: 2500 frames go through as 1024, 1024
        // and 452.
        const std::size_t n = std::min(block, frames - at);
        fx.run(inL.data() + at, inR.data() + at, out.left.data() + at, out.right.data() + at,
               static_cast<std::uint32_t>(n));
    }
    // Cuts off the padding of the last whole block; without padding the size is already right.
    out.left.resize(length);
    out.right.resize(length);
    const std::string error = render::writeAudioFile(argv[3], out);
    return error.empty() ? 0 : fail(error);
}

// Index of the first frame with a nonzero sample in either channel. Negative zero counts as
// silence here. A wholly silent file gives its frame count, which leaves nothing to compare after
// it.
std::size_t firstSound(const render::StereoAudio& a) {
    for (std::size_t i = 0; i < a.frames(); ++i) {
        if (a.left[i] != 0.0f || a.right[i] != 0.0f) return i;
    }
    return a.frames();
}

int compare(int argc, char** argv) {
    if (argc < 4) return fail("compare A B [--from-first-sound] [--min-frames N]");
    const render::ReadResult a = render::readAudioFile(argv[2]);
    const render::ReadResult b = render::readAudioFile(argv[3]);
    if (!a.error.empty() || !b.error.empty()) return fail(a.error + b.error);
    bool align = false;
    // A minimum of 1 by default, so two renders with no frames in common fail instead of passing
    // as equal.
    std::size_t minFrames = 1;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--from-first-sound") == 0) align = true;
        if (std::strcmp(argv[i], "--min-frames") == 0 && i + 1 < argc) minFrames = static_cast<std::size_t>(std::atol(argv[++i]));
    }
    const std::size_t fromA = align ? firstSound(a.audio) : 0;
    const std::size_t fromB = align ? firstSound(b.audio) : 0;
    // Each file counts from its own start, which is at most its length, so neither subtraction
    // wraps. Only the overlap is compared: 1000 frames from 100 and 1100 from 300 leave 900 and
    // 800, so 800 are checked, and --min-frames guards against too short an overlap.
    const std::size_t common = std::min(a.audio.frames() - fromA, b.audio.frames() - fromB);
    if (common < minFrames) return fail("only " + std::to_string(common) + " frames to compare");
    for (std::size_t i = 0; i < common; ++i) {
        // Compares the bits, not the values: 0.0 and -0.0 count as different, and two NaNs with
        // the same bits as equal, which == would judge the other way round.
        const bool same = std::memcmp(&a.audio.left[fromA + i], &b.audio.left[fromB + i], sizeof(float)) == 0 &&
                          std::memcmp(&a.audio.right[fromA + i], &b.audio.right[fromB + i], sizeof(float)) == 0;
        if (!same) {
            return fail("frame " + std::to_string(i) + " differs (" + std::to_string(a.audio.left[fromA + i]) + " vs " +
                        std::to_string(b.audio.left[fromB + i]) + ")");
        }
    }
    std::printf("%zu frames equal (from %zu and %zu)\n", common, fromA, fromB);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "signal") return writeSignal(argc, argv);
    if (command == "render") return renderFile(argc, argv);
    if (command == "compare") return compare(argc, argv);
    return fail("signal | render | compare");
}
