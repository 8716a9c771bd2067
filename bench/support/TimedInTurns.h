// Two workloads timed in turns within one benchmark: every iteration runs each once, in an
// order that alternates, so a change of load on a shared machine reaches both alike and
// their ratio holds where their absolute figures drift.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

struct Turn {
    std::string name;
    double frames;  // frames one run of the workload processes
};

template <typename First, typename Second>
void timeInTurns(benchmark::State& state, const Turn& first, First&& runFirst,
                 const Turn& second, Second&& runSecond) {
    using Clock = std::chrono::steady_clock;
    double seconds[2] = {0.0, 0.0};
    auto timed = [&](int which, auto& run) {
        const Clock::time_point start = Clock::now();
        run();
        seconds[which] += std::chrono::duration<double>(Clock::now() - start).count();
    };
    bool firstLeads = true;
    for (auto _ : state) {
        if (firstLeads) {
            timed(0, runFirst);
            timed(1, runSecond);
        } else {
            timed(1, runSecond);
            timed(0, runFirst);
        }
        firstLeads = !firstLeads;
    }
    const auto iterations = static_cast<double>(state.iterations());
    const double perFrame[2] = {seconds[0] / (iterations * first.frames),
                                seconds[1] / (iterations * second.frames)};
    // Seconds per frame, shown with their SI prefix (e.g. "2.7n").
    state.counters[first.name] = perFrame[0];
    state.counters[second.name] = perFrame[1];
    state.counters["ratio"] = perFrame[0] / perFrame[1];
}
