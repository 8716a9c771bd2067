// Cost per stereo frame of the factory programs at 512-frame blocks, through the built module
// as a host loads it (dlopen on Linux, LoadLibrary under Wine for the DLLs), so that the
// builds for each platform can be compared on one machine. Google Benchmark has no build for
// the Windows tool chains, hence this small timing loop: each program runs a warm-up second,
// then the best of several rounds of audio is taken.
//   module_speed [--seconds S] [--rounds N]
// Prints one line per program and a last line "mean N ns/frame".
#include "Host.h"
#include "Instance.h"
#include "Module.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kBlock = 512;
constexpr float kRate = 44100.0f;
constexpr int kFactoryPrograms = 5;

struct Options {
    double seconds = 2.0;  // of audio per round
    int rounds = 5;
};

// Seconds of wall time per frame for one round of `frames`.
double timeRound(testhost::Instance& fx, std::vector<float> (&in)[2], std::vector<float> (&out)[2], int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int done = 0; done + kBlock <= frames; done += kBlock) {
        float* inputs[2] = {in[0].data() + done, in[1].data() + done};
        float* outputs[2] = {out[0].data() + done, out[1].data() + done};
        fx.processReplacing(inputs, outputs, kBlock);
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / frames;
}

double programCost(const testhost::Module& module, int program, const Options& options) {
    testhost::Host host;
    std::string error;
    auto fx = testhost::Instance::create(module, host, error);
    if (!fx) {
        std::fprintf(stderr, "module_speed: %s\n", error.c_str());
        std::exit(1);
    }
    fx->open();
    fx->setSampleRate(kRate);
    fx->setBlockSize(kBlock);
    fx->mainsChanged(true);
    fx->setProgram(program);
    const int frames = static_cast<int>(options.seconds * kRate) / kBlock * kBlock;
    std::vector<float> in[2], out[2];
    unsigned seed = 1;
    for (int c = 0; c < 2; ++c) {
        in[c].resize(static_cast<std::size_t>(frames));
        out[c].resize(static_cast<std::size_t>(frames));
        for (float& x : in[c]) {
            seed = seed * 1664525u + 1013904223u;
            x = 0.8f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
        }
    }
    timeRound(*fx, in, out, std::min(frames, static_cast<int>(kRate) / kBlock * kBlock));
    double best = 1e9;
    for (int round = 0; round < options.rounds; ++round) best = std::min(best, timeRound(*fx, in, out, frames));
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) options.seconds = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--rounds") == 0) options.rounds = std::atoi(argv[i + 1]);
    }
    if (options.seconds * kRate < kBlock || options.rounds < 1) {
        std::fprintf(stderr, "usage: module_speed [--seconds S] [--rounds N]\n");
        return 2;
    }
    std::string error;
    auto module = testhost::Module::load(KRAVNIK_MODULE_PATH, error);
    if (!module) {
        std::fprintf(stderr, "module_speed: %s\n", error.c_str());
        return 1;
    }
    double sum = 0.0;
    for (int program = 0; program < kFactoryPrograms; ++program) {
        const double cost = programCost(*module, program, options);
        sum += cost;
        std::printf("program %d %.2f ns/frame\n", program, cost * 1e9);
    }
    std::printf("mean %.2f ns/frame\n", sum / kFactoryPrograms * 1e9);
    return 0;
}
