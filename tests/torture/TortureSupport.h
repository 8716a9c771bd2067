// The host torture suite's own pieces on top of the loaded module's fixture: the build it runs
// in, shape values, and byte buffers with guard zones.
#pragma once

#include "LoadedModule.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <random>
#include <vector>

namespace torture {

using namespace moduletest;

// Shape values that select each shape (the knob is cut in five equal parts).
constexpr float kSquareShape = 0.7f;
constexpr float kRandomShape = 1.0f;

// True when the build runs under a sanitizer or without optimisation.
constexpr bool kSanitized = KRAVNIK_TORTURE_SANITIZED != 0;
constexpr bool kOptimised = KRAVNIK_TORTURE_OPTIMISED != 0;

// A byte buffer with guard zones before and after the part a callee may write.
class GuardedBuffer {
public:
    static constexpr std::size_t kGuard = 64;
    static constexpr unsigned char kFill = 0xA5;

    explicit GuardedBuffer(std::size_t size);
    char* data() { return reinterpret_cast<char*>(bytes.data() + kGuard); }
    std::size_t size() const { return size_; }
    bool guardsIntact() const;
    // True when no byte of the writable part changed.
    bool untouched() const;
    // True when a terminator lies within the writable part.
    bool terminated() const;

private:
    std::size_t size_;
    std::vector<unsigned char> bytes;
};

}  // namespace torture
