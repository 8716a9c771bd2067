// The state record: what the effect saves reads back whole into another effect, and every
// record that is not exactly one of this version is refused without changing anything.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <vector>

#include "FormatEffect.h"
#include "StateRecord.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// An effect away from its defaults in every part of the record.
std::unique_ptr<FormatEffect> editedEffect() {
    // Program 3 is selected before any value is set, so the edits land on it. The values run i /
    // 29, from 0 for parameter 0 to exactly 1 for parameter 29, all different, so two swapped
    // values would show.
    auto fx = FormatEffect::create();
    fx->setProgram(3);
    for (std::int32_t i = 0; i < kNumParams; ++i) fx->setParameter(i, static_cast<float>(i) / 29.0f);
    fx->renameProgram(3, "Mine");
    // The last slot gets a name longer than it holds, so the tests can see where it is cut: 23
    // characters stay and a terminator fills the 24th byte.
    fx->renameProgram(15, "A name that is far too long for a slot");
    return fx;
}

// Also serves as the equality check for effects: two effects with the same bytes agree in program,
// values and names.
Bytes bytesOf(const FormatEffect& fx) {
    std::uint8_t bytes[kStateSize];
    serialiseState(fx.saveState(), bytes);
    return Bytes(bytes, bytes + kStateSize);
}

// Writes the low byte first whatever the machine's own order: 2 becomes 02 00 00 00.
void putWord(Bytes& bytes, std::size_t at, std::uint32_t word) {
    for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<std::uint8_t>(word >> (8 * b));
}

// Offsets are written out here rather than taken from the serialiser, so a shifted field fails the
// layout test. The names start at 12 + 4 * 30 = 132.
constexpr std::size_t kVersionAt = 4;
constexpr std::size_t kProgramAt = 8;
constexpr std::size_t kValuesAt = 12;
constexpr std::size_t kNamesAt = kValuesAt + 4 * kNumParams;

TEST(StateRecord, IsLaidOutAsDocumented) {
    const Bytes bytes = bytesOf(*editedEffect());
    // 12 header bytes, 30 values of 4 bytes and 16 names of 24 bytes: 12 + 120 + 384 = 516.
    ASSERT_EQ(bytes.size(), 516u);
    EXPECT_EQ(std::memcmp(bytes.data(), "KRVS", 4), 0);
    EXPECT_EQ(bytes[kVersionAt], 1);
    EXPECT_EQ(bytes[kProgramAt], 3);
    float v;
    // Value 29 was set to 29 / 29, so an exact comparison holds.
    std::memcpy(&v, &bytes[kValuesAt + 4 * 29], 4);
    EXPECT_EQ(v, 1.0f);
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[kNamesAt + 3 * kProgramNameSize]), "Mine");
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[kNamesAt + 15 * kProgramNameSize]), "A name that is far too ");
}

TEST(StateRecord, RoundTripGivesTheSameStateAndSound) {
    const auto source = editedEffect();
    const Bytes bytes = bytesOf(*source);
    StateRecord record;
    ASSERT_TRUE(deserialiseState(bytes.data(), bytes.size(), record));
    auto copy = FormatEffect::create();
    ASSERT_TRUE(copy->loadState(record));
    // Serialising the copy again compares the whole state at once; the checks below ask the
    // effect's own getters for the same contents.
    EXPECT_EQ(bytesOf(*copy), bytes);
    EXPECT_EQ(copy->program(), 3);
    char name[kProgramNameSize];
    ASSERT_TRUE(copy->programName(15, name, sizeof name));
    EXPECT_STREQ(name, "A name that is far too ");
    // The loaded values are the parameters, each changed by the effect itself.
    EXPECT_EQ(copy->takeChangedParameters(), (std::uint32_t{1} << kNumParams) - 1);
    // Exact equality is meant: the values travel as float bits and are not rounded on the way.
    for (std::int32_t i = 0; i < kNumParams; ++i) EXPECT_EQ(copy->parameter(i), source->parameter(i)) << i;
}

// The spoiler edits a valid record in place and may change its length. The name becomes part of
// the test's name, so it must be unique and made of letters, digits or underscores.
struct Hostile {
    const char* name;
    std::function<void(Bytes&)> spoil;
};

// GoogleTest finds this by argument lookup, so it has to stay in the same namespace as the type.
void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

float nan() { return std::numeric_limits<float>::quiet_NaN(); }
float inf() { return std::numeric_limits<float>::infinity(); }

// Copies the float's bits, so NaN and the infinities reach the record as they are.
void setValue(Bytes& b, int index, float v) { putWord(b, kValuesAt + 4 * index, std::bit_cast<std::uint32_t>(v)); }

// Each entry breaks one rule and leaves the rest valid, so a refusal can be traced to that rule.
// TwiceOver starts with a complete valid record, which a check for a minimum length alone would
// accept. NaN fails every ordered comparison, so a test for below 0 or above 1 would let it
// through.
const Hostile kHostile[] = {
    {"Empty", [](Bytes& b) { b.clear(); }},
    {"OneByteShort", [](Bytes& b) { b.pop_back(); }},
    {"HeaderOnly", [](Bytes& b) { b.resize(8); }},
    {"OneByteLong", [](Bytes& b) { b.push_back(0); }},
    {"TwiceOver", [](Bytes& b) { b.insert(b.end(), b.begin(), b.end()); }},
    {"OtherMagic", [](Bytes& b) { b[0] = 'k'; }},
    {"VersionZero", [](Bytes& b) { putWord(b, kVersionAt, 0); }},
    {"NextVersion", [](Bytes& b) { putWord(b, kVersionAt, 2); }},
    {"NaNValue", [](Bytes& b) { setValue(b, 7, nan()); }},
    {"InfiniteValue", [](Bytes& b) { setValue(b, 0, inf()); }},
    {"MinusInfiniteValue", [](Bytes& b) { setValue(b, 29, -inf()); }},
    {"ValueAboveOne", [](Bytes& b) { setValue(b, 12, 1.5f); }},
    {"ValueBelowZero", [](Bytes& b) { setValue(b, 5, -0.25f); }},
    {"NegativeProgram", [](Bytes& b) { putWord(b, kProgramAt, 0xFFFFFFFFu); }},
    {"ProgramSixteen", [](Bytes& b) { putWord(b, kProgramAt, 16); }},
    {"UnterminatedName", [](Bytes& b) { std::memset(&b[kNamesAt + 2 * kProgramNameSize], 'x', kProgramNameSize); }},
};

class HostileState : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileState, IsRefusedAndChangesNothing) {
    Bytes bytes = bytesOf(*editedEffect());
    GetParam().spoil(bytes);
    StateRecord record;
    // Both values differ from the spoilt source's, 3 and 4 / 29, so fields copied before the fault
    // was noticed would show in the comparison.
    record.program = 9;
    record.values[4] = 0.25f;
    const StateRecord untouched = record;
    EXPECT_FALSE(deserialiseState(bytes.data(), bytes.size(), record));
    EXPECT_EQ(std::memcmp(&record, &untouched, sizeof record), 0);

    // The same spoilt contents handed to an effect as a record, where they fit one.
    auto fx = FormatEffect::create();
    fx->setParameter(0, 0.5f);
    const Bytes before = bytesOf(*fx);
    // Cases that change the length cannot be laid out as a record and are tested through the bytes
    // only.
    if (bytes.size() == kStateSize) {
        StateRecord direct;
        std::memcpy(&direct.program, &bytes[kProgramAt], 4);
        std::memcpy(direct.values, &bytes[kValuesAt], 4 * kNumParams);
        std::memcpy(direct.programNames, &bytes[kNamesAt], kNumPrograms * kProgramNameSize);
        // The fields copied above include neither magic nor version. Without this condition the
        // cases that spoil only those would hand over a valid record and expect it to be refused.
        const bool sameVersion = std::memcmp(bytes.data(), "KRVS\1\0\0\0", 8) == 0;
        if (sameVersion) {
            EXPECT_FALSE(fx->loadState(direct));
        }
    }
    EXPECT_EQ(bytesOf(*fx), before);
    // The earlier setParameter call does not count as a change by the effect itself, so a set bit
    // here could only come from the refused load.
    EXPECT_EQ(fx->takeChangedParameters(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileState, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

// The length is the right one, so the null pointer is the only ground for refusal.
TEST(StateRecord, NullBytesAreRefused) {
    StateRecord record;
    EXPECT_FALSE(deserialiseState(nullptr, kStateSize, record));
}

}  // namespace
