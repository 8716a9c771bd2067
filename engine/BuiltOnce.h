// Tables that every engine in the process reads and none changes: built on first use, once,
// whichever thread asks first (the language makes a function-local static's construction
// thread-safe, and a thread that comes while it runs waits for it), in round-to-nearest mode,
// so they come out the same whatever mode the asking thread runs in.
#pragma once

#include "FloatModeScope.h"

namespace engine {

template <typename Table, void (*build)(Table&)>
const Table& builtOnce() {
    struct Holder {
        Table table;
        Holder() {
            NearestRoundingScope nearest;
            build(table);
        }
    };
    static const Holder holder;
    return holder.table;
}

}  // namespace engine
