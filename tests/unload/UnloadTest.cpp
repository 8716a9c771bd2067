// Hosts that scan or reload plug-ins in their own process load and unload a binary many
// times. Each plug-in binary (the VST 2 module, the VST 3 bundle and the CLAP plug-in, on Linux
// the LV2 DSP and UI binaries too), loaded, used and unloaded 200 times, works again on every load and leaves
// the heap as it found it, give or take a few bytes per load.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <malloc.h>
#endif

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <clap/entry.h>
#include <clap/plugin-factory.h>

#if !defined(_WIN32)
#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>
#endif

#include "Bundle.h"
#include "Host.h"
#include "Instance.h"
#include "Module.h"
#include "Plugin.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator statistics (gcc ships no header for them).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr int kWarmUp = 5;
constexpr int kCycles = 200;
// One load's worth of the runtime's exception pool is about 71 kB (19 kB in the 32-bit DLL);
// a binary that gave back everything but that would grow by 14 MB (3.8 MB) here.
#if defined(_WIN32) && defined(__i386__)
// The 32-bit tool chain's unwinder keeps some 400 bytes per load of a binary that unwinds.
constexpr long kMostGrowth = 100 * 1024;
#else
constexpr long kMostGrowth = 32 * 1024;
#endif

// Bytes the allocator has handed out and not had back.
long heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#elif defined(_WIN32)
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    long busy = 0;
    for (DWORD i = 0; i < count && i < 64; ++i) {
        PROCESS_HEAP_ENTRY entry{};
        HeapLock(heaps[i]);
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += static_cast<long>(entry.cbData);
        }
        HeapUnlock(heaps[i]);
    }
    return busy;
#else
    return static_cast<long>(mallinfo2().uordblks);
#endif
}

// A VST 2 effect built, given a block of audio and closed.
void useVstModule() {
    std::string error;
    auto module = testhost::Module::load(KRAVNIK_MODULE_PATH, error);
    ASSERT_NE(module, nullptr) << error;
    testhost::Host host;
    auto fx = testhost::Instance::create(*module, host, error);
    ASSERT_NE(fx, nullptr) << error;
    fx->open();
    fx->setSampleRate(44100.0f);
    fx->mainsChanged(true);
    std::vector<float> in(64, 0.25f), out(64, 0.0f);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out.data(), out.data()};
    fx->processReplacing(ins, outs, 64);
    EXPECT_NE(out[63], 0.0f);
}

// The VST 3 bundle loaded, an instance made and started, and all of it torn down again.
void useVst3Bundle() {
    std::string error;
    auto bundle = vst3host::Bundle::load(KRAVNIK_VST3_BUNDLE, error);
    ASSERT_NE(bundle, nullptr) << error;
    auto plugin = vst3host::Plugin::create(*bundle, error);
    ASSERT_NE(plugin, nullptr) << error;
    EXPECT_TRUE(plugin->start(44100.0, 64));
    plugin->stop();
}

// The library at `path` loaded, its entry found and checked by `use`, and unloaded.
void loadUseUnload(const std::string& path, const char* entry, const std::function<void(void*)>& use) {
#if defined(_WIN32)
    HMODULE library = LoadLibraryA(path.c_str());
    ASSERT_NE(library, nullptr) << path;
    void* symbol = reinterpret_cast<void*>(GetProcAddress(library, entry));
    ASSERT_NE(symbol, nullptr) << entry;
    use(symbol);
    ASSERT_TRUE(FreeLibrary(library));
#else
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    void* symbol = dlsym(library, entry);
    ASSERT_NE(symbol, nullptr) << entry;
    use(symbol);
    ASSERT_EQ(dlclose(library), 0) << dlerror();
#endif
}

// The entry started, its factory asked for its one plug-in, and the entry ended.
void useClapEntry(void* symbol) {
    const auto* entry = static_cast<const clap_plugin_entry_t*>(symbol);
    ASSERT_TRUE(entry->init(KRAVNIK_CLAP_PATH));
    const auto* factory = static_cast<const clap_plugin_factory_t*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    EXPECT_NE(factory, nullptr);
    if (factory != nullptr) {
        EXPECT_EQ(factory->get_plugin_count(factory), 1u);
    }
    entry->deinit();
}

#if !defined(_WIN32)
constexpr const char* kPluginUri = "https://qorv.example/plugins/kravnik-ii";
constexpr const char* kUiUri = "https://qorv.example/plugins/kravnik-ii#ui";

LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    auto& uris = *static_cast<std::vector<std::string>*>(handle);
    for (std::size_t i = 0; i < uris.size(); ++i) {
        if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
    }
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

// An instance made, run over a block and cleaned up.
void useDspDescriptor(void* entry) {
    const auto* d = reinterpret_cast<const LV2_Descriptor* (*)(std::uint32_t)>(entry)(0);
    ASSERT_NE(d, nullptr);
    ASSERT_STREQ(d->URI, kPluginUri);
    std::vector<std::string> uris;
    LV2_URID_Map map{&uris, mapUri};
    const LV2_Feature mapFeature{LV2_URID__map, &map};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    LV2_Handle instance = d->instantiate(d, 44100.0, KRAVNIK_LV2_BUNDLE, features);
    ASSERT_NE(instance, nullptr);
    std::vector<float> in(64, 0.25f), out(64, 0.0f);
    d->connect_port(instance, 30, in.data());
    d->connect_port(instance, 31, in.data());
    d->connect_port(instance, 32, out.data());
    d->connect_port(instance, 33, out.data());
    d->activate(instance);
    d->run(instance, 64);
    d->cleanup(instance);
    EXPECT_NE(out[63], 0.0f);
}

void useUiDescriptor(void* entry) {
    const auto* d = reinterpret_cast<const LV2UI_Descriptor* (*)(std::uint32_t)>(entry)(0);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->URI, kUiUri);
}

#endif

struct Binary {
    const char* name;
    std::function<void()> cycle;
};

void PrintTo(const Binary& binary, std::ostream* os) { *os << binary.name; }

class LoadCycles : public testing::TestWithParam<Binary> {};

TEST_P(LoadCycles, LeaveTheHeapAsTheyFoundIt) {
    const auto& cycle = GetParam().cycle;
    for (int i = 0; i < kWarmUp; ++i) cycle();
    const long before = heapInUse();
    for (int i = 0; i < kCycles && !HasFatalFailure(); ++i) cycle();
    const long growth = heapInUse() - before;
    EXPECT_LT(growth, kMostGrowth) << growth / kCycles << " bytes per load";
}

#if defined(_WIN32)
INSTANTIATE_TEST_SUITE_P(Binaries, LoadCycles,
                         testing::Values(Binary{"Vst2Module", [] { useVstModule(); }},
                                         Binary{"Vst3Bundle", [] { useVst3Bundle(); }},
                                         Binary{"Clap", [] { loadUseUnload(KRAVNIK_CLAP_PATH, "clap_entry", useClapEntry); }}),
                         [](const testing::TestParamInfo<Binary>& info) { return std::string(info.param.name); });
#else
const std::string kBundle = KRAVNIK_LV2_BUNDLE;

INSTANTIATE_TEST_SUITE_P(
    Binaries, LoadCycles,
    testing::Values(Binary{"Vst2Module", [] { useVstModule(); }},
                    Binary{"Vst3Bundle", [] { useVst3Bundle(); }},
                    Binary{"Lv2Dsp", [] { loadUseUnload(kBundle + "/kravnik-ii.so", "lv2_descriptor", useDspDescriptor); }},
                    Binary{"Lv2Ui", [] { loadUseUnload(kBundle + "/kravnik-ii-ui.so", "lv2ui_descriptor", useUiDescriptor); }},
                    Binary{"Clap", [] { loadUseUnload(KRAVNIK_CLAP_PATH, "clap_entry", useClapEntry); }}),
    [](const testing::TestParamInfo<Binary>& info) { return std::string(info.param.name); });
#endif

}  // namespace
