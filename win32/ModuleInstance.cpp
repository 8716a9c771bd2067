/*
 * The handle stays null until recorded; before that, callers get the handle of the process's
 * executable.
 */
#include "ModuleInstance.h"

#include <atomic>

namespace {

std::atomic<HINSTANCE> recorded{nullptr};

}  // namespace

HINSTANCE moduleInstance() {
    HINSTANCE instance = recorded.load(std::memory_order_relaxed);
    return instance != nullptr ? instance : GetModuleHandleW(nullptr);
}

void recordModuleInstance(HINSTANCE instance) { recorded.store(instance, std::memory_order_relaxed); }
