// Random event lists, between and during bursts of audio: counts up to 5000 and below zero,
// foreign event types, random bytes, running-status data bytes, every channel. Each list and
// each event is its own heap block of exactly its size, so a read past the list's numEvents
// pointers or past an event is an AddressSanitizer finding. Between bursts the parameters
// must follow a model of the queue: controllers 68..97 move parameters 0..29, everything else
// (notes too) takes no slot, a full queue of 1024 drops the newcomers.
#include "TortureSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <limits>

namespace torture {
namespace {

constexpr int kQueueSize = 1024;
constexpr float kPerLevel = 1.0f / 127.0f;

struct RawEvent {
    vst::VstInt32 type;
    vst::VstInt32 byteSize;
    vst::VstInt32 deltaFrames;
    std::array<std::uint8_t, 4> midi;
    bool null;  // a null entry in the list
};

// A VstEvents list allocated to the byte: the header and numEvents pointers, each event a block
// of its own record's size.
class HeapEventList {
public:
    HeapEventList(vst::VstInt32 numEvents, const std::vector<RawEvent>& raw) {
        const std::size_t pointers = numEvents > 0 ? static_cast<std::size_t>(numEvents) : 0;
        list = std::make_unique<unsigned char[]>(offsetof(vst::VstEvents, events) + pointers * sizeof(vst::VstEvent*));
        std::memcpy(list.get(), &numEvents, sizeof numEvents);
        std::memset(list.get() + offsetof(vst::VstEvents, reserved), 0, sizeof(vst::VstIntPtr));
        for (std::size_t i = 0; i < pointers; ++i) {
            vst::VstEvent* item = nullptr;
            if (!raw[i].null) {
                events.push_back(std::make_unique<unsigned char[]>(sizeof(vst::VstMidiEvent)));
                vst::VstMidiEvent e{};
                e.type = raw[i].type;
                e.byteSize = raw[i].byteSize;
                e.deltaFrames = raw[i].deltaFrames;
                for (int b = 0; b < 4; ++b) e.midiData[b] = static_cast<char>(raw[i].midi[b]);
                std::memcpy(events.back().get(), &e, sizeof e);
                item = reinterpret_cast<vst::VstEvent*>(events.back().get());
            }
            std::memcpy(list.get() + offsetof(vst::VstEvents, events) + i * sizeof item, &item, sizeof item);
        }
    }
    vst::VstEvents* get() { return reinterpret_cast<vst::VstEvents*>(list.get()); }

private:
    std::unique_ptr<unsigned char[]> list;
    std::vector<std::unique_ptr<unsigned char[]>> events;
};

class Generator {
public:
    explicit Generator(std::uint32_t seed) : rng(seed) {}

    vst::VstInt32 count() {
        switch (pick(9)) {
            case 0: return -1;
            case 1: return -static_cast<vst::VstInt32>(1 + pick(5000));
            case 2: return std::numeric_limits<vst::VstInt32>::min();
            case 3: return 0;
            case 4:
            case 5: return static_cast<vst::VstInt32>(1 + pick(16));
            case 6:
            case 7: return static_cast<vst::VstInt32>(1 + pick(1100));
            default: return static_cast<vst::VstInt32>(1 + pick(5000));
        }
    }

    RawEvent event() {
        RawEvent e{};
        e.null = pick(200) == 0;
        e.type = pick(10) < 8 ? vst::kVstMidiType : foreignType();
        e.byteSize = pick(4) == 0 ? static_cast<vst::VstInt32>(rng()) : static_cast<vst::VstInt32>(sizeof(vst::VstMidiEvent));
        e.deltaFrames = pick(8) == 0 ? static_cast<vst::VstInt32>(rng()) : static_cast<vst::VstInt32>(pick(512));
        const auto channel = static_cast<std::uint8_t>(pick(16));
        switch (pick(7)) {
            case 0:
            case 1:  // a control change for a parameter
                e.midi = {static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(68 + pick(30)),
                          static_cast<std::uint8_t>(pick(128)), 0};
                break;
            case 2:  // any control change
                e.midi = {static_cast<std::uint8_t>(0xB0 | channel), data(), data(), 0};
                break;
            case 3:  // notes
                e.midi = {static_cast<std::uint8_t>((pick(2) ? 0x90 : 0x80) | channel), data(), data(), 0};
                break;
            case 4:  // running status: data bytes where the status should be
                e.midi = {static_cast<std::uint8_t>(data()), data(), data(), 0};
                break;
            default:  // anything
                e.midi = {byte(), byte(), byte(), byte()};
                break;
        }
        return e;
    }

    std::vector<RawEvent> events(vst::VstInt32 n) {
        std::vector<RawEvent> out;
        for (vst::VstInt32 i = 0; i < n; ++i) out.push_back(event());
        return out;
    }

    std::uint32_t pick(std::uint32_t n) { return rng() % n; }

private:
    vst::VstInt32 foreignType() {
        constexpr vst::VstInt32 kTypes[] = {0, 2, 3, 4, 5, vst::kVstSysExType, -1, std::numeric_limits<vst::VstInt32>::max()};
        return pick(3) == 0 ? static_cast<vst::VstInt32>(rng()) : kTypes[pick(8)];
    }
    std::uint8_t byte() { return static_cast<std::uint8_t>(rng()); }
    std::uint8_t data() { return static_cast<std::uint8_t>(rng() & 0x7F); }

    std::mt19937 rng;
};

// The queue as the effect documents it, seen through the parameters.
struct QueueModel {
    std::vector<float> values;
    int waiting = 0;
    std::int64_t dropped = 0;

    void deliver(vst::VstInt32 numEvents, const std::vector<RawEvent>& events) {
        for (vst::VstInt32 i = 0; i < numEvents; ++i) {
            const RawEvent& e = events[static_cast<std::size_t>(i)];
            if (e.null || e.type != vst::kVstMidiType) continue;
            const bool control = (e.midi[0] & 0xF0) == 0xB0 && e.midi[1] >= 68 && e.midi[1] <= 97;
            if (!control) continue;
            if (waiting == kQueueSize) {
                ++dropped;
                continue;
            }
            ++waiting;
            values[e.midi[1] - 68] = static_cast<float>(e.midi[2]) * kPerLevel;
        }
    }
    void drained() { waiting = 0; }
};

TEST(MidiFuzz, ListsBetweenBlocksFollowTheQueueModel) {
    Plugin p;
    Generator gen(2024);
    QueueModel model{p.parameters()};
    Stereo in = harshSignal(512, 8);
    Stereo out(512);
    for (int round = 0; round < 300; ++round) {
        const int lists = 1 + static_cast<int>(gen.pick(3));
        for (int l = 0; l < lists; ++l) {
            const vst::VstInt32 n = gen.count();
            const auto events = gen.events(n);
            HeapEventList list(n, events);
            ASSERT_EQ(p->processEvents(list.get()), 1);
            model.deliver(n, events);
        }
        // 512 frames hold at least one control update at 44.1 kHz: the queue is drained.
        p->processReplacing(in.ptrs(), out.ptrs(), 512);
        model.drained();
        ASSERT_EQ(p.parameters(), model.values) << "round " << round;
    }
    EXPECT_GT(model.dropped, 0) << "no list filled the queue; the drop rule went untested";
}

TEST(MidiFuzz, ListsDuringBurstsOfSmallBlocks) {
    Plugin p;
    Generator gen(77);
    Stereo in = harshSignal(64, 9);
    Stereo out(64);
    for (int burst = 0; burst < 40; ++burst) {
        for (int block = 0; block < 50; ++block) {
            const vst::VstInt32 n = gen.pick(4) == 0 ? gen.count() : static_cast<vst::VstInt32>(gen.pick(40));
            HeapEventList list(n, gen.events(n));
            ASSERT_EQ(p->processEvents(list.get()), 1);
            p->processReplacing(in.ptrs(), out.ptrs(), static_cast<int>(gen.pick(65)));
        }
        for (int i = 0; i < kNumParams; ++i) {
            const float v = p->getParameter(i);
            // Program 0's value, or a level byte over 127 (data bytes are not masked).
            ASSERT_TRUE(v >= 0.0f && v <= 255.0f * kPerLevel) << "parameter " << i << " = " << hex(v);
        }
    }
    // Drained; then exactly a full queue and one more: the one more is dropped, and the
    // queue takes new entries again after the drain.
    p->processReplacing(in.ptrs(), out.ptrs(), 64);
    Stereo big = harshSignal(512, 10);
    Stereo bigOut(512);
    p->processReplacing(big.ptrs(), bigOut.ptrs(), 512);
    const float untouched = p->getParameter(kCutoff);
    std::vector<RawEvent> full;
    for (int i = 0; i < kQueueSize; ++i) {
        full.push_back({vst::kVstMidiType, 32, 0, {0xB3, 68 + kSampleRate, static_cast<std::uint8_t>(i % 128), 0}, false});
    }
    full.push_back({vst::kVstMidiType, 32, 0, {0xB0, 68 + kCutoff, 3, 0}, false});
    HeapEventList fullList(static_cast<vst::VstInt32>(full.size()), full);
    p->processEvents(fullList.get());
    p->processReplacing(big.ptrs(), bigOut.ptrs(), 512);
    EXPECT_EQ(p->getParameter(kSampleRate), static_cast<float>((kQueueSize - 1) % 128) * kPerLevel);
    EXPECT_EQ(p->getParameter(kCutoff), untouched) << "the newcomer beyond a full queue was not dropped";
    const std::vector<RawEvent> one = {{vst::kVstMidiType, 32, 0, {0xBF, 68 + kCutoff, 5, 0}, false}};
    HeapEventList oneList(1, one);
    p->processEvents(oneList.get());
    p->processReplacing(big.ptrs(), bigOut.ptrs(), 512);
    EXPECT_EQ(p->getParameter(kCutoff), 5.0f * kPerLevel);
}

}  // namespace
}  // namespace torture
