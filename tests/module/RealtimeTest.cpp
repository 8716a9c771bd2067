// The audio path allocates nothing: this executable replaces the allocator of the whole process
// (malloc and its relatives, every operator new and delete) with counting wrappers around the C
// library's own, armed only on the calling thread and only around the calls under test. Kept
// in an executable of its own so that no other test runs under the replacement.
#include "ModuleHost.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KRAVNIK_OWN_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KRAVNIK_OWN_ALLOCATOR 0
#endif
#endif
#ifndef KRAVNIK_OWN_ALLOCATOR
#define KRAVNIK_OWN_ALLOCATOR 1
#endif

namespace {

struct AllocationCounter {
    bool armed = false;
    long allocations = 0;
    long releases = 0;
};
thread_local AllocationCounter counter;

inline void countAllocation() {
    if (counter.armed) ++counter.allocations;
}
inline void countRelease(void* p) {
    if (counter.armed && p != nullptr) ++counter.releases;
}

}  // namespace

#if KRAVNIK_OWN_ALLOCATOR

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

#define KRAVNIK_EXPORT __attribute__((visibility("default")))

KRAVNIK_EXPORT void* malloc(std::size_t size) {
    countAllocation();
    return __libc_malloc(size);
}
KRAVNIK_EXPORT void* calloc(std::size_t n, std::size_t size) {
    countAllocation();
    return __libc_calloc(n, size);
}
KRAVNIK_EXPORT void* realloc(void* p, std::size_t size) {
    countAllocation();
    return __libc_realloc(p, size);
}
KRAVNIK_EXPORT void free(void* p) {
    countRelease(p);
    __libc_free(p);
}
KRAVNIK_EXPORT void* memalign(std::size_t alignment, std::size_t size) {
    countAllocation();
    return __libc_memalign(alignment, size);
}
KRAVNIK_EXPORT void* aligned_alloc(std::size_t alignment, std::size_t size) {
    countAllocation();
    return __libc_memalign(alignment, size);
}
KRAVNIK_EXPORT int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    countAllocation();
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}  // extern "C"

namespace {

void* allocate(std::size_t size) {
    void* p = malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    const auto a = static_cast<std::size_t>(alignment);
    countAllocation();
    void* p = __libc_memalign(a < sizeof(void*) ? sizeof(void*) : a, size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

KRAVNIK_EXPORT void* operator new(std::size_t size) { return allocate(size); }
KRAVNIK_EXPORT void* operator new[](std::size_t size) { return allocate(size); }
KRAVNIK_EXPORT void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
KRAVNIK_EXPORT void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
KRAVNIK_EXPORT void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
KRAVNIK_EXPORT void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
KRAVNIK_EXPORT void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return allocateAligned(size, a);
    } catch (...) {
        return nullptr;
    }
}
KRAVNIK_EXPORT void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t& t) noexcept {
    return operator new(size, a, t);
}
KRAVNIK_EXPORT void operator delete(void* p) noexcept { free(p); }
KRAVNIK_EXPORT void operator delete[](void* p) noexcept { free(p); }
KRAVNIK_EXPORT void operator delete(void* p, std::size_t) noexcept { free(p); }
KRAVNIK_EXPORT void operator delete[](void* p, std::size_t) noexcept { free(p); }
KRAVNIK_EXPORT void operator delete(void* p, const std::nothrow_t&) noexcept { free(p); }
KRAVNIK_EXPORT void operator delete[](void* p, const std::nothrow_t&) noexcept { free(p); }
KRAVNIK_EXPORT void operator delete(void* p, std::align_val_t) noexcept { free(p); }
KRAVNIK_EXPORT void operator delete[](void* p, std::align_val_t) noexcept { free(p); }
KRAVNIK_EXPORT void operator delete(void* p, std::size_t, std::align_val_t) noexcept { free(p); }
KRAVNIK_EXPORT void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { free(p); }
KRAVNIK_EXPORT void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { free(p); }
KRAVNIK_EXPORT void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { free(p); }

#endif  // KRAVNIK_OWN_ALLOCATOR

using namespace moduletest;

namespace {

struct Counted {
    long allocations;
    long releases;
};

template <typename Body>
Counted counting(Body&& body) {
    counter = {true, 0, 0};
    body();
    const Counted result{counter.allocations, counter.releases};
    counter.armed = false;
    return result;
}

class Realtime : public testing::Test {
protected:
    void SetUp() override {
        if (!KRAVNIK_OWN_ALLOCATOR) GTEST_SKIP() << "the sanitizer owns the allocator in this build";
    }
};

}  // namespace

// The counter sees what the module allocates: building an effect allocates, closing it frees.
TEST_F(Realtime, TheCounterSeesTheModulesAllocations) {
    testhost::Host host;
    vst::AEffect* effect = nullptr;
    const Counted built = counting([&] {
        testhost::Host::ConstructionScope scope(host);
        effect = module().entry()(&testhost::Host::callback);
    });
    ASSERT_NE(effect, nullptr);
    effect->user = &host;
    const Counted closed = counting([&] { effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f); });
    EXPECT_GT(built.allocations, 0);
    EXPECT_GT(closed.releases, 0);
    const Counted own = counting([] { delete new std::string(100, 'x'); });
    EXPECT_GE(own.allocations, 1);
    EXPECT_GE(own.releases, 1);
}

TEST_F(Realtime, TheAudioPathAllocatesNothing) {
    vst::VstTimeInfo moving{};
    moving.sampleRate = kRate;
    moving.tempo = 128.0;
    moving.flags = vst::kVstPpqPosValid | vst::kVstTempoValid;
    std::vector<testhost::MidiMessage> midi;
    for (int i = 0; i < 64; ++i) {
        midi.push_back({i * 16, 0xB0, static_cast<std::uint8_t>(68 + i % 30), static_cast<std::uint8_t>(i * 2)});
        midi.push_back({i * 16, 0x90, 60, 100});
    }
    const std::vector<float> values = {0.0f, 0.3f, 0.5f, 0.51f, 0.77f, 1.0f, 1.5f, -0.5f, 1e30f, NAN};
    const std::span<const float> valueSpan(values);
    const std::span<const testhost::MidiMessage> midiSpan(midi);

    struct Step {
        const char* what;
        void (*run)(Plugin&, Stereo&, Stereo&, std::span<const testhost::MidiMessage>, std::span<const float>);
    };
    const Step steps[] = {
        {"processReplacing",
         [](Plugin& p, Stereo& in, Stereo& out, auto, auto) {
             for (int n : {317, 707, kBlock, kBlock, 1, 0, kBlock}) p->processReplacing(in.ptrs(), out.ptrs(), n);
         }},
        {"process",
         [](Plugin& p, Stereo& in, Stereo& out, auto, auto) {
             for (int n : {317, 707, kBlock, kBlock, 1, 0, kBlock}) p->process(in.ptrs(), out.ptrs(), n);
         }},
        {"effProcessEvents and the drain",
         [](Plugin& p, Stereo& in, Stereo& out, auto midi, auto) {
             p->processEvents(midi);
             p->processReplacing(in.ptrs(), out.ptrs(), kBlock);
         }},
        {"setParameter",
         [](Plugin& p, Stereo&, Stereo&, auto, auto values) {
             for (int i = 0; i < kNumParams; ++i) {
                 for (float v : values) p->setParameter(i, v);
             }
             p->setParameter(-1, 0.5f);
             p->setParameter(30, 0.5f);
         }},
        {"setProgram",
         [](Plugin& p, Stereo&, Stereo&, auto, auto) {
             for (int program = 0; program < kNumPrograms; ++program) p->setProgram(program);
             p->setProgram(0);
         }},
    };

    for (vst::VstTimeInfo* time : {&moving, static_cast<vst::VstTimeInfo*>(nullptr)}) {
        Plugin p;
        p.host().setTimeInfo(time);
        Stereo in = testSignal(kBlock);
        Stereo out(kBlock);
        for (const Step& step : steps) step.run(p, in, out, midiSpan, valueSpan);  // warm-up
        for (const Step& step : steps) {
            for (int program : {0, 1, 2, 3, 4, 7}) {
                p->setProgram(program);
                const Counted counted = counting([&] {
                    for (int repeat = 0; repeat < 8; ++repeat) {
                        step.run(p, in, out, midiSpan, valueSpan);
                        moving.ppqPos += 0.05;
                    }
                });
                EXPECT_EQ(counted.allocations, 0) << step.what << ", program " << program
                                                  << (time ? ", with time info" : ", without time info");
                EXPECT_EQ(counted.releases, 0) << step.what << ", program " << program
                                               << (time ? ", with time info" : ", without time info");
            }
        }
        p.host().setTimeInfo(nullptr);
    }
}
