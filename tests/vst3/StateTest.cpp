// The state a host saves with its session: one record through the component and the
// controller alike; a record that is short, long, of another version or not finite is refused
// and changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Vst3Fixture.h"

using namespace vst3test;
using moduletest::Stereo;

namespace {

// Layout of the record (little-endian words): magic, version, program, 30 values, 16 names of
// 24 bytes.
constexpr std::size_t kSize = 3 * 4 + 30 * 4 + 16 * 24;
// Three four-byte words come first, so the values start at byte 12.
constexpr std::size_t kValuesAt = 12;
// The names start at 12 + 120 = 132, and 16 slots of 24 bytes bring the whole record to 516 bytes.
constexpr std::size_t kNamesAt = kValuesAt + 30 * 4;

// Copies the float's bits into an integer and stores them lowest byte first, so the result does
// not depend on the machine's byte order. For example 1.5f, 0x3FC00000, is written as 00 00 C0 3F.
// The caller must make sure that four bytes exist at the offset.
void putFloat(std::vector<std::uint8_t>& bytes, std::size_t at, float v) {
    std::uint32_t word;
    std::memcpy(&word, &v, 4);
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(word >> (8 * i));
}

// Takes its own copy of the bytes, so a caller can reuse the same record, and returns the
// component's answer unchecked because some tests expect a refusal.
vst3::tresult load(vst3host::Plugin& plugin, std::vector<std::uint8_t> bytes) {
    vst3host::MemoryStream stream(std::move(bytes));
    return plugin.component()->setState(&stream);
}

// An instance moved away from its defaults: program 2, two values changed.
std::unique_ptr<vst3host::Plugin> edited() {
    auto plugin = newPlugin(true, 64);
    vst3host::ParameterChanges changes;
    // The edits must land on top of program 2, so the program point is added ahead of them. 0.125
    // and 0.5 are exact in float, which allows exact comparisons after a save and a load.
    changes.add(kProgramId, 0, programValue(2));
    changes.add(kCutoff, 0, 0.125);
    changes.add(lfoParameter(0, kLfoShape), 0, 0.5);
    Stereo silence(64);
    // GoogleTest's ASSERT macros need a function returning void, so this helper throws instead.
    if (plugin->process(silence.ptrs(), silence.ptrs(), 64, &changes) != vst3::kResultOk) throw std::runtime_error("process");
    return plugin;
}

}  // namespace

TEST(Vst3State, ARoundTripRestoresProgramValuesAndSound) {
    auto source = edited();
    const std::vector<std::uint8_t> saved = state(source->component());
    ASSERT_EQ(saved.size(), kSize);

    auto restored = newPlugin(true, 64);
    ASSERT_EQ(load(*restored, saved), vst3::kResultOk);
    EXPECT_EQ(state(restored->component()), saved);
    EXPECT_DOUBLE_EQ(restored->controller()->getParamNormalized(kProgramId), programValue(2));
    EXPECT_EQ(restored->controller()->getParamNormalized(kCutoff), 0.125);

    // Both now start over (activation) and render the same.
    source->stop();
    // The source has already processed a block while the restored instance has not, so both are
    // restarted to begin from the same point. The restart also raises the largest block from 64 to
    // the 256 frames that render uses.
    restored->stop();
    ASSERT_TRUE(source->start(kRate, 256));
    ASSERT_TRUE(restored->start(kRate, 256));
    Stereo input = moduletest::testSignal(4096, 4);
    const Stereo a = render(*source, input, 256);
    const Stereo b = render(*restored, input, 256);
    EXPECT_TRUE(a == b) << moduletest::describeDifference(a, b);
}

TEST(Vst3State, TheControllerPathSavesAndLoadsTheSameRecord) {
    auto source = edited();
    vst3host::MemoryStream controllerState;
    ASSERT_EQ(source->controller()->getState(&controllerState), vst3::kResultOk);
    EXPECT_EQ(controllerState.contents(), state(source->component()));

    // A host restoring both: the component, then the controller from the component's record,
    // then the controller's own.
    auto restored = newPlugin(true, 64);
    vst3host::MemoryStream componentState(state(source->component()));
    ASSERT_EQ(restored->component()->setState(&componentState), vst3::kResultOk);
    // Reading moved the stream's position, so it goes back to the start before the controller
    // reads the same record.
    componentState.rewind();
    ASSERT_EQ(restored->controller()->setComponentState(&componentState), vst3::kResultOk);
    controllerState.rewind();
    ASSERT_EQ(restored->controller()->setState(&controllerState), vst3::kResultOk);
    EXPECT_EQ(state(restored->component()), state(source->component()));

    // A host that keeps the controller's state only.
    auto onlyController = newPlugin(true, 64);
    // The earlier setState has read this stream, so it is rewound before it is used a second time.
    controllerState.rewind();
    ASSERT_EQ(onlyController->controller()->setState(&controllerState), vst3::kResultOk);
    EXPECT_EQ(state(onlyController->component()), state(source->component()));
}

TEST(Vst3State, RenamedSlotsComeBackAsTheProgramListsNames) {
    auto plugin = newPlugin(true, 64);
    std::vector<std::uint8_t> bytes = state(plugin->component());
    const char name[] = "Tape Wobble 23 letters.";  // 23 characters
    // Slot 7 starts at 132 + 7 * 24 = byte 300. sizeof counts the terminating zero, so 23
    // characters fill the 24 bytes exactly: the longest name a slot can hold.
    std::memcpy(bytes.data() + kNamesAt + 7 * 24, name, sizeof name);
    ASSERT_EQ(load(*plugin, bytes), vst3::kResultOk);
    vst3::String128 listed{};
    ASSERT_EQ(plugin->unitInfo()->getProgramName(1, 7, listed), vst3::kResultOk);
    EXPECT_EQ(text(listed), name);
    vst3::String128 factory{};
    // Slot 0 was not edited, so it shows that the new name stayed within its own slot.
    ASSERT_EQ(plugin->unitInfo()->getProgramName(1, 0, factory), vst3::kResultOk);
    EXPECT_EQ(text(factory), "Random Trash");
}

TEST(Vst3State, RefusedRecordsChangeNothing) {
    auto plugin = edited();
    const std::vector<std::uint8_t> good = state(plugin->component());
    // Each change works on a fresh copy of the good record, so a refused record has just the one
    // fault it is listed for.
    auto with = [&](auto change) {
        std::vector<std::uint8_t> bytes = good;
        change(bytes);
        return bytes;
    };
    // The lengths tried are 0, 515 and 517 bytes around the valid 516. Program 16 is the first
    // index past the last, and the unterminated name fills all 24 bytes of slot 3 without a zero.
    const std::vector<std::vector<std::uint8_t>> refused = {
        {},
        std::vector<std::uint8_t>(good.begin(), good.end() - 1),
        with([](auto& b) { b.push_back(0); }),
        with([](auto& b) { b[0] ^= 0xFF; }),                 // magic
        with([](auto& b) { b[4] = 2; }),                     // version
        with([](auto& b) { b[8] = 16; }),                    // program
        with([](auto& b) { putFloat(b, kValuesAt + 4 * 6, std::numeric_limits<float>::quiet_NaN()); }),
        with([](auto& b) { putFloat(b, kValuesAt, std::numeric_limits<float>::infinity()); }),
        with([](auto& b) { putFloat(b, kValuesAt, 1.5f); }),
        with([](auto& b) { std::memset(b.data() + kNamesAt + 3 * 24, 'x', 24); }),  // unterminated
        std::vector<std::uint8_t>(kSize, 0xFF),
    };
    for (std::size_t i = 0; i < refused.size(); ++i) {
        EXPECT_NE(load(*plugin, refused[i]), vst3::kResultOk) << "record " << i;
        vst3host::MemoryStream stream(refused[i]);
        EXPECT_NE(plugin->controller()->setComponentState(&stream), vst3::kResultOk) << "record " << i;
        // The whole record is compared after both entry points have refused, so a partly applied
        // load through either one would be noticed.
        EXPECT_EQ(state(plugin->component()), good) << "record " << i;
    }
    EXPECT_EQ(plugin->component()->setState(nullptr), vst3::kInvalidArgument);
    EXPECT_EQ(plugin->component()->getState(nullptr), vst3::kInvalidArgument);
    EXPECT_EQ(plugin->controller()->getParamNormalized(kCutoff), 0.125);
}
