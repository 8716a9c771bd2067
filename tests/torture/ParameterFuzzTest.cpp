// Hostile parameter indices and values, through setParameter and through MIDI control changes,
// mixed with audio and text requests. Nothing may crash or run past a text buffer, and once
// the host sends sane values again the effect must be as good as new: finite output within
// one control period, the values read back as set, and the sound of a fresh instance.
#include "TortureSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace torture {
namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr int kControlPeriod = 221;  // the longest control period at 44.1 kHz

std::vector<std::int32_t> hostileIndices() {
    std::vector<std::int32_t> indices = {kIntMin, -1};
    for (int i = 0; i < kNumParams; ++i) indices.push_back(i);
    indices.insert(indices.end(), {30, kIntMax});
    return indices;
}

struct HostileValue {
    const char* name;
    float value;
};

constexpr float kInf = std::numeric_limits<float>::infinity();
const HostileValue kHostileValues[] = {
    {"NaN", std::numeric_limits<float>::quiet_NaN()},
    {"PlusInf", kInf},
    {"MinusInf", -kInf},
    {"Plus1e30", 1e30f},
    {"Minus1e30", -1e30f},
    {"PlusMax", std::numeric_limits<float>::max()},
    {"MinusMax", -std::numeric_limits<float>::max()},
    {"Plus1eMinus40", 1e-40f},
    {"Minus1eMinus40", -1e-40f},
    {"MinusZero", -0.0f},
    {"MinusHalf", -0.5f},
    {"OnePointFive", 1.5f},
    {"Random1", 0.137f},
    {"Random2", 0.618f},
    {"Random3", 0.999f},
};

// Every text request for `index` into a guarded buffer of the size the effect writes.
void checkTexts(testhost::Instance& fx, std::int32_t index) {
    for (const vst::VstInt32 opcode : {vst::effGetParamDisplay, vst::effGetParamName, vst::effGetParamLabel}) {
        GuardedBuffer text(vst::kVstMaxParamStrLen);
        fx.dispatch(opcode, index, 0, text.data());
        ASSERT_TRUE(text.guardsIntact()) << "opcode " << opcode << " index " << index << " wrote past its buffer";
        if (!text.untouched()) {
            ASSERT_TRUE(text.terminated()) << "opcode " << opcode << " index " << index << " left an unterminated text";
        }
    }
    GuardedBuffer name(vst::kVstMaxProgNameLen);
    fx.dispatch(vst::effGetProgramName, 0, 0, name.data());
    ASSERT_TRUE(name.guardsIntact());
    ASSERT_TRUE(name.terminated());
}

// Sane values again: all 30 set to values in 0..1; one control period later the output is
// finite, and every value reads back as set.
void recover(Plugin& p, std::uint32_t seed, const std::string& after) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> values(kNumParams);
    for (float& v : values) v = unit(rng);
    p.setParameters(values);
    Stereo settle = harshSignal(kControlPeriod, seed);
    const int period[] = {kControlPeriod};
    renderReplacing(*p, settle, period);
    Stereo in = harshSignal(4096, seed + 1);
    const int sizes[] = {64, 512, 1};
    const Stereo out = renderReplacing(*p, in, sizes);
    EXPECT_EQ(firstNonFinite(out), -1) << "output not finite one control period after " << after;
    EXPECT_EQ(p.parameters(), values) << "values read back differ from those set after " << after;
}

// Settings under which the effect passes its input through: the hold at the host rate, no
// filter, no quantiser, no drive, all wet, no oscillator. Two instances whose targets agree
// then give the same output bit for bit once their smoothed values have arrived.
std::vector<float> transparentValues() {
    std::vector<float> v(kNumParams, 0.0f);
    v[kDryWet] = 1.0f;
    v[kSampleRate] = 1.0f;
    v[kCutoff] = 1.0f;
    v[kBitDepth] = 1.0f;
    for (int a = 0; a < kNumLfos; ++a) v[lfoRate(a)] = 0.38f;
    return v;
}

Stereo transparentRender(Plugin& p) {
    p.setParameters(transparentValues());
    Stereo settle = harshSignal(44100, 61);
    const int sizes[] = {512};
    renderReplacing(*p, settle, sizes);
    Stereo in = harshSignal(8192, 62);
    return renderReplacing(*p, in, sizes);
}

void expectAsGoodAsNew(Plugin& fuzzed, const std::string& after) {
    Plugin fresh;
    const Stereo expected = transparentRender(fresh);
    EXPECT_TRUE(transparentRender(fuzzed) == expected)
        << "after " << after << " the engine does not come back to the sound of a fresh instance";
    for (int i = 0; i < kNumParams; ++i) {
        EXPECT_EQ(fuzzed->parameterDisplay(i), fresh->parameterDisplay(i)) << "parameter " << i;
    }
}

class ParameterFuzz : public ::testing::TestWithParam<HostileValue> {};

TEST_P(ParameterFuzz, ThroughSetParameter) {
    const HostileValue hostile = GetParam();
    Plugin p;
    p->setProgram(1);
    // The editor open (headless) and idled: the panel draws every value it is sent.
    ASSERT_EQ(p->editOpen(nullptr), 1);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> blockSize(0, 600);
    Stereo in = harshSignal(600, 3);
    Stereo out(600);
    int call = 0;
    for (const std::int32_t index : hostileIndices()) {
        p->setParameter(index, hostile.value);
        (void)p->getParameter(index);
        ASSERT_NO_FATAL_FAILURE(checkTexts(*p, index));
        if (++call % 3 == 0) {
            p->processReplacing(in.ptrs(), out.ptrs(), blockSize(rng));
            p->editIdle();
        }
    }
    // The hostile value in every parameter at once, with audio running through it.
    for (int i = 0; i < kNumParams; ++i) p->setParameter(i, hostile.value);
    for (int b = 0; b < 20; ++b) {
        p->processReplacing(in.ptrs(), out.ptrs(), blockSize(rng));
        p->editIdle();
    }
    for (int i = 0; i < kNumParams; ++i) ASSERT_NO_FATAL_FAILURE(checkTexts(*p, i));
    recover(p, 11, hostile.name);
    p->editIdle();
    p->editClose();
    expectAsGoodAsNew(p, hostile.name);
}

std::string valueName(const ::testing::TestParamInfo<HostileValue>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Torture, ParameterFuzz, ::testing::ValuesIn(kHostileValues), valueName);

// Control changes with every controller number and level byte, in range or not, on every
// channel: at most the levels 0..127 of controllers 68..97 can reach a parameter, as level/127.
TEST(ParameterFuzzMidi, ControlChangesWithHostileBytes) {
    constexpr std::array<std::uint8_t, 11> kControllers = {0, 1, 67, 68, 80, 97, 98, 120, 127, 128, 255};
    constexpr std::array<std::uint8_t, 8> kLevels = {0, 1, 64, 126, 127, 128, 200, 255};
    Plugin p;
    Stereo in = harshSignal(512, 4);
    Stereo out(512);
    std::vector<testhost::MidiMessage> messages;
    for (int channel = 0; channel < 16; ++channel) {
        for (const std::uint8_t controller : kControllers) {
            for (const std::uint8_t level : kLevels) {
                messages.push_back({(channel * 7 + level) % 512, static_cast<std::uint8_t>(0xB0 | channel),
                                    controller, level});
            }
        }
        const std::vector<float> before = p.parameters();
        p->processEvents(messages);
        p->processReplacing(in.ptrs(), out.ptrs(), 512);  // drains them all
        for (int i = 0; i < kNumParams; ++i) {
            // Controllers 68, 80 and 97 move parameters 0, 12 and 29; the level that came last
            // (255) wins, taken as level/127 like any other. The rest keep their values.
            const bool moved = i == 68 - 68 || i == 80 - 68 || i == 97 - 68;
            const float expected = moved ? 255.0f * (1.0f / 127.0f) : before[i];
            EXPECT_EQ(p->getParameter(i), expected) << "parameter " << i << " channel " << channel;
            ASSERT_NO_FATAL_FAILURE(checkTexts(*p, i));
        }
        messages.clear();
    }
    recover(p, 21, "hostile control changes");
    expectAsGoodAsNew(p, "hostile control changes");
}

}  // namespace
}  // namespace torture
