// What a plug-in asked of its host: a counter per callback opcode and a log of the automation
// and gesture reports. Written from whichever thread the plug-in calls on (the audio thread
// included), so writing neither allocates nor locks.
#pragma once

#include "VstInterface.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testhost {

enum class HostEventKind : std::uint32_t { automate = 1, beginEdit, endEdit };

struct HostEvent {
    HostEventKind kind;
    vst::VstInt32 index;
    float value;  // the automated value; 0 for begin and end of a gesture

    bool operator==(const HostEvent&) const = default;
};

class CallLog {
public:
    static constexpr std::size_t kEventCapacity = 4096;
    // Callback opcodes at or above this are counted together under kOtherOpcodes.
    static constexpr vst::VstInt32 kCountedOpcodes = 64;
    static constexpr vst::VstInt32 kOtherOpcodes = kCountedOpcodes;

    // Inline: it runs inside the host callback, on the audio path of the plug-in being hosted.
    void countCall(vst::VstInt32 opcode) noexcept {
        counts_[counterOf(opcode)].fetch_add(1, std::memory_order_relaxed);
    }
    void recordEvent(HostEventKind kind, vst::VstInt32 index, float value) noexcept;

    // Calls of one opcode so far; negative or large opcodes read kOtherOpcodes.
    std::int64_t count(vst::VstInt32 opcode) const noexcept;

    // The events recorded so far, in the order their slots were taken. Read it when the
    // plug-in's threads are quiet (after a join): a slot still being filled is left out.
    std::vector<HostEvent> events() const;
    // Events that did not fit any more.
    std::int64_t droppedEvents() const noexcept;

    void clear() noexcept;

private:
    struct Slot {
        // 0 while empty; the kind is stored last, so a set kind means the slot is complete.
        std::atomic<std::uint32_t> kind{0};
        std::atomic<vst::VstInt32> index{0};
        std::atomic<float> value{0.0f};
    };

    static std::size_t counterOf(vst::VstInt32 opcode) noexcept {
        if (opcode < 0 || opcode >= kCountedOpcodes) return kOtherOpcodes;
        return static_cast<std::size_t>(opcode);
    }

    std::array<std::atomic<std::int64_t>, kCountedOpcodes + 1> counts_{};
    std::array<Slot, kEventCapacity> slots_{};
    std::atomic<std::size_t> taken_{0};
    std::atomic<std::int64_t> dropped_{0};
};

}  // namespace testhost
