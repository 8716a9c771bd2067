/*
 * Keeps one block's parameter changes in fixed arrays: add finds or opens the parameter's queue
 * through addParameterData, then appends to it with addPoint. Only entries below each count are
 * live, and the read methods check their index against it.
 */
#include "ParameterChanges.h"

namespace vst3host {

vst3::tresult ParameterChanges::Queue::getPoint(std::int32_t index, std::int32_t& sampleOffset,
                                                vst3::ParamValue& value) {
    if (index < 0 || index >= count) return vst3::kInvalidArgument;
    sampleOffset = offsets[index];
    value = values[index];
    return vst3::kResultOk;
}

vst3::tresult ParameterChanges::Queue::addPoint(std::int32_t sampleOffset, vst3::ParamValue value, std::int32_t& index) {
    // With 63 points stored, the next takes slot 63 and count becomes 64; the one after is refused
    // and index stays untouched. Points keep the order of the calls, unsorted.
    if (count == kMaxPoints) return vst3::kOutOfMemory;
    offsets[count] = sampleOffset;
    values[count] = value;
    index = count++;
    return vst3::kResultOk;
}

vst3::IParamValueQueue* ParameterChanges::getParameterData(std::int32_t index) {
    return index >= 0 && index < count ? &queues[index] : nullptr;
}

vst3::IParamValueQueue* ParameterChanges::addParameterData(const vst3::ParamID& id, std::int32_t& index) {
    for (std::int32_t i = 0; i < count; ++i) {
        if (queues[i].id == id) {
            index = i;
            return &queues[i];
        }
    }
    if (count == kMaxQueues) return nullptr;
    queues[count].id = id;
    // clear resets only the outer count, so a reused slot still carries its old points until this
    // line.
    queues[count].count = 0;
    index = count;
    return &queues[count++];
}

void ParameterChanges::add(vst3::ParamID id, std::int32_t sampleOffset, double value) {
    // Receives the queue's number, then the point's, and neither is used; a point that finds no
    // room is dropped silently.
    std::int32_t index = 0;
    if (vst3::IParamValueQueue* queue = addParameterData(id, index)) queue->addPoint(sampleOffset, value, index);
}

}  // namespace vst3host
