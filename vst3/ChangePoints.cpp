/*
 * Merges a host's separate parameter queues into one walk by offset. The constructor gives each
 * usable queue a cursor with its first point loaded; nextOffset() finds the smallest loaded offset
 * and advance() moves a cursor on, while left counts the remaining points of them all.
 */
#include "ChangePoints.h"

#include <algorithm>

namespace vst3plugin {

ChangePoints::ChangePoints(vst3::IParameterChanges* changes) {
    if (changes == nullptr) return;
    const std::int32_t queues = std::min(changes->getParameterCount(), kMaxQueues);
    for (std::int32_t q = 0; q < queues; ++q) {
        vst3::IParamValueQueue* queue = changes->getParameterData(q);
        if (queue == nullptr) continue;
        // A skipped queue leaves used unchanged, so the next one overwrites this slot.
        Cursor& cursor = cursors[used];
        cursor.queue = queue;
        cursor.id = queue->getParameterId();
        cursor.count = queue->getPointCount();
        cursor.next = 0;
        if (cursor.id >= static_cast<vst3::ParamID>(kNumParameterIds) || cursor.count <= 0) continue;
        left += cursor.count;
        load(cursor, 0);
        if (cursor.id == kProgramId) selector = used;
        ++used;
    }
}

std::int32_t ChangePoints::nextOffset(std::int32_t end) const {
    std::int32_t next = end;
    if (left == 0) return next;
    for (std::int32_t q = 0; q < used; ++q) {
        if (cursors[q].next < cursors[q].count) next = std::min(next, cursors[q].offset);
    }
    return next;
}

void ChangePoints::advance(Cursor& cursor) {
    ++cursor.next;
    --left;
    // The offset just taken is the floor: after a point at 10, one at 4 counts as 10.
    if (cursor.next < cursor.count) load(cursor, cursor.offset);
}

// A point the queue will not give counts as none left in it.
void ChangePoints::load(Cursor& cursor, std::int32_t floor) {
    std::int32_t offset = 0;
    double value = 0.0;
    if (cursor.queue->getPoint(cursor.next, offset, value) != vst3::kResultOk) {
        // With 5 points and a failure at index 2, left drops by 3 and count becomes 2, so the
        // cursor reads as finished.
        left -= cursor.count - cursor.next;
        cursor.count = cursor.next;
        return;
    }
    cursor.offset = std::max(offset, floor);
    cursor.value = value;
}

}  // namespace vst3plugin
