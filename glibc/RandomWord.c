// arc4random (glibc 2.36), which the static C++ runtime's std::random_device calls, from the
// getrandom system call that every glibc since 2.25 wraps.
#include <errno.h>
#include <stdint.h>
#include <sys/random.h>

uint32_t __wrap_arc4random(void) {
    uint32_t word = 0;
    unsigned char* next = (unsigned char*)&word;
    size_t left = sizeof word;
    while (left > 0) {
        ssize_t got = getrandom(next, left, 0);
        if (got < 0 && errno == EINTR) continue;
        // Without a kernel source of randomness there is nothing better to give.
        if (got <= 0) return word;
        next += got;
        left -= (size_t)got;
    }
    return word;
}
