/*
 * A growing byte buffer with one position shared by reading and writing. Its methods keep that
 * position between zero and the buffer's size; read relies on this when it subtracts, and write
 * when it extends the buffer without a gap.
 */
#include "Stream.h"

#include <algorithm>
#include <cstring>

namespace vst3host {

vst3::tresult MemoryStream::read(void* buffer, std::int32_t numBytes, std::int32_t* numBytesRead) {
    if (buffer == nullptr || numBytes < 0) return vst3::kInvalidArgument;
    // A request past the end is shortened, not refused: with 10 bytes held and position 8, asking
    // for 4 gives 2. At the end it gives 0, still with kResultOk.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(numBytes), bytes.size() - position);
    if (count > 0) std::memcpy(buffer, bytes.data() + position, count);
    position += count;
    if (numBytesRead != nullptr) *numBytesRead = static_cast<std::int32_t>(count);
    return vst3::kResultOk;
}

vst3::tresult MemoryStream::write(void* buffer, std::int32_t numBytes, std::int32_t* numBytesWritten) {
    if (buffer == nullptr || numBytes < 0) return vst3::kInvalidArgument;
    const auto count = static_cast<std::size_t>(numBytes);
    // Grows only by the overhang: with 10 bytes and position 8, writing 4 makes 12. A write in the
    // middle leaves the bytes after it alone.
    if (bytes.size() < position + count) bytes.resize(position + count);
    std::memcpy(bytes.data() + position, buffer, count);
    position += count;
    if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
    return vst3::kResultOk;
}

vst3::tresult MemoryStream::seek(std::int64_t pos, std::int32_t mode, std::int64_t* result) {
    // Any mode other than the two below counts from the start.
    std::int64_t base = 0;
    if (mode == vst3::kSeekCur) base = static_cast<std::int64_t>(position);
    if (mode == vst3::kSeekEnd) base = static_cast<std::int64_t>(bytes.size());
    const std::int64_t target = base + pos;
    // The end itself is a valid target, where a write appends; a refused seek leaves the position
    // as it was.
    if (target < 0 || target > static_cast<std::int64_t>(bytes.size())) return vst3::kInvalidArgument;
    position = static_cast<std::size_t>(target);
    if (result != nullptr) *result = target;
    return vst3::kResultOk;
}

vst3::tresult MemoryStream::tell(std::int64_t* pos) {
    if (pos == nullptr) return vst3::kInvalidArgument;
    *pos = static_cast<std::int64_t>(position);
    return vst3::kResultOk;
}

}  // namespace vst3host
