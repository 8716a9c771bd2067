// Byte streams for the state extension, kept in memory. A host may hand the bytes over in
// pieces of any size, so the input stream gives at most `chunk` bytes per read, and either
// stream can be told to fail after some bytes, as a full disk or a broken file would.
#pragma once

#include <clap/stream.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace claphost {

class OutputStream {
public:
    explicit OutputStream(std::uint64_t failAfter = std::numeric_limits<std::uint64_t>::max());
    const clap_ostream_t* stream() const { return &stream_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    static std::int64_t write(const clap_ostream_t* stream, const void* buffer, std::uint64_t size);

    clap_ostream_t stream_;
    std::vector<std::uint8_t> bytes_;
    std::uint64_t failAfter_;
};

class InputStream {
public:
    explicit InputStream(std::vector<std::uint8_t> bytes, std::uint64_t chunk = std::numeric_limits<std::uint64_t>::max(),
                         std::uint64_t failAfter = std::numeric_limits<std::uint64_t>::max());
    const clap_istream_t* stream() const { return &stream_; }

private:
    static std::int64_t read(const clap_istream_t* stream, void* buffer, std::uint64_t size);

    clap_istream_t stream_;
    std::vector<std::uint8_t> bytes_;
    std::uint64_t chunk_;
    std::uint64_t failAfter_;
    std::uint64_t position_ = 0;
};

}  // namespace claphost
