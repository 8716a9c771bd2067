// The state as the host keeps it in its session: the shared record (format/StateRecord.h),
// the same bytes every format but VST 2 saves. A load reads the whole stream first and applies
// nothing unless the record is whole and valid.
#include <cstdint>

#include "ClapPlugin.h"
#include "Extensions.h"

namespace kravnikclap {

namespace {

// Writes all of `bytes`, the host's stream taking them in as many pieces as it likes.
bool writeAll(const clap_ostream_t* stream, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        const std::int64_t n = stream->write(stream, bytes, size);
        if (n <= 0 || static_cast<std::uint64_t>(n) > size) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads to the stream's end, into at most `capacity` bytes; -1 for a read error or a stream
// longer than that.
std::int64_t readAll(const clap_istream_t* stream, std::uint8_t* bytes, std::size_t capacity) {
    std::size_t got = 0;
    for (;;) {
        const std::int64_t n = stream->read(stream, bytes + got, capacity - got);
        if (n == 0) return static_cast<std::int64_t>(got);
        if (n < 0 || static_cast<std::uint64_t>(n) > capacity - got) return -1;
        got += static_cast<std::size_t>(n);
        if (got == capacity) return -1;
    }
}

// [main-thread]
bool save(const clap_plugin_t* plugin, const clap_ostream_t* stream) {
    ClapPlugin& self = ClapPlugin::of(plugin);
    if (stream == nullptr || stream->write == nullptr || !self.onMainThread()) return false;
    std::uint8_t bytes[kStateSize];
    serialiseState(self.effect().saveState(), bytes);
    return writeAll(stream, bytes, sizeof bytes);
}

// [main-thread]
bool load(const clap_plugin_t* plugin, const clap_istream_t* stream) {
    ClapPlugin& self = ClapPlugin::of(plugin);
    if (stream == nullptr || stream->read == nullptr || !self.onMainThread()) return false;
    // One byte of room beyond the record tells a long stream from a whole one.
    std::uint8_t bytes[kStateSize + 1];
    const std::int64_t size = readAll(stream, bytes, sizeof bytes);
    StateRecord record;
    if (size < 0 || !deserialiseState(bytes, static_cast<std::size_t>(size), record)) return false;
    if (!self.effect().loadState(record)) return false;
    self.markForPanel((std::uint32_t{1} << kNumParams) - 1);
    const clap_host_params_t* params = self.hostParams();
    if (params != nullptr && params->rescan != nullptr) params->rescan(&self.host(), CLAP_PARAM_RESCAN_VALUES);
    return true;
}

}  // namespace

const clap_plugin_state_t stateExtension = {save, load};

}  // namespace kravnikclap
