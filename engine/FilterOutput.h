// The filter output selectors: which of a stage's low, band and high outputs are summed.
// The choice is made once per toggle change by picking an entry of the table, so the
// per-sample path never tests the three toggles.
#pragma once

namespace engine {

struct EngineState;
struct KernelCall;

// Sample-and-hold plus filter over a run of samples of one channel, writing the filtered
// values (before quantiser, drive and mix) to `filtered`.
using DecimateFilterPass = void (*)(EngineState& state, const KernelCall& call, int channel,
                                    const float* input, float* filtered, int count);

// The same for both channels over one span, for spans in which no coefficient moves, writing
// channel c's filtered values to filtered[c].
using StereoDecimateFilterPass = void (*)(EngineState& state, const KernelCall& call,
                                          const float* const input[2], float* const filtered[2],
                                          int count);

// One selector per output sum, with its passes compiled for one stage (12 dB) and two (24 dB).
struct FilterSelector {
    DecimateFilterPass oneStage;
    DecimateFilterPass twoStages;
    StereoDecimateFilterPass stereoOneStage;
    StereoDecimateFilterPass stereoTwoStages;
};

inline constexpr int kNumFilterOutputs = 8;

// Entry 0 is empty (the filter is bypassed); entries 1..7 are the seven sums.
using FilterOutputTable = const FilterSelector* [kNumFilterOutputs];

void buildFilterOutputTable(FilterOutputTable& table);

// The table index of a toggle combination.
inline int filterCombination(bool low, bool band, bool high) {
    return (low ? 1 : 0) + (band ? 2 : 0) + (high ? 4 : 0);
}

// The output of one stage for a combination, with the band term in its stored sign; of floats,
// or of vectors holding a value of each channel.
template <int Combination, typename Value>
inline Value stageOutput(Value low, Value band, Value high) {
    static_assert(Combination >= 1 && Combination <= 7);
    if constexpr (Combination == 1) return low;
    if constexpr (Combination == 2) return band;
    if constexpr (Combination == 3) return low + band;
    if constexpr (Combination == 4) return high;
    if constexpr (Combination == 5) return low + high;
    if constexpr (Combination == 6) return band + high;
    if constexpr (Combination == 7) return (low + band) + high;
}

}  // namespace engine
