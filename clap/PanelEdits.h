// The panel's edits on their way to the host: gesture begins and ends and new values, in the
// order the user made them. The main thread writes (the panel), process or flush read, which
// CLAP never runs at once, so one writer and one reader. Each edit is one 64-bit word; the ring
// is fixed, so neither side allocates. A full ring drops the newest edit: the host has stopped
// both processing and flushing, and the value is in the effect already.
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>

namespace kravnikclap {

struct PanelEdit {
    enum Kind : std::uint8_t { value, gestureBegin, gestureEnd };
    Kind kind;
    std::uint8_t index;
    float level;  // for a value
};

class PanelEdits {
public:
    static constexpr std::uint32_t kCapacity = 1024;  // a power of two

    // Writer.
    bool push(PanelEdit edit) {
        const std::uint32_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == kCapacity) return false;
        slots_[head % kCapacity].store(pack(edit), std::memory_order_relaxed);
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // Reader: true when no edit waits.
    bool empty() const { return tail_.load(std::memory_order_relaxed) == head_.load(std::memory_order_acquire); }

    // Reader: the oldest edit, false when none waits.
    bool pop(PanelEdit& edit) {
        const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return false;
        edit = unpack(slots_[tail % kCapacity].load(std::memory_order_relaxed));
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

private:
    static std::uint64_t pack(PanelEdit e) {
        return std::uint64_t{e.kind} << 40 | std::uint64_t{e.index} << 32 | std::bit_cast<std::uint32_t>(e.level);
    }
    static PanelEdit unpack(std::uint64_t word) {
        return {static_cast<PanelEdit::Kind>(word >> 40 & 0xFF), static_cast<std::uint8_t>(word >> 32 & 0xFF),
                std::bit_cast<float>(static_cast<std::uint32_t>(word))};
    }

    std::array<std::atomic<std::uint64_t>, kCapacity> slots_{};
    std::atomic<std::uint32_t> head_{0};
    std::atomic<std::uint32_t> tail_{0};
};

}  // namespace kravnikclap
