// The hand-off of parameter and lamp changes from any thread (the host's audio thread among
// them) to the UI thread: the latest value per slot and a mask of slots changed since the UI
// thread last took them. Lock-free; recording never touches a control.
#pragma once

#include <atomic>
#include <cstdint>

class RecordedChanges {
public:
    static constexpr int kParameters = 30;
    static constexpr int kLamps = 5;

    // Any thread. Indices outside the ranges are ignored.
    void recordParameter(int index, float value) { record(parameters, parameterMask, index, value); }
    void recordLamp(int lamp, float value) { record(lamps, lampMask, lamp, value); }

    // UI thread: the mask of changed slots, cleared by the call; read their values after it.
    std::uint32_t takeParameters() { return parameterMask.exchange(0, std::memory_order_acquire); }
    std::uint32_t takeLamps() { return lampMask.exchange(0, std::memory_order_acquire); }
    float parameter(int index) const { return parameters[index].load(std::memory_order_relaxed); }
    float lamp(int lamp) const { return lamps[lamp].load(std::memory_order_relaxed); }

private:
    // The mask is set with release after the value, so a UI thread that sees the bit also
    // sees the value (or a newer one, whose bit is then set again).
    template <int N>
    static void record(std::atomic<float> (&values)[N], std::atomic<std::uint32_t>& mask, int index,
                       float value) {
        if (index < 0 || index >= N) return;
        values[index].store(value, std::memory_order_relaxed);
        mask.fetch_or(std::uint32_t{1} << index, std::memory_order_release);
    }

    std::atomic<float> parameters[kParameters] = {};
    std::atomic<float> lamps[kLamps] = {};
    std::atomic<std::uint32_t> parameterMask{0};
    std::atomic<std::uint32_t> lampMask{0};
};
