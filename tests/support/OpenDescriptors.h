// How many file descriptors the process holds (Linux): a window or connection left open by a
// plug-in shows as one more.
#pragma once

#include <dirent.h>

inline int openDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir) != nullptr) ++count;
        closedir(dir);
    }
    return count;
}
