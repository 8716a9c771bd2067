// The hand-off of parameter and lamp changes from any thread to the UI thread: a mask of the
// parameters changed since the UI thread last took them (their values are read from the effect
// then, which holds the latest whoever wrote it), and the latest value per lamp with a mask of
// its own. Lock-free; recording never touches a control.
#pragma once

#include <atomic>
#include <cstdint>

#include "ParameterTable.h"

class RecordedChanges {
public:
    static constexpr int kParameters = kNumParams;
    static constexpr int kLamps = kNumTargets;  // one lamp per oscillator

    // Any thread. Indices outside the ranges are ignored.
    void recordParameter(int index) {
        if (index >= 0 && index < kParameters) parameterMask.fetch_or(std::uint32_t{1} << index, std::memory_order_release);
    }
    // The mask is set with release after the value, so a UI thread that sees the bit also
    // sees the value (or a newer one, whose bit is then set again).
    void recordLamp(int lamp, float value) {
        if (lamp < 0 || lamp >= kLamps) return;
        lamps[lamp].store(value, std::memory_order_relaxed);
        lampMask.fetch_or(std::uint32_t{1} << lamp, std::memory_order_release);
    }

    // UI thread: the mask of changed slots, cleared by the call; read their values after it.
    std::uint32_t takeParameters() { return parameterMask.exchange(0, std::memory_order_acquire); }
    std::uint32_t takeLamps() { return lampMask.exchange(0, std::memory_order_acquire); }
    float lamp(int lamp) const { return lamps[lamp].load(std::memory_order_relaxed); }

private:
    std::atomic<float> lamps[kLamps] = {};
    std::atomic<std::uint32_t> parameterMask{0};
    std::atomic<std::uint32_t> lampMask{0};
};
