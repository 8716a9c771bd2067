// Tables that every engine in the process reads and none changes: built on first use, once,
// whichever thread asks first (a thread that comes while it runs waits for it), in
// round-to-nearest mode, so they come out the same whatever mode the asking thread runs in.
//
// The flag is the engine's own rather than a function-local static's guard: on Windows the
// guard's lock is a heap object that the runtime never frees, so a host would lose it on every
// unload of the DLL. Instances are made off the audio thread, where a short wait is harmless.
#pragma once

#include <atomic>
#include <thread>

#include "FloatModeScope.h"

namespace engine {

template <typename Table, void (*build)(Table&)>
const Table& builtOnce() {
    enum : int { kUnbuilt, kBuilding, kBuilt };
    static Table table;  // zero-initialised storage, no construction
    static std::atomic<int> state{kUnbuilt};
    if (state.load(std::memory_order_acquire) == kBuilt) return table;
    int expected = kUnbuilt;
    if (state.compare_exchange_strong(expected, kBuilding, std::memory_order_acquire)) {
        {
            NearestRoundingScope nearest;
            build(table);
        }
        state.store(kBuilt, std::memory_order_release);
        return table;
    }
    while (state.load(std::memory_order_acquire) != kBuilt) std::this_thread::yield();
    return table;
}

}  // namespace engine
