// Where OUTPUT's bytes go: the file its chain of symbolic links ends at, and what is there now.
#pragma once

#include <sys/stat.h>

#include <string>

namespace render {

struct OutputTarget {
    // OUTPUT itself for a device or FIFO (opening it follows the links), else OUTPUT with
    // every link followed; it may not exist yet.
    std::string path;
    bool exists = false;
    // A device, FIFO or socket is written straight, not replaced.
    bool writtenInPlace = false;
    struct stat existing {};  // mode and owner, when it exists
    std::string error;        // empty when the target is known
};

OutputTarget findOutputTarget(const std::string& output);

}  // namespace render
