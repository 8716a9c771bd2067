// A byte stream in memory, as hosts hand plug-ins for their state.
#pragma once

#include <cstdint>
#include <vector>

#include "HostObject.h"

namespace vst3host {

class MemoryStream final : public HostObject<vst3::IBStream> {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> contents) : bytes(std::move(contents)) {}

    vst3::tresult KRAVNIK_VST3_API read(void* buffer, std::int32_t numBytes, std::int32_t* numBytesRead) override;
    vst3::tresult KRAVNIK_VST3_API write(void* buffer, std::int32_t numBytes, std::int32_t* numBytesWritten) override;
    vst3::tresult KRAVNIK_VST3_API seek(std::int64_t pos, std::int32_t mode, std::int64_t* result) override;
    vst3::tresult KRAVNIK_VST3_API tell(std::int64_t* pos) override;

    // Refers to the live buffer: a later write shows through it and may move the storage, so copy
    // it to keep a state.
    const std::vector<std::uint8_t>& contents() const { return bytes; }
    // Needed between writing a state and reading it back, since a write leaves the position after
    // its last byte.
    void rewind() { position = 0; }

private:
    std::vector<std::uint8_t> bytes;
    // Must not exceed bytes.size(), or the subtraction in read would wrap around.
    std::size_t position = 0;
};

}  // namespace vst3host
