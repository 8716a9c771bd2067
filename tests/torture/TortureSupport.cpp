/*
 * Fills a buffer and its guard zones with one known byte, then looks for changes to tell where a
 * callee wrote. The fill is not zero, so a terminator found in the writable part was put there
 * afterwards.
 */
#include "TortureSupport.h"

#include <algorithm>

namespace torture {

GuardedBuffer::GuardedBuffer(std::size_t size) : size_(size), bytes(size + 2 * kGuard, kFill) {}

bool GuardedBuffer::guardsIntact() const {
    const auto intact = [](auto first, auto last) {
        return std::all_of(first, last, [](unsigned char b) { return b == kFill; });
    };
    return intact(bytes.begin(), bytes.begin() + kGuard) && intact(bytes.end() - kGuard, bytes.end());
}

bool GuardedBuffer::untouched() const {
    return std::all_of(bytes.begin() + kGuard, bytes.end() - kGuard, [](unsigned char b) { return b == kFill; });
}

bool GuardedBuffer::terminated() const {
    return std::find(bytes.begin() + kGuard, bytes.end() - kGuard, 0) != bytes.end() - kGuard;
}

}  // namespace torture
