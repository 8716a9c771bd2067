// Where libsndfile's bytes go when the tool writes a file: its virtual I/O calls land here, so
// every failed write is seen, those of the final flush inside sf_close included.
#pragma once

#include <sndfile.h>

#include <string>
#include <vector>

namespace render {

// Writes straight to a descriptor that can seek. One that cannot (a FIFO, a terminal) gets the
// whole file at the end, gathered in memory first, because the encoders go back to finish their
// headers. After the first failed write nothing more is written, and the encoder is let finish.
class ByteSink {
public:
    explicit ByteSink(int fd);

    // The callbacks for sf_open_virtual; their user data is the sink.
    static SF_VIRTUAL_IO& callbacks();

    // The first failed write's text, empty while every write went through.
    std::string failure() const;
    // Writes what was gathered. Answers failure() after that.
    std::string finish();

private:
    sf_count_t length();
    sf_count_t seek(sf_count_t offset, int whence);
    sf_count_t read(void* data, sf_count_t count);
    sf_count_t write(const void* data, sf_count_t count);
    sf_count_t tell();

    int fd_;
    bool gathering_;
    std::vector<unsigned char> gathered_;
    sf_count_t position_ = 0;  // in gathered_
    int failure_ = 0;          // errno of the first failed write
};

// Writes all `count` bytes, again after interruptions. Answers the failure's text, empty on
// success.
std::string writeAll(int fd, const void* data, std::size_t count);

}  // namespace render
