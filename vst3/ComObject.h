// What every object the module hands a host shares: a reference count (atomic, as hosts take
// and drop references on any thread) and the answer to queryInterface over a list of the
// interfaces the object implements.
#pragma once

#include <atomic>
#include <cstdint>

#include "api/Base.h"

namespace vst3plugin {

class ReferenceCount {
public:
    std::uint32_t add() { return count.fetch_add(1, std::memory_order_relaxed) + 1; }
    // The references left; at 0 the caller deletes the object. Acquire-release, so that the
    // last owner sees every other owner's writes before the object goes.
    std::uint32_t drop() { return count.fetch_sub(1, std::memory_order_acq_rel) - 1; }

private:
    std::atomic<std::uint32_t> count{1};
};

// Points `object` at the interface of `self` that `iid` names: FUnknown and First name the
// first, Rest the others. False, leaving `object` as it is, for another interface.
template <typename First, typename... Rest, typename Self>
bool interfaceOf(Self* self, const char* iid, void** object) {
    if (vst3::FUnknown::iid.matches(iid) || First::iid.matches(iid)) {
        *object = static_cast<First*>(self);
        return true;
    }
    return ((Rest::iid.matches(iid) && (*object = static_cast<Rest*>(self)) != nullptr) || ...);
}

// queryInterface over the interfaces of `self` that interfaceOf() lists: `object` points at
// the one `iid` names, with a reference added, or is null where there is none.
template <typename First, typename... Rest, typename Self>
vst3::tresult answerQuery(Self* self, const char* iid, void** object) {
    if (object == nullptr) return vst3::kInvalidArgument;
    *object = nullptr;
    if (!interfaceOf<First, Rest...>(self, iid, object)) return vst3::kNoInterface;
    self->addRef();
    return vst3::kResultOk;
}

}  // namespace vst3plugin
