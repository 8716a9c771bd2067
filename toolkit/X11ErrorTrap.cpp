/*
 * Keeps a fixed table of trapped displays, shared through atomics with the Xlib error handler,
 * which marks the failing display's slot instead of passing the error on. A null display marks a
 * free slot, so one lookup serves both to find an entry and to claim one. A count of traps decides
 * when the handler is installed and when it is taken out again.
 */
#include "X11ErrorTrap.h"

#include <atomic>

namespace {

constexpr int kSlots = 32;

struct Slot {
    std::atomic<Display*> display{nullptr};
    std::atomic<bool> failed{false};
};

Slot slots[kSlots];
std::atomic<XErrorHandler> replaced{nullptr};
std::atomic<int> trapped{0};

Slot* slotOf(Display* display) {
    for (Slot& slot : slots) {
        if (slot.display.load(std::memory_order_relaxed) == display) return &slot;
    }
    return nullptr;
}

int onXError(Display* display, XErrorEvent* event) {
    if (Slot* slot = slotOf(display)) {
        slot->failed.store(true, std::memory_order_relaxed);
        return 0;
    }
    XErrorHandler previous = replaced.load(std::memory_order_relaxed);
    return previous != nullptr ? previous(display, event) : 0;
}

}  // namespace

void trapX11Errors(Display* display) {
    Slot* slot = slotOf(nullptr);
    // With all 32 slots taken the display stays untrapped; its later release then finds no slot
    // and leaves the count alone.
    if (slot == nullptr) return;
    // Cleared before the slot is claimed, so an error flagged for the slot's earlier display is
    // not reported for this one.
    slot->failed.store(false, std::memory_order_relaxed);
    slot->display.store(display, std::memory_order_relaxed);
    if (trapped.fetch_add(1, std::memory_order_relaxed) == 0) {
        replaced.store(XSetErrorHandler(onXError), std::memory_order_relaxed);
    }
}

void releaseX11Errors(Display* display) {
    Slot* slot = slotOf(display);
    if (slot == nullptr) return;
    slot->display.store(nullptr, std::memory_order_relaxed);
    if (trapped.fetch_sub(1, std::memory_order_relaxed) != 1) return;
    // Someone who installed a handler after us keeps theirs.
    XErrorHandler current = XSetErrorHandler(replaced.load(std::memory_order_relaxed));
    if (current != onXError) XSetErrorHandler(current);
}

bool takeX11Error(Display* display) {
    Slot* slot = slotOf(display);
    return slot != nullptr && slot->failed.exchange(false, std::memory_order_relaxed);
}
