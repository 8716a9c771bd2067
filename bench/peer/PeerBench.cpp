// Cost per stereo frame of the plain decimate-and-crush setting (filter off, drive 0,
// oscillator depths 0, fully wet, about 4 kHz and 8 bits) beside swh-lv2's decimator at the
// same rate and depth, on the same noise in 512-frame blocks at 44.1 kHz, timed in turns.
// The peer is mono: one instance per channel makes its stereo frame. "ratio" is this
// effect's cost over the peer's.
#include <lilv/lilv.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "CrushEffect.h"
#include "NoiseSignal.h"
#include "TimedInTurns.h"

namespace {

constexpr const char* kPeerUri = "http://plugin.org.uk/swh-plugins/decimator";
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
constexpr float kHoldRateHz = 4116.0f;  // 0.35^3 x 96000, the effect's setting below
constexpr float kBits = 8.0f;

// The peer, one instance per channel, with its controls at the effect's rate and depth.
class Peer {
public:
    static std::unique_ptr<Peer> load() {
        auto peer = std::unique_ptr<Peer>(new Peer);
        return peer->instantiate() ? std::move(peer) : nullptr;
    }
    ~Peer() {
        for (LilvInstance* instance : instances) {
            if (instance == nullptr) continue;
            lilv_instance_deactivate(instance);
            lilv_instance_free(instance);
        }
        lilv_world_free(world);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    void connect(NoiseSignal& signal) {
        for (int c = 0; c < 2; ++c) {
            lilv_instance_connect_port(instances[c], ports.input, signal.inputs[c]);
            lilv_instance_connect_port(instances[c], ports.output, signal.outputs[c]);
        }
    }
    void run(int frames) {
        lilv_instance_run(instances[0], frames);
        lilv_instance_run(instances[1], frames);
    }

private:
    struct Ports {
        std::uint32_t bits, rate, input, output;
    };

    Peer() : world(lilv_world_new()) {}

    bool instantiate() {
        lilv_world_load_all(world);
        LilvNode* uri = lilv_new_uri(world, kPeerUri);
        const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        if (plugin == nullptr || !findPorts(plugin)) return false;
        for (LilvInstance*& instance : instances) {
            instance = lilv_plugin_instantiate(plugin, kRate, nullptr);
            if (instance == nullptr) return false;
            lilv_instance_connect_port(instance, ports.bits, &bits);
            lilv_instance_connect_port(instance, ports.rate, &holdRate);
            lilv_instance_activate(instance);
        }
        return true;
    }

    bool findPorts(const LilvPlugin* plugin) {
        auto index = [&](const char* symbol, std::uint32_t& out) {
            LilvNode* name = lilv_new_string(world, symbol);
            const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, name);
            lilv_node_free(name);
            if (port != nullptr) out = lilv_port_get_index(plugin, port);
            return port != nullptr;
        };
        return index("bits", ports.bits) && index("fs", ports.rate) &&
               index("input", ports.input) && index("output", ports.output);
    }

    LilvWorld* world;
    LilvInstance* instances[2] = {nullptr, nullptr};
    Ports ports{};
    float bits = kBits;
    float holdRate = kHoldRateHz;
};

vst::VstIntPtr silentHost(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32, vst::VstIntPtr,
                          void*, float) {
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

std::unique_ptr<CrushEffect> decimateAndCrush() {
    auto effect = std::make_unique<CrushEffect>(silentHost);
    effect->setSampleRate(static_cast<float>(kRate));
    effect->setProgram(5);  // Init: filter off, drive 0, depths 0, fully wet
    effect->setParameter(kSampleRate, 0.35f);
    effect->setParameter(kBitDepth, 0.3333f);
    return effect;
}

// A block count per turn that takes some microseconds, so reading the clock costs little.
constexpr int kBlocksPerTurn = 8;

void decimateAndCrushAgainstPeer(benchmark::State& state, Peer* peer) {
    NoiseSignal effectSignal(kBlock);
    NoiseSignal peerSignal(kBlock);
    auto effect = decimateAndCrush();
    peer->connect(peerSignal);
    auto runEffect = [&] {
        for (int b = 0; b < kBlocksPerTurn; ++b) {
            effect->processReplacing(effectSignal.inputs, effectSignal.outputs, kBlock);
            benchmark::DoNotOptimize(effectSignal.out[0].data());
            benchmark::ClobberMemory();
        }
    };
    auto runPeer = [&] {
        for (int b = 0; b < kBlocksPerTurn; ++b) {
            peer->run(kBlock);
            benchmark::DoNotOptimize(peerSignal.out[0].data());
            benchmark::ClobberMemory();
        }
    };
    for (int warm = 0; warm < 50; ++warm) {
        runEffect();
        runPeer();
    }
    constexpr double frames = kBlock * kBlocksPerTurn;
    timeInTurns(state, {"effect", frames}, runEffect, {"peer", frames}, runPeer);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::unique_ptr<Peer> peer = Peer::load();
    if (peer == nullptr) {
        std::printf("swh-lv2's decimator (%s) is not installed: nothing to compare with\n",
                    kPeerUri);
        return 0;
    }
    benchmark::RegisterBenchmark("DecimateAndCrushAgainstPeer/512", decimateAndCrushAgainstPeer,
                                 peer.get());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
