/*
 * Stores host events without locks and reads them and the call counters back. A writer claims a
 * slot with an atomic increment, fills it and publishes it through its kind. The log does not
 * wrap: the first 4096 events stay and later ones are only counted.
 */
#include "CallLog.h"

namespace testhost {

void CallLog::recordEvent(HostEventKind kind, vst::VstInt32 index, float value) noexcept {
    // No two writers get the same number. It keeps growing past the capacity, so events() has to
    // clamp it: after 4097 events it reads 4096 slots, and dropped_ is 1.
    const std::size_t at = taken_.fetch_add(1, std::memory_order_relaxed);
    if (at >= kEventCapacity) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    Slot& slot = slots_[at];
    slot.index.store(index, std::memory_order_relaxed);
    slot.value.store(value, std::memory_order_relaxed);
    // Release so that a reader who sees the kind also sees the index and value beside it.
    slot.kind.store(static_cast<std::uint32_t>(kind), std::memory_order_release);
}

std::int64_t CallLog::count(vst::VstInt32 opcode) const noexcept {
    return counts_[counterOf(opcode)].load(std::memory_order_relaxed);
}

std::vector<HostEvent> CallLog::events() const {
    std::vector<HostEvent> out;
    const std::size_t taken = taken_.load(std::memory_order_relaxed);
    const std::size_t filled = taken < kEventCapacity ? taken : kEventCapacity;
    out.reserve(filled);
    for (std::size_t i = 0; i < filled; ++i) {
        const std::uint32_t kind = slots_[i].kind.load(std::memory_order_acquire);
        if (kind == 0) continue;
        out.push_back({static_cast<HostEventKind>(kind), slots_[i].index.load(std::memory_order_relaxed),
                       slots_[i].value.load(std::memory_order_relaxed)});
    }
    return out;
}

std::int64_t CallLog::droppedEvents() const noexcept { return dropped_.load(std::memory_order_relaxed); }

// Needs quiet writers: one that claimed its slot earlier could still publish into the emptied log.
// Index and value can stay, since a kind of 0 hides them.
void CallLog::clear() noexcept {
    for (auto& count : counts_) count.store(0, std::memory_order_relaxed);
    for (auto& slot : slots_) slot.kind.store(0, std::memory_order_relaxed);
    taken_.store(0, std::memory_order_relaxed);
    dropped_.store(0, std::memory_order_relaxed);
}

}  // namespace testhost
