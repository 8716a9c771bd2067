// The parameter changes a host passes with one process call: a queue of points (sample offset,
// normalised value) per parameter. Room for every queue and point is taken at construction,
// so filling and reading them allocates nothing and may run on the audio thread.
#pragma once

#include <array>
#include <cstdint>

#include "HostObject.h"
#include "api/Component.h"

namespace vst3host {

class ParameterChanges final : public HostObject<vst3::IParameterChanges> {
public:
    static constexpr std::int32_t kMaxQueues = 64;
    static constexpr std::int32_t kMaxPoints = 64;

    class Queue final : public HostObject<vst3::IParamValueQueue> {
    public:
        vst3::ParamID KRAVNIK_VST3_API getParameterId() override { return id; }
        std::int32_t KRAVNIK_VST3_API getPointCount() override { return count; }
        vst3::tresult KRAVNIK_VST3_API getPoint(std::int32_t index, std::int32_t& sampleOffset,
                                                vst3::ParamValue& value) override;
        vst3::tresult KRAVNIK_VST3_API addPoint(std::int32_t sampleOffset, vst3::ParamValue value,
                                                std::int32_t& index) override;

        vst3::ParamID id = 0;
        std::int32_t count = 0;
        std::array<std::int32_t, kMaxPoints> offsets{};
        std::array<double, kMaxPoints> values{};
    };

    std::int32_t KRAVNIK_VST3_API getParameterCount() override { return count; }
    vst3::IParamValueQueue* KRAVNIK_VST3_API getParameterData(std::int32_t index) override;
    vst3::IParamValueQueue* KRAVNIK_VST3_API addParameterData(const vst3::ParamID& id, std::int32_t& index) override;

    // A point for parameter `id`, in the queue of that parameter (made on first use).
    void add(vst3::ParamID id, std::int32_t sampleOffset, double value);
    void clear() { count = 0; }

private:
    std::int32_t count = 0;
    std::array<Queue, kMaxQueues> queues{};
};

}  // namespace vst3host
