/*
 * Counts the heap and mutex calls of a watched thread by standing in for the C allocation
 * functions, operator new and delete, and pthread_mutex_lock. The replacements note the call and
 * forward it to the real implementation. A Watch zeroes the counters and raises a thread-local
 * flag; calls from threads without the flag pass through uncounted. The counters are shared by the
 * whole process, so only one Watch may live at a time. In sanitizer builds the replacements are
 * left out and the counters stay at zero.
 */
#include "CallCounter.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KRAVNIK_COUNTS_CALLS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KRAVNIK_COUNTS_CALLS 0
#endif
#endif
#ifndef KRAVNIK_COUNTS_CALLS
#define KRAVNIK_COUNTS_CALLS 1
#endif

namespace {

// Constant initialisation matters for the flag and the counters: malloc can run before main, when
// no dynamic initialiser has run yet.
thread_local bool watched = false;
std::atomic<long> allocations{0};
std::atomic<long> releases{0};
std::atomic<long> locks{0};

[[maybe_unused]] void noteAllocation() {
    if (watched) allocations.fetch_add(1, std::memory_order_relaxed);
}
// Freeing null releases nothing, so it is not counted.
[[maybe_unused]] void noteRelease(void* p) {
    if (watched && p != nullptr) releases.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

namespace callcount {

bool interposed() { return KRAVNIK_COUNTS_CALLS != 0; }

// The flag goes up last, so counting starts from zeroed counters.
Watch::Watch() {
    allocations.store(0);
    releases.store(0);
    locks.store(0);
    watched = true;
}

Watch::~Watch() { watched = false; }

Counts Watch::counts() const { return {allocations.load(), releases.load(), locks.load()}; }

}  // namespace callcount

#if KRAVNIK_COUNTS_CALLS

extern "C" {
// glibc's own entry points. Looking the allocator up with dlsym instead could re-enter malloc,
// because dlsym may allocate.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

// Keeps the replacements exported under hidden visibility, so calls from loaded modules can bind
// to them.
#define COUNTED __attribute__((visibility("default")))

COUNTED void* malloc(std::size_t size) {
    noteAllocation();
    return __libc_malloc(size);
}
COUNTED void* calloc(std::size_t n, std::size_t size) {
    noteAllocation();
    return __libc_calloc(n, size);
}
// Counts as one allocation whatever the sizes, and never as a release: malloc, realloc, free gives
// 2 allocations and 1 release.
COUNTED void* realloc(void* p, std::size_t size) {
    noteAllocation();
    return __libc_realloc(p, size);
}
COUNTED void* memalign(std::size_t alignment, std::size_t size) {
    noteAllocation();
    return __libc_memalign(alignment, size);
}
COUNTED void* aligned_alloc(std::size_t alignment, std::size_t size) {
    noteAllocation();
    return __libc_memalign(alignment, size);
}
COUNTED int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    noteAllocation();
    // A power of two shares no bit with its predecessor: 24 & 23 is 16, so 24 is refused. The call
    // has been counted by then, and *out stays untouched on failure.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}
COUNTED void free(void* p) {
    noteRelease(p);
    __libc_free(p);
}

using MutexLock = int (*)(pthread_mutex_t*);

COUNTED int pthread_mutex_lock(pthread_mutex_t* mutex) {
    // The constant initialiser needs no static guard, which could itself take a lock. Relaxed
    // order is enough, since threads racing through the lookup store the same address.
    static std::atomic<MutexLock> real{nullptr};
    MutexLock lock = real.load(std::memory_order_relaxed);
    if (lock == nullptr) {
        lock = reinterpret_cast<MutexLock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
        real.store(lock, std::memory_order_relaxed);
    }
    if (watched) locks.fetch_add(1, std::memory_order_relaxed);
    return lock(mutex);
}
}  // extern "C"

namespace {

// Goes straight to __libc_malloc, because calling malloc above would count the allocation twice.
// Size 0 becomes 1, as operator new must return a non-null pointer even then.
void* allocate(std::size_t size) {
    noteAllocation();
    void* p = __libc_malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    noteAllocation();
    const auto a = static_cast<std::size_t>(alignment);
    // Raises small alignments to pointer size, for example 4 to 8 on a 64-bit build.
    void* p = __libc_memalign(a < sizeof(void*) ? sizeof(void*) : a, size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* allocateNoThrow(std::size_t size) noexcept {
    noteAllocation();
    return __libc_malloc(size == 0 ? 1 : size);
}
void* allocateAlignedNoThrow(std::size_t size, std::align_val_t alignment) noexcept {
    noteAllocation();
    const auto a = static_cast<std::size_t>(alignment);
    return __libc_memalign(a < sizeof(void*) ? sizeof(void*) : a, size == 0 ? 1 : size);
}
// Serves every form of delete: plain and aligned blocks both come from the __libc_ allocator, so
// the size and alignment arguments can be dropped.
void release(void* p) noexcept {
    noteRelease(p);
    __libc_free(p);
}

}  // namespace

COUNTED void* operator new(std::size_t size) { return allocate(size); }
COUNTED void* operator new[](std::size_t size) { return allocate(size); }
COUNTED void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateNoThrow(size); }
COUNTED void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateNoThrow(size); }
COUNTED void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
COUNTED void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
COUNTED void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAlignedNoThrow(size, a);
}
COUNTED void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAlignedNoThrow(size, a);
}
COUNTED void operator delete(void* p) noexcept { release(p); }
COUNTED void operator delete[](void* p) noexcept { release(p); }
COUNTED void operator delete(void* p, std::size_t) noexcept { release(p); }
COUNTED void operator delete[](void* p, std::size_t) noexcept { release(p); }
COUNTED void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
COUNTED void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
COUNTED void operator delete(void* p, std::align_val_t) noexcept { release(p); }
COUNTED void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
COUNTED void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
COUNTED void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
COUNTED void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
COUNTED void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }

#endif  // KRAVNIK_COUNTS_CALLS
