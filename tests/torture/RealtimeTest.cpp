// The audio path must neither allocate nor lock. This executable replaces malloc, free and
// their relatives, every operator new and delete, and pthread_mutex_lock for the whole process
// (the module's calls bind to these first); each counts the calls made on a thread while it is
// being watched. Sanitizer builds own the allocator, so there the tests are skipped.
#include "KravnikTestAccess.h"
#include "TortureSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <new>
#include <thread>

namespace {

thread_local bool watched = false;
std::atomic<long> allocations{0};
std::atomic<long> releases{0};
std::atomic<long> locks{0};

[[maybe_unused]] void noteAllocation() {
    if (watched) allocations.fetch_add(1, std::memory_order_relaxed);
}
[[maybe_unused]] void noteRelease() {
    if (watched) releases.fetch_add(1, std::memory_order_relaxed);
}

// Counts what the current thread does while it lives.
class Watch {
public:
    Watch() {
        allocations.store(0);
        releases.store(0);
        locks.store(0);
        watched = true;
    }
    ~Watch() { watched = false; }
};

}  // namespace

#if !KRAVNIK_TORTURE_SANITIZED

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

#define TORTURE_EXPORT __attribute__((visibility("default")))

TORTURE_EXPORT void* malloc(std::size_t size) {
    noteAllocation();
    return __libc_malloc(size);
}
TORTURE_EXPORT void* calloc(std::size_t n, std::size_t size) {
    noteAllocation();
    return __libc_calloc(n, size);
}
TORTURE_EXPORT void* realloc(void* p, std::size_t size) {
    noteAllocation();
    return __libc_realloc(p, size);
}
TORTURE_EXPORT void* memalign(std::size_t alignment, std::size_t size) {
    noteAllocation();
    return __libc_memalign(alignment, size);
}
TORTURE_EXPORT void* aligned_alloc(std::size_t alignment, std::size_t size) {
    noteAllocation();
    return __libc_memalign(alignment, size);
}
TORTURE_EXPORT int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    noteAllocation();
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}
TORTURE_EXPORT void free(void* p) {
    if (p != nullptr) noteRelease();
    __libc_free(p);
}

using MutexLock = int (*)(pthread_mutex_t*);

TORTURE_EXPORT int pthread_mutex_lock(pthread_mutex_t* mutex) {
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
void* allocate(std::size_t size) {
    noteAllocation();
    void* p = __libc_malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    noteAllocation();
    void* p = __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void release(void* p) {
    if (p != nullptr) noteRelease();
    __libc_free(p);
}
}  // namespace

TORTURE_EXPORT void* operator new(std::size_t size) { return allocate(size); }
TORTURE_EXPORT void* operator new[](std::size_t size) { return allocate(size); }
TORTURE_EXPORT void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    noteAllocation();
    return __libc_malloc(size == 0 ? 1 : size);
}
TORTURE_EXPORT void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    noteAllocation();
    return __libc_malloc(size == 0 ? 1 : size);
}
TORTURE_EXPORT void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
TORTURE_EXPORT void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
TORTURE_EXPORT void operator delete(void* p) noexcept { release(p); }
TORTURE_EXPORT void operator delete[](void* p) noexcept { release(p); }
TORTURE_EXPORT void operator delete(void* p, std::size_t) noexcept { release(p); }
TORTURE_EXPORT void operator delete[](void* p, std::size_t) noexcept { release(p); }
TORTURE_EXPORT void operator delete(void* p, std::align_val_t) noexcept { release(p); }
TORTURE_EXPORT void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
TORTURE_EXPORT void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
TORTURE_EXPORT void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }

#endif  // !KRAVNIK_TORTURE_SANITIZED

namespace torture {
namespace {

#define SKIP_UNDER_SANITIZERS()                                           \
    do {                                                                  \
        if (kSanitized) GTEST_SKIP() << "the sanitizer owns malloc and the locks here"; \
    } while (false)

struct Counted {
    long allocations, releases, locks;
};

// Runs `work` on a thread of its own, watched from start to end.
template <typename Work>
Counted onAudioThread(Work work) {
    Counted c{};
    std::thread([&] {
        {
            Watch watch;
            work();
            c = {allocations.load(), releases.load(), locks.load()};
        }
    }).join();
    return c;
}

// The interposers work, for this executable's calls and for the module's: opening the editor
// loads its bitmaps, which the module allocates.
TEST(Realtime, TheCountersSeeAllocationsAndLocks) {
    SKIP_UNDER_SANITIZERS();
    const Counted own = onAudioThread([] {
        auto* p = new std::vector<int>(100);
        delete p;
        std::mutex m;
        m.lock();
        m.unlock();
    });
    EXPECT_GE(own.allocations, 2);
    EXPECT_GE(own.releases, 2);
    EXPECT_GE(own.locks, 1);
    Plugin p;
    const Counted module = onAudioThread([&] {
        p->editOpen(nullptr);
        p->editClose();
    });
    EXPECT_GT(module.allocations, 0) << "the module's allocations do not reach the interposer";
    EXPECT_GT(module.releases, 0);
}

class RealtimeCalls : public ::testing::TestWithParam<bool> {};

// Every call the audio thread makes, with and without the editor open.
TEST_P(RealtimeCalls, AudioThreadCallsNeitherAllocateNorLock) {
    SKIP_UNDER_SANITIZERS();
    const bool editorOpen = GetParam();
    Plugin p;
    if (editorOpen) {
        ASSERT_EQ(p->editOpen(nullptr), 1);
    }
    // Storage prepared before the watch, the way a host prepares its buffers.
    Stereo in = testSignal(8192, 1);
    Stereo out(8192);
    std::vector<testhost::MidiMessage> messages;
    for (int i = 0; i < 2000; ++i) {
        messages.push_back({i % 512, static_cast<std::uint8_t>(0xB0 | (i % 16)), static_cast<std::uint8_t>(68 + i % 30),
                            static_cast<std::uint8_t>(i % 128)});
        if (i % 7 == 0) messages.push_back({i % 512, 0x90, 64, 90});
    }
    vst::VstTimeInfo time{};
    time.sampleRate = 44100.0;
    time.tempo = 140.0;
    time.flags = vst::kVstPpqPosValid | vst::kVstTempoValid;
    p.host().setTimeInfo(&time);
    // Fast free-running oscillators: lamps switch on and off and reach the editor.
    for (int a = 0; a < kNumLfos; ++a) {
        p->setParameter(lfoRate(a), 0.9f);
        p->setParameter(lfoDepth(a), 1.0f);
    }

    struct Case {
        const char* name;
        std::function<void()> call;
    };
    int step = 0;
    const std::vector<Case> cases = {
        {"processReplacing",
         [&] {
             for (const int frames : {1, 31, 64, 512, 4096, 8192, 0}) {
                 time.ppqPos += 0.1;
                 p->processReplacing(in.ptr, out.ptr, frames);
             }
         }},
        {"process",
         [&] {
             for (const int frames : {1, 31, 64, 512, 4096, 8192, 0}) p->process(in.ptr, out.ptr, frames);
         }},
        {"processEvents",
         [&] {
             const std::span<const testhost::MidiMessage> all(messages);
             for (std::size_t at = 0; at < all.size(); at += 300) {
                 p->processEvents(all.subspan(at, std::min<std::size_t>(300, all.size() - at)));
                 p->processReplacing(in.ptr, out.ptr, 256);
             }
         }},
        {"setParameter",
         [&] {
             for (int i = 0; i < 3000; ++i) {
                 p->setParameter(i % kNumParams, static_cast<float>(i % 101) / 100.0f);
                 if (i % 100 == 0) p->processReplacing(in.ptr, out.ptr, 64);
             }
             p->setParameter(-1, 0.5f);
             p->setParameter(30, 0.5f);
         }},
        {"setProgram",
         [&] {
             for (int n = -1; n <= kNumPrograms; ++n) {
                 p->setProgram(n + step);
                 p->processReplacing(in.ptr, out.ptr, 128);
             }
         }},
    };
    // Twice over: the first pass may meet first-time work, the second must be just as clean.
    for (step = 0; step < 2; ++step) {
        for (const Case& c : cases) {
            const Counted counted = onAudioThread(c.call);
            EXPECT_EQ(counted.allocations, 0) << c.name << (editorOpen ? " with the editor open" : "");
            EXPECT_EQ(counted.releases, 0) << c.name << (editorOpen ? " with the editor open" : "");
            EXPECT_EQ(counted.locks, 0) << c.name << (editorOpen ? " with the editor open" : "");
            if (editorOpen) p->editIdle();  // the UI thread draws what the calls left
        }
    }
    p.host().setTimeInfo(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Torture, RealtimeCalls, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "EditorOpen" : "EditorClosed"; });

// main without a callback, or for a host answering version 0, allocates nothing at all.
TEST(Realtime, RefusedEntryLeavesNothingAllocated) {
    SKIP_UNDER_SANITIZERS();
    testhost::Host old;
    old.setVersion(0);
    const auto entry = module().entry();
    vst::AEffect* withoutCallback = nullptr;
    vst::AEffect* forOldHost = nullptr;
    const Counted counted = onAudioThread([&] {
        withoutCallback = entry(nullptr);
        testhost::Host::ConstructionScope scope(old);
        forOldHost = entry(&testhost::Host::callback);
    });
    EXPECT_EQ(withoutCallback, nullptr);
    EXPECT_EQ(forOldHost, nullptr);
    EXPECT_EQ(counted.allocations, 0);
    EXPECT_EQ(counted.releases, 0);
    // And a created and closed effect gives back all it took.
    long taken = 0, given = 0;
    std::thread([&] {
        testhost::Host host;
        Watch watch;
        vst::AEffect* effect = nullptr;
        {
            testhost::Host::ConstructionScope scope(host);
            effect = entry(&testhost::Host::callback);
        }
        effect->user = &host;
        effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
        taken = allocations.load();
        given = releases.load();
    }).join();
    EXPECT_GT(taken, 0);
    EXPECT_EQ(taken, given) << "an effect created and closed leaves blocks behind";
}

}  // namespace
}  // namespace torture
