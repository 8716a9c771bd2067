// Resident memory that each further instance adds, for the VST 2 module and the LV2 bundle,
// each loaded as a host loads it: a first instance is made and played, so that the code and
// the tables every instance shares are in memory; then kInstances more are made, and the
// growth of the process's resident set divided among them is the figure. "created" counts the
// instances just made and set up; "played" runs every factory program (LV2: the default one)
// through each of them first, so that whatever audio touches is counted too.
//
// The host's side is kept out of the figure as far as it can be: every instance shares one
// callback, one set of audio and control buffers, one URID map and one empty event sequence.
//   memory_bench [--module=PATH] [--bundle=PATH] [Google Benchmark options]
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "NoiseSignal.h"
#include "PathArguments.h"
#include "VstInterface.h"

#if defined(KRAVNIK_LV2_BUNDLE)
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include "PortLayout.h"
#endif

namespace {

constexpr int kInstances = 64;
constexpr int kBlock = 512;
constexpr int kBlocksPerProgram = 8;
constexpr int kFactoryPrograms = 5;
constexpr float kRate = 44100.0f;

const char* modulePath = KRAVNIK_MODULE_PATH;
#if defined(KRAVNIK_LV2_BUNDLE)
const char* bundlePath = KRAVNIK_LV2_BUNDLE;
#endif

double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Every instance stays until the program ends: memory one measurement freed would be reused by
// the next and not counted.
std::vector<vst::AEffect*> vstInstances;

// A first instance, then kInstances more, each kept in `kept`; the growth between them is the
// figure.
template <typename Factory, typename Handle>
void measureFurther(benchmark::State& state, Factory& factory, std::vector<Handle>& kept) {
    const bool play = state.range(0) != 0;
    if (!factory.loaded()) {
        state.SkipWithError("the plug-in did not load");
        return;
    }
    // Every instance plays through the same buffers: one block of noise in, anything out.
    NoiseSignal audio(kBlock);
    for (auto _ : state) {
        kept.reserve(kept.size() + kInstances + 1);
        kept.push_back(factory.create(true, audio));
        const double before = residentBytes();
        for (int i = 0; i < kInstances; ++i) kept.push_back(factory.create(play, audio));
        const double after = residentBytes();
        state.counters["kB_per_instance"] = (after - before) / kInstances / 1024.0;
    }
}

// --- VST 2 --------------------------------------------------------------------------------

vst::VstIntPtr quietHost(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32, vst::VstIntPtr, void*,
                         float) {
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

class VstModule {
public:
    VstModule() : handle(dlopen(modulePath, RTLD_NOW | RTLD_LOCAL)) {
        if (handle != nullptr) entry = reinterpret_cast<Entry>(dlsym(handle, "VSTPluginMain"));
    }
    ~VstModule() {
        if (handle != nullptr) dlclose(handle);
    }
    VstModule(const VstModule&) = delete;
    VstModule& operator=(const VstModule&) = delete;

    bool loaded() const { return entry != nullptr; }
    vst::AEffect* create(bool play, NoiseSignal& audio) const {
        vst::AEffect* effect = entry(quietHost);
        if (effect == nullptr) return nullptr;
        effect->dispatcher(effect, vst::effOpen, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, vst::effSetSampleRate, 0, 0, nullptr, kRate);
        effect->dispatcher(effect, vst::effSetBlockSize, 0, kBlock, nullptr, 0.0f);
        effect->dispatcher(effect, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
        if (!play) return effect;
        for (int program = 0; program < kFactoryPrograms; ++program) {
            effect->dispatcher(effect, vst::effSetProgram, 0, program, nullptr, 0.0f);
            for (int b = 0; b < kBlocksPerProgram; ++b) {
                effect->processReplacing(effect, audio.inputs, audio.outputs, kBlock);
            }
        }
        return effect;
    }
    static void destroy(vst::AEffect* effect) {
        effect->dispatcher(effect, vst::effMainsChanged, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
    }

private:
    using Entry = vst::AEffect* (*)(vst::audioMasterCallback);
    void* handle;
    Entry entry = nullptr;
};

VstModule& vstModule() {
    static VstModule module;
    return module;
}

void vst2Run(benchmark::State& state) { measureFurther(state, vstModule(), vstInstances); }

// --- LV2 ----------------------------------------------------------------------------------

#if defined(KRAVNIK_LV2_BUNDLE)
// URIDs in order of first request; every instance shares this one map.
class UridMap {
public:
    UridMap() {
        feature.handle = this;
        feature.map = [](LV2_URID_Map_Handle handle, const char* uri) {
            return static_cast<UridMap*>(handle)->map(uri);
        };
    }
    LV2_URID map(const char* uri) {
        for (std::size_t i = 0; i < uris.size(); ++i) {
            if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
        }
        uris.emplace_back(uri);
        return static_cast<LV2_URID>(uris.size());
    }
    LV2_URID_Map feature{};

private:
    std::vector<std::string> uris;
};

class Lv2Bundle {
public:
    Lv2Bundle() : world(lilv_world_new()) {
        const std::string folder = std::string(bundlePath) + "/";
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, folder.c_str());
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        LilvNode* uri = lilv_new_uri(world, lv2uri::kPlugin);
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        if (plugin == nullptr) return;
        for (std::uint32_t p = 0; p < lv2port::kNumPorts; ++p) {
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
            LilvNode* value = nullptr;
            lilv_port_get_range(plugin, port, &value, nullptr, nullptr);
            controls[p] = value != nullptr ? lilv_node_as_float(value) : 0.0f;
            lilv_node_free(value);
        }
        mapFeature = {LV2_URID__map, &urids.feature};
        sequence.atom = {sizeof(LV2_Atom_Sequence_Body), urids.map(LV2_ATOM__Sequence)};
        sequence.body.unit = urids.map(LV2_ATOM__frameTime);
    }
    ~Lv2Bundle() { lilv_world_free(world); }
    Lv2Bundle(const Lv2Bundle&) = delete;
    Lv2Bundle& operator=(const Lv2Bundle&) = delete;

    bool loaded() const { return plugin != nullptr; }
    LilvInstance* create(bool play, NoiseSignal& audio) {
        const LV2_Feature* features[] = {&mapFeature, nullptr};
        LilvInstance* instance = lilv_plugin_instantiate(plugin, kRate, features);
        if (instance == nullptr) return nullptr;
        for (std::uint32_t p = 0; p < lv2port::kNumPorts; ++p) {
            void* data = &controls[p];
            if (p == lv2port::kInputLeft || p == lv2port::kInputRight) {
                data = audio.inputs[p - lv2port::kInputLeft];
            } else if (p == lv2port::kOutputLeft || p == lv2port::kOutputRight) {
                data = audio.outputs[p - lv2port::kOutputLeft];
            } else if (p == lv2port::kControl) {
                data = &sequence;
            }
            lilv_instance_connect_port(instance, p, data);
        }
        lilv_instance_activate(instance);
        if (!play) return instance;
        for (int b = 0; b < kFactoryPrograms * kBlocksPerProgram; ++b) {
            lilv_instance_run(instance, kBlock);
        }
        return instance;
    }
    static void destroy(LilvInstance* instance) {
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }

private:
    LilvWorld* world;
    const LilvPlugin* plugin = nullptr;
    UridMap urids;
    LV2_Feature mapFeature{};
    float controls[lv2port::kNumPorts] = {};
    LV2_Atom_Sequence sequence{};
};

std::vector<LilvInstance*> lv2Instances;

Lv2Bundle& lv2Bundle() {
    static Lv2Bundle bundle;
    return bundle;
}

void lv2Run(benchmark::State& state) { measureFurther(state, lv2Bundle(), lv2Instances); }
#endif

}  // namespace

int main(int argc, char** argv) {
#if defined(KRAVNIK_LV2_BUNDLE)
    takePathArguments(argc, argv, {{"--module=", &modulePath}, {"--bundle=", &bundlePath}});
#else
    takePathArguments(argc, argv, {{"--module=", &modulePath}});
#endif
    benchmark::Initialize(&argc, argv);
    // One measurement each: the figure is a size, not a time.
    benchmark::RegisterBenchmark("Vst2Instances", vst2Run)
        ->ArgName("played")->Arg(0)->Arg(1)->Iterations(1);
#if defined(KRAVNIK_LV2_BUNDLE)
    benchmark::RegisterBenchmark("Lv2Instances", lv2Run)
        ->ArgName("played")->Arg(0)->Arg(1)->Iterations(1);
#endif
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (vst::AEffect* effect : vstInstances) {
        if (effect != nullptr) VstModule::destroy(effect);
    }
#if defined(KRAVNIK_LV2_BUNDLE)
    for (LilvInstance* instance : lv2Instances) {
        if (instance != nullptr) Lv2Bundle::destroy(instance);
    }
#endif
    return 0;
}
