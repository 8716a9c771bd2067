// The replacements the shipped Linux binaries take for newer glibc functions answer as glibc's
// own do, which this build's glibc still has to compare with.
#include <dlfcn.h>
#include <pthread.h>

#include <cstdint>
#include <set>

#include <gtest/gtest.h>

extern "C" {
// These carry the __wrap_ prefix that the GNU linker's --wrap option uses, so a test can call a
// replacement beside glibc's own function. C linkage does not encode the types, so the linker will
// not notice a declaration that disagrees with its definition.
int __wrap__dl_find_object(void* address, dl_find_object* result);
std::uint32_t __wrap_arc4random();
int __wrap_pthread_once(pthread_once_t* once, void (*initialise)());
int __wrap___pthread_key_create(pthread_key_t* key, void (*destroy)(void*));
extern char __wrap___libc_single_threaded;
}

namespace {

int onceCalls = 0;
void countOnce() { ++onceCalls; }
// Gives the lookup an address in the program's data, and the thread key a pointer to store.
int localObject = 0;

struct FrameLookupCase {
    const char* where;
    void* address;
};

TEST(GlibcReplacementTest, FrameLookupFindsTheObjectsAndUnwindTablesGlibcFinds) {
    const FrameLookupCase cases[] = {
        {"this program's code", reinterpret_cast<void*>(&countOnce)},
        {"this program's data", &localObject},
        {"the C library's code", dlsym(RTLD_DEFAULT, "pthread_self")},
        {"the C++ runtime's code", dlsym(RTLD_DEFAULT, "_ZSt9terminatev")},
    };
    // dlsym returns null for a name it cannot find, so each address is checked before either
    // lookup uses it. The last name is the mangled std::terminate().
    for (const FrameLookupCase& c : cases) {
        ASSERT_NE(c.address, nullptr) << c.where;
        dl_find_object expected{}, found{};
        ASSERT_EQ(_dl_find_object(c.address, &expected), 0) << c.where;
        ASSERT_EQ(__wrap__dl_find_object(c.address, &found), 0) << c.where;
        EXPECT_EQ(found.dlfo_eh_frame, expected.dlfo_eh_frame) << c.where;
        // Two null tables would compare equal above, so a table must also be present.
        EXPECT_NE(found.dlfo_eh_frame, nullptr) << c.where;
        EXPECT_EQ(found.dlfo_map_start, expected.dlfo_map_start) << c.where;
        EXPECT_EQ(found.dlfo_map_end, expected.dlfo_map_end) << c.where;
    }
}

// Address 16 lies in the lowest page, which Linux normally keeps unmapped.
TEST(GlibcReplacementTest, FrameLookupAnswersNoObjectForAnUnmappedAddress) {
    dl_find_object found{};
    EXPECT_EQ(__wrap__dl_find_object(reinterpret_cast<void*>(std::uintptr_t{16}), &found), -1);
}

TEST(GlibcReplacementTest, RandomWordsDiffer) {
    std::set<std::uint32_t> words;
    for (int i = 0; i < 64; ++i) words.insert(__wrap_arc4random());
    // 64 words of 32 random bits all but never repeat.
    EXPECT_GE(words.size(), 63u);
}

TEST(GlibcReplacementTest, PinnedThreadFunctionsWork) {
    pthread_once_t once = PTHREAD_ONCE_INIT;
    EXPECT_EQ(__wrap_pthread_once(&once, countOnce), 0);
    // The second call must also report success, but without running the function again.
    EXPECT_EQ(__wrap_pthread_once(&once, countOnce), 0);
    EXPECT_EQ(onceCalls, 1);

    pthread_key_t key{};
    ASSERT_EQ(__wrap___pthread_key_create(&key, nullptr), 0);
    // The key comes from the replacement but is used through the ordinary pthread calls, so it has
    // to be a real key.
    EXPECT_EQ(pthread_setspecific(key, &localObject), 0);
    EXPECT_EQ(pthread_getspecific(key), &localObject);
    pthread_key_delete(key);
}

// libstdc++ may skip atomic reference counting while this flag is non-zero; zero keeps the atomic
// operations.
TEST(GlibcReplacementTest, TheRuntimeAlwaysTakesItsThreadSafePath) {
    EXPECT_EQ(__wrap___libc_single_threaded, 0);
}

}  // namespace
