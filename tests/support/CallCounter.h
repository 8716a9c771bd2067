// Counting replacements for the process's allocator (malloc and its relatives, every operator
// new and delete) and for pthread_mutex_lock, linked into a test executable of its own. They
// count only what the watched thread does; the module's calls bind to them as well.
#pragma once

#include <thread>

namespace callcount {

struct Counts {
    long allocations = 0;
    long releases = 0;
    long locks = 0;
};

// False in sanitizer builds: the sanitizer owns the allocator and the locks there.
bool interposed();

// Watches the calling thread while it lives; `counts` gives what it did so far.
class Watch {
public:
    Watch();
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    Counts counts() const;
};

// Runs `work` on a thread of its own, as a host's audio thread, watched from start to end.
template <typename Work>
Counts countOnThread(Work work) {
    Counts counts;
    std::thread([&] {
        Watch watch;
        work();
        counts = watch.counts();
    }).join();
    return counts;
}

}  // namespace callcount
