/*
 * Carries an encoder's output to a descriptor and remembers the first write error. libsndfile
 * calls the static callbacks, which turn the user pointer back into the sink and forward to its
 * methods. With a seekable descriptor these act on it directly; otherwise they work on a buffer in
 * memory, which finish() writes out once the encoder has closed.
 */
#include "ByteSink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace render {

namespace {

ByteSink& sinkOf(void* user) { return *static_cast<ByteSink*>(user); }

// Answers 0 or the errno of the failure.
int writeFully(int fd, const void* data, std::size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (count > 0) {
        // A write may take only part: of 1000 bytes it may accept 600, and the next round offers
        // the remaining 400.
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        // A write of nothing that reports no error would loop for ever; call the device full.
        if (written == 0) return ENOSPC;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace

std::string writeAll(int fd, const void* data, std::size_t count) {
    const int failure = writeFully(fd, data, count);
    return failure == 0 ? std::string() : std::strerror(failure);
}

// Seeking by 0 from the current position moves nothing; it only asks whether the descriptor can
// seek.
ByteSink::ByteSink(int fd) : fd_(fd), gathering_(lseek(fd, 0, SEEK_CUR) < 0) {}

SF_VIRTUAL_IO& ByteSink::callbacks() {
    // One table serves all sinks, as the user pointer selects the sink. The lambdas may call
    // private methods because they sit inside a member function.
    static SF_VIRTUAL_IO io = {
        [](void* user) { return sinkOf(user).length(); },
        [](sf_count_t offset, int whence, void* user) { return sinkOf(user).seek(offset, whence); },
        [](void* data, sf_count_t count, void* user) { return sinkOf(user).read(data, count); },
        [](const void* data, sf_count_t count, void* user) { return sinkOf(user).write(data, count); },
        [](void* user) { return sinkOf(user).tell(); },
    };
    return io;
}

std::string ByteSink::failure() const { return failure_ == 0 ? std::string() : std::strerror(failure_); }

std::string ByteSink::finish() {
    // The buffer is not emptied here, so a second call after a success would write the bytes
    // again.
    if (failure_ == 0 && gathering_) failure_ = writeFully(fd_, gathered_.data(), gathered_.size());
    return failure();
}

sf_count_t ByteSink::length() {
    if (gathering_) return static_cast<sf_count_t>(gathered_.size());
    struct stat status {};
    return fstat(fd_, &status) == 0 ? status.st_size : -1;
}

sf_count_t ByteSink::seek(sf_count_t offset, int whence) {
    if (!gathering_) return lseek(fd_, offset, whence);
    // With 100 bytes gathered, offset -4 from SEEK_END gives 96. A position past the end is
    // allowed; a later write fills the gap with zeros.
    const sf_count_t base = whence == SEEK_CUR ? position_ : whence == SEEK_END ? length() : 0;
    if (base + offset < 0) return -1;
    position_ = base + offset;
    return position_;
}

sf_count_t ByteSink::read(void* data, sf_count_t count) {
    if (!gathering_) {
        const ssize_t got = ::read(fd_, data, static_cast<std::size_t>(count));
        return got < 0 ? 0 : got;
    }
    // Zero rather than negative when a seek has left the position past the end.
    const sf_count_t available = std::max<sf_count_t>(0, length() - position_);
    const sf_count_t taken = std::min(count, available);
    std::memcpy(data, gathered_.data() + position_, static_cast<std::size_t>(taken));
    position_ += taken;
    return taken;
}

// Every write is answered as whole: the caller learns of a failure from failure() and
// finish(), and libsndfile's own failure paths are never taken (its Vorbis encoder's leaks).
sf_count_t ByteSink::write(const void* data, sf_count_t count) {
    if (failure_ != 0 || count <= 0) return count;
    if (!gathering_) {
        failure_ = writeFully(fd_, data, static_cast<std::size_t>(count));
        return count;
    }
    const auto end = static_cast<std::size_t>(position_ + count);
    // Grows only when the write passes the end: 4 bytes at position 4 of a 100-byte buffer
    // overwrite a header field and leave the size alone.
    if (end > gathered_.size()) gathered_.resize(end);
    std::memcpy(gathered_.data() + position_, data, static_cast<std::size_t>(count));
    position_ += count;
    return count;
}

sf_count_t ByteSink::tell() { return gathering_ ? position_ : lseek(fd_, 0, SEEK_CUR); }

}  // namespace render
