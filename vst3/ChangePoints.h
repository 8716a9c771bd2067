// The points of one process call's parameter changes, walked in the order of their sample
// offsets so that the block can be cut where they fall. Points a host sends out of order, or
// before the block, count as falling at the latest offset already reached. Reads the host's
// queues in place: audio thread, no allocation.
#pragma once

#include <cstdint>

#include "api/Component.h"
#include "ParameterList.h"

namespace vst3plugin {

class ChangePoints {
public:
    // Queues beyond this many are ignored; hosts send one per parameter, 32 at most here.
    static constexpr std::int32_t kMaxQueues = 64;

    explicit ChangePoints(vst3::IParameterChanges* changes);

    // The offset of the earliest point not yet taken, or `end` when it lies at or past `end`
    // or none is left.
    std::int32_t nextOffset(std::int32_t end) const;

    // Hands every point at or before `offset` to apply(id, value): the program selector's
    // first, so that values sent with a program change land on the new program.
    template <typename Apply>
    void takeUpTo(std::int32_t offset, Apply&& apply) {
        if (left == 0) return;
        if (selector >= 0) take(cursors[selector], offset, apply);
        for (std::int32_t q = 0; q < used && left > 0; ++q) {
            if (q != selector) take(cursors[q], offset, apply);
        }
    }

private:
    struct Cursor {
        vst3::IParamValueQueue* queue;
        vst3::ParamID id;
        std::int32_t count;
        std::int32_t next;  // index of the point in offset and value
        std::int32_t offset;
        double value;
    };

    template <typename Apply>
    void take(Cursor& cursor, std::int32_t offset, Apply& apply) {
        while (cursor.next < cursor.count && cursor.offset <= offset) {
            apply(cursor.id, cursor.value);
            advance(cursor);
        }
    }
    void advance(Cursor& cursor);
    void load(Cursor& cursor, std::int32_t floor);

    Cursor cursors[kMaxQueues];
    std::int32_t used = 0;
    std::int32_t selector = -1;  // the program selector's queue, or -1
    std::int32_t left = 0;       // points not yet taken
};

}  // namespace vst3plugin
