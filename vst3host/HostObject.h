// The host's side of the interface's objects: each answers for its own interfaces and for
// FUnknown. The test that makes one owns it, so the reference count only answers.
#pragma once

#include "api/Base.h"

namespace vst3host {

template <typename First, typename... Rest>
class HostObject : public First, public Rest... {
public:
    vst3::tresult KRAVNIK_VST3_API queryInterface(const char* iid, void** object) override {
        if (object == nullptr) return vst3::kInvalidArgument;
        *object = nullptr;
        if (vst3::FUnknown::iid.matches(iid) || First::iid.matches(iid)) {
            *object = static_cast<First*>(this);
        } else {
            // The first of the other interfaces that matches answers.
            static_cast<void>(((Rest::iid.matches(iid) && (*object = static_cast<Rest*>(this)) != nullptr) || ...));
        }
        return *object != nullptr ? vst3::kResultOk : vst3::kNoInterface;
    }
    std::uint32_t KRAVNIK_VST3_API addRef() override { return 1; }
    std::uint32_t KRAVNIK_VST3_API release() override { return 1; }

protected:
    ~HostObject() = default;
};

}  // namespace vst3host
