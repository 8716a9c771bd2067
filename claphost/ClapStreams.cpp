/*
 * Keeps plug-in state in memory behind CLAP's stream callbacks, which find their object through
 * ctx.
 */
#include "ClapStreams.h"

#include <algorithm>
#include <cstring>

namespace claphost {

OutputStream::OutputStream(std::uint64_t failAfter) : stream_{this, write}, failAfter_(failAfter) {}

std::int64_t OutputStream::write(const clap_ostream_t* stream, const void* buffer, std::uint64_t size) {
    auto* self = static_cast<OutputStream*>(stream->ctx);
    // A write that would pass the limit stores nothing: with failAfter 10 and 8 bytes held, 4 more
    // give -1, while 2 still fit.
    if (buffer == nullptr || self->bytes_.size() + size > self->failAfter_) return -1;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    self->bytes_.insert(self->bytes_.end(), bytes, bytes + size);
    return static_cast<std::int64_t>(size);
}

InputStream::InputStream(std::vector<std::uint8_t> bytes, std::uint64_t chunk, std::uint64_t failAfter)
    : stream_{this, read}, bytes_(std::move(bytes)), chunk_(std::max<std::uint64_t>(chunk, 1)), failAfter_(failAfter) {}

std::int64_t InputStream::read(const clap_istream_t* stream, void* buffer, std::uint64_t size) {
    auto* self = static_cast<InputStream*>(stream->ctx);
    if (buffer == nullptr || self->position_ >= self->failAfter_) return -1;
    const std::uint64_t left = self->bytes_.size() - self->position_;
    // Ten bytes with chunk 4 read as 4, 4, 2 and then 0, the end of the stream. The constructor
    // raises chunk 0 to 1, because a read of 0 would look like that end. With failAfter 6 the
    // reads give 4, 2 and then -1.
    const std::uint64_t n = std::min({size, left, self->chunk_, self->failAfter_ - self->position_});
    if (n > 0) std::memcpy(buffer, self->bytes_.data() + self->position_, n);
    self->position_ += n;
    return static_cast<std::int64_t>(n);
}

}  // namespace claphost
