// The state the host keeps in its session: what one instance saves, another loads whole
// (values, program, names, and so the sound); a record that is short, long, of another magic
// or version, out of range or not finite, or a stream that fails, is refused and changes
// nothing.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "ClapFixture.h"
#include "ClapStreams.h"

using namespace claptest;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The record's layout: magic, version, current program and the 30 values as little-endian
// 32-bit words, then 16 program names of 24 bytes.
constexpr std::size_t kSize = 516;
// Byte offsets into the record, used to aim a corruption at one field.
constexpr std::size_t kVersionAt = 4;
constexpr std::size_t kProgramAt = 8;
constexpr std::size_t kValuesAt = 12;
// With 30 parameters this is 12 + 120 = 132, and the 16 names of 24 bytes then end at 516, which
// is kSize.
constexpr std::size_t kNamesAt = kValuesAt + 4 * kParamCount;

// Writes the lowest byte first on any machine: 0x01020304 becomes 04 03 02 01. The bounds are not
// checked, so the record must reach at least to at + 4.
void putWord(Bytes& bytes, std::size_t at, std::uint32_t word) {
    for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<std::uint8_t>(word >> (8 * b));
}

// Values away from the defaults, set as a host sets them.
void edit(Plugin& p) {
    // Spreads the values evenly, from 0 for parameter 0 to 1 for parameter 29, so that neighbours
    // differ and a mix-up in order would show.
    for (std::uint32_t i = 0; i < kParamCount; ++i) p->inputEvents().paramValue(0, i, static_cast<double>(i) / 29.0);
    p->flush();
    // Keeps the events from going out again with a later flush or block.
    p->inputEvents().clear();
}

}  // namespace

TEST(ClapState, ARecordSavedLoadsWholeIntoAnotherInstance) {
    Plugin a(false);
    edit(a);
    const Bytes saved = a->saveState();
    ASSERT_EQ(saved.size(), kSize);
    EXPECT_EQ(std::memcmp(saved.data(), "KRVS", 4), 0);
    EXPECT_EQ(saved[kVersionAt], 1);
    EXPECT_EQ(saved[kNamesAt], 'R');  // "Random Trash"

    Plugin b(false);
    EXPECT_TRUE(b->loadState(saved));
    EXPECT_EQ(values(*b), values(*a));
    // Comparing the whole record covers the program and the names too, which values() does not
    // return.
    EXPECT_EQ(b->saveState(), saved);
    // The host shows its own copy of the values, so a load has to ask it to read them again.
    EXPECT_NE(b.host().requests().paramRescanFlags & CLAP_PARAM_RESCAN_VALUES, 0u);

    // And so the sound: both render the same samples.
    a->activate(kRate);
    b->activate(kRate);
    Stereo in = moduletest::testSignal(8192, 4);
    const Song song{0.0, 120.0, true};
    // Both renders use the same input, block size and song position, which leaves the loaded state
    // as the only source of a difference.
    const Stereo outA = renderClap(*a, in, 256, &song);
    const Stereo outB = renderClap(*b, in, 256, &song);
    EXPECT_EQ(moduletest::firstDifference(outA, outB), -1) << moduletest::describeDifference(outA, outB);
}

TEST(ClapState, ARecordReadInPiecesLoads) {
    Plugin a(false);
    edit(a);
    const Bytes saved = a->saveState();
    // A stream may give fewer bytes than asked for, so loading has to read on until the end.
    // Pieces of 100 leave 16 bytes for the last read, and pieces of 515 leave a single one.
    for (std::uint64_t chunk : {1u, 3u, 100u, 515u}) {
        Plugin b(false);
        EXPECT_TRUE(b->loadState(saved, chunk)) << "pieces of " << chunk;
        EXPECT_EQ(values(*b), values(*a));
    }
}

TEST(ClapState, ARefusedRecordChangesNothing) {
    Plugin source(false);
    edit(source);
    const Bytes good = source->saveState();
    using Corrupt = std::function<void(Bytes&)>;
    struct Case {
        const char* what;
        Corrupt corrupt;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each entry breaks one rule of the record: exactly 516 bytes, the magic, version 1, a program
    // from 0 to 15, finite values from 0 to 1, and names with a terminator. The values hit are the
    // first, the second, the eighth and the last, so a check of only some of them would be caught.
    // The last entry fills name 15, bytes 492 to 515, without leaving room for a zero.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"one byte short", [](Bytes& b) { b.pop_back(); }},
        {"one byte long", [](Bytes& b) { b.push_back(0); }},
        {"twice as long", [](Bytes& b) { b.insert(b.end(), b.begin(), b.end()); }},
        {"another magic", [](Bytes& b) { b[0] ^= 0x20; }},
        {"version 2", [](Bytes& b) { putWord(b, kVersionAt, 2); }},
        {"version 0", [](Bytes& b) { putWord(b, kVersionAt, 0); }},
        {"program 16", [](Bytes& b) { putWord(b, kProgramAt, 16); }},
        {"program -1", [](Bytes& b) { putWord(b, kProgramAt, 0xFFFFFFFFu); }},
        {"a NaN value", [=](Bytes& b) { putWord(b, kValuesAt + 4 * 7, std::bit_cast<std::uint32_t>(nan)); }},
        {"an infinite value", [](Bytes& b) { putWord(b, kValuesAt, std::bit_cast<std::uint32_t>(INFINITY)); }},
        {"a value above 1", [](Bytes& b) { putWord(b, kValuesAt + 4 * 29, std::bit_cast<std::uint32_t>(1.5f)); }},
        {"a value below 0", [](Bytes& b) { putWord(b, kValuesAt + 4, std::bit_cast<std::uint32_t>(-0.25f)); }},
        {"an unterminated name", [](Bytes& b) { std::memset(b.data() + kNamesAt + 24 * 15, 'x', 24); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plugin p(false);
        // An edit before the snapshots, so that the refused load is held against a state set by
        // the host and not just a fresh one.
        p->inputEvents().paramValue(0, 3, 0.0);
        p->flush();
        const std::vector<double> before = values(*p);
        const Bytes savedBefore = p->saveState();
        // Each case corrupts its own copy, so the damage does not add up from one case to the
        // next.
        Bytes bad = good;
        c.corrupt(bad);
        EXPECT_FALSE(p->loadState(bad));
        EXPECT_EQ(values(*p), before);
        // Would reveal a load that had taken over the program or a name before it met the bad
        // field.
        EXPECT_EQ(p->saveState(), savedBefore);
        // Nothing changed, so the host must not be told to read the values again.
        EXPECT_EQ(p.host().requests().paramRescanFlags, 0u);
    }
}

TEST(ClapState, FailingStreamsAreRefused) {
    Plugin source(false);
    edit(source);
    const Bytes good = source->saveState();
    // The function table comes from source but is used on other instances below, as the plug-in
    // passed in decides whose state is meant.
    const auto* state = source->extension<clap_plugin_state_t>(CLAP_EXT_STATE);
    ASSERT_NE(state, nullptr);
    // From a failure on the first read to one with a single byte of the 516 missing.
    for (std::uint64_t failAfter : {0u, 1u, 200u, 515u}) {
        SCOPED_TRACE(testing::Message() << "failing after " << failAfter << " bytes");
        Plugin p(false);
        const Bytes before = p->saveState();
        // With pieces of 64 bytes, a limit of 200 lets three whole pieces through before the
        // failure, so the plug-in already holds part of a good record when it has to give up.
        claphost::InputStream in(good, 64, failAfter);
        EXPECT_FALSE(state->load(p.raw(), in.stream()));
        EXPECT_EQ(p->saveState(), before);
        // The same limits on the way out: a save that could not write the whole record must report
        // failure.
        claphost::OutputStream out(failAfter);
        EXPECT_FALSE(state->save(p.raw(), out.stream()));
    }
    EXPECT_FALSE(state->load(source.raw(), nullptr));
    EXPECT_FALSE(state->save(source.raw(), nullptr));
}
