// What misbehaving hosts and upstream plug-ins send: values far outside 0..1 and not finite,
// null and overlong texts, sample rates no host should send, non-finite audio and malformed
// event lists. None of it may crash, hang, write out of bounds or leave the effect broken.
#include "LoadedModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace moduletest;
using testhost::MidiMessage;

namespace {

// The tests pass hostile values through the dispatcher, the parameter and rate setters, the event
// list and the audio entry, and mostly go on to check that ordinary use still works.
// expectBoundedText finds writes beyond a text's end by means of a prefilled buffer. processBlocks
// runs audio, which the tests do before they look for the effect of queued controller changes.
// RawEvents builds event lists whose fields can be made wrong one at a time.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kBadValues[] = {1e30f, -1e30f, kNaN, kInf, -kInf, 1.5f, -0.5f};

// Must not be 0: an untouched byte would then pass for a terminator.
constexpr unsigned char kCanary = 0xA5;
// Twice the largest limit in use (64), so a text that overshoots its limit still lands where it
// can be measured.
constexpr std::size_t kBuffer = 128;

// Asks for a text into a canary-filled buffer; checks it is terminated within `limit` bytes
// (the terminator included) and that nothing behind the terminator was written.
void expectBoundedText(Plugin& p, vst::VstInt32 opcode, vst::VstInt32 index, std::size_t limit,
                       const std::string& what) {
    unsigned char buffer[kBuffer];
    std::memset(buffer, kCanary, sizeof buffer);
    p->dispatch(opcode, index, 0, buffer);
    const void* zero = std::memchr(buffer, 0, sizeof buffer);
    // A failed ASSERT leaves only this helper, and the calling test goes on. Past this point the
    // buffer holds a terminated string, so the message below may print it.
    ASSERT_NE(zero, nullptr) << what << ": not terminated";
    const std::size_t length = static_cast<const unsigned char*>(zero) - buffer;
    EXPECT_LT(length, limit) << what << ": \"" << reinterpret_cast<const char*>(buffer) << '"';
    std::size_t written = 0;
    // Starts one past the terminator, so padding with zeros, as strncpy does, counts as written
    // too.
    for (std::size_t i = length + 1; i < sizeof buffer; ++i) {
        if (buffer[i] != kCanary) ++written;
    }
    EXPECT_EQ(written, 0u) << what << ": bytes written behind the terminator";
}

// Feeds the same input block each time and overwrites the output, so last receives the final block
// only: channel 0, then channel 1, 2 * kBlock values in all.
void processBlocks(Plugin& p, int blocks, std::uint32_t seed = 1, std::vector<float>* last = nullptr) {
    Stereo input = testSignal(kBlock, seed);
    Stereo output(kBlock);
    for (int b = 0; b < blocks; ++b) p->processReplacing(input.ptrs(), output.ptrs(), kBlock);
    if (last) {
        last->assign(output.ch[0].begin(), output.ch[0].end());
        last->insert(last->end(), output.ch[1].begin(), output.ch[1].end());
    }
}

}  // namespace

// Each parameter takes the 7 bad values first and then 0.00 to 1.00 in steps of 0.01, so the texts
// are asked for at 108 values.
TEST(BadInput, ParameterTextsStayInTheirBuffer) {
    Plugin p;
    for (int i = 0; i < kNumParams; ++i) {
        std::vector<float> values(std::begin(kBadValues), std::end(kBadValues));
        for (int step = 0; step <= 100; ++step) values.push_back(step / 100.0f);
        for (float v : values) {
            p->setParameter(i, v);
            const std::string what = "parameter " + std::to_string(i) + " at " + std::to_string(v);
            expectBoundedText(p, vst::effGetParamDisplay, i, 16, what + ", display");
            expectBoundedText(p, vst::effGetParamName, i, 16, what + ", name");
            expectBoundedText(p, vst::effGetParamLabel, i, 16, what + ", label");
        }
        // The last step was 100 / 100.0f, so reading exactly 1 shows that no earlier bad value has
        // stuck.
        EXPECT_EQ(p->getParameter(i), 1.0f);
    }
    // The negative indexes catch a check of the upper bound alone, and 30 catches one that is off
    // by one.
    for (vst::VstInt32 index : {-1, 30, 1000, INT32_MIN, INT32_MAX}) {
        expectBoundedText(p, vst::effGetParamName, index, 16, "name of " + std::to_string(index));
        expectBoundedText(p, vst::effGetParamLabel, index, 16, "label of " + std::to_string(index));
    }
}

TEST(BadInput, IdentityAndProgramTextsStayInTheirBuffer) {
    Plugin p;
    for (int program = 0; program < kNumPrograms; ++program) {
        // The name opcode gets index 0 each time and reports the current program, so the program
        // has to be selected first.
        p->setProgram(program);
        expectBoundedText(p, vst::effGetProgramName, 0, 24, "program " + std::to_string(program));
    }
    expectBoundedText(p, vst::effGetEffectName, 0, 32, "effect name");
    expectBoundedText(p, vst::effGetVendorString, 0, 64, "vendor");
    expectBoundedText(p, vst::effGetProductString, 0, 64, "product");
}

TEST(BadInput, AnOverlongProgramNameIsCut) {
    Plugin p;
    std::string longName(10 * 1024, 'n');
    // A repeating alphabet instead of one letter, so that a cut at the wrong place or a shifted
    // copy shows. The 23 characters kept run from 'a' to 'w'; with the terminator they fill the 24
    // bytes allowed.
    for (std::size_t i = 0; i < longName.size(); ++i) longName[i] = static_cast<char>('a' + i % 26);
    // Program 4 has a neighbour on each side, and both are looked at below.
    p->setProgram(4);
    p->setProgramName(longName.c_str());
    EXPECT_EQ(p->programName(), longName.substr(0, 23));
    expectBoundedText(p, vst::effGetProgramName, 0, 24, "renamed program");
    // Its neighbours keep their names.
    p->setProgram(3);
    EXPECT_EQ(p->programName(), "Dentists Trash");
    p->setProgram(5);
    // Only the length is checked here: text spilling over from program 4 without a terminator
    // would read as a longer name.
    EXPECT_LE(p->programName().size(), 23u);
}

TEST(BadInput, NullTextPointersAreIgnored) {
    const vst::VstInt32 opcodes[] = {vst::effGetParamName,   vst::effGetParamLabel,   vst::effGetParamDisplay,
                                     vst::effGetProgramName, vst::effSetProgramName, vst::effGetEffectName,
                                     vst::effGetVendorString, vst::effGetProductString, vst::effCanDo,
                                     vst::effGetProgramNameIndexed, vst::effString2Parameter, vst::effGetErrorText,
                                     vst::effProcessEvents,  vst::effEditGetRect};
    Plugin p;
    p->setProgram(1);
    for (vst::VstInt32 opcode : opcodes) {
        // Valid and invalid indexes both, because a rejected index could hide a missing check of
        // the pointer.
        for (vst::VstInt32 index : {0, 5, 29, -1, 30}) p->dispatch(opcode, index, 0, nullptr);
    }
    // Nothing was written anywhere the effect reads from.
    EXPECT_EQ(p->programName(), "Rubber band");
    EXPECT_EQ(p->parameterName(5), "Samplerate");
    EXPECT_EQ(p->text(vst::effGetEffectName), "Kravnik II");
    std::vector<float> out;
    processBlocks(p, 4, 1, &out);
    EXPECT_TRUE(allFinite(out));
}

// Runs each rate in a new effect, then returns the same effect to the normal rate. Output at the
// bad rate is not examined; what counts is that the calls return and that the effect recovers.
TEST(BadInput, SampleRatesNoHostSends) {
    const float rates[] = {0.0f, 0.5f, -44100.0f, kNaN, 1e12f, kInf, -kInf, 1e-30f, 0.999f, 1.0f};
    for (float rate : rates) {
        SCOPED_TRACE(testing::Message() << "rate " << rate);
        for (int program : {0, 1, 3}) {
            Plugin p;
            p->setProgram(program);
            // The rate is changed while the effect is switched off, here and on the way back to
            // kRate.
            p->mainsChanged(false);
            p->setSampleRate(rate);
            p->mainsChanged(true);
            processBlocks(p, 8);  // returns: the block processor advances whatever the rate
            p->mainsChanged(false);
            p->setSampleRate(kRate);
            p->mainsChanged(true);
            std::vector<float> out;
            // Only the last of the 24 blocks is kept, which leaves the ones before it for the
            // effect to settle.
            processBlocks(p, 24, 2, &out);
            EXPECT_TRUE(allFinite(out)) << "program " << program << ": first non-finite sample at "
                                        << firstNonFinite(out);
        }
    }
}

// A burst of non-finite or huge samples from upstream, then normal audio: within one control
// period of the burst's end the output is finite again and stays so.
TEST(BadInput, TheEffectRecoversFromANonFiniteBurst) {
    // 3e38 is still finite but close to the largest float, about 3.4e38, so merely doubling it
    // gives infinity inside the effect.
    const float bursts[] = {kNaN, kInf, -kInf, 3e38f, -3e38f};
    constexpr std::size_t kBurstStart = 5000, kBurstLength = 300;
    constexpr std::size_t kTotal = 12 * kBlock;
    for (int program = 0; program < 5; ++program) {
        for (float value : bursts) {
            SCOPED_TRACE(testing::Message() << "program " << program << ", burst of " << value);
            Plugin p;
            p->setProgram(program);
            Stereo input = testSignal(kTotal);
            for (int c = 0; c < 2; ++c) {
                for (std::size_t i = kBurstStart; i < kBurstStart + kBurstLength; ++i) input.ch[c][i] = value;
            }
            const Stereo output = render(*p, input, Entry::replacing);
            // The burst covers frames 5000 to 5299, so checking resumes at 5300 plus one control
            // period. Output between the burst's start and that point may be anything.
            const std::size_t recovered = kBurstStart + kBurstLength + kControlPeriod;
            for (int c = 0; c < 2; ++c) {
                EXPECT_TRUE(allFinite({output.ch[c].data(), kBurstStart})) << "channel " << c;
                // firstNonFinite gives the channel's length when it finds nothing, hence the
                // comparison with kTotal.
                const std::size_t bad = firstNonFinite(output.ch[c], recovered);
                EXPECT_EQ(bad, kTotal) << "channel " << c << ": non-finite at " << bad << ", "
                                       << bad - kBurstStart - kBurstLength << " after the burst";
                // Rules out a recovery into silence, which would be finite as well.
                EXPECT_NE(std::vector<float>(output.ch[c].begin() + recovered, output.ch[c].end()),
                          std::vector<float>(kTotal - recovered, 0.0f));
            }
        }
    }
}

namespace {

// An event list of any length and contents, laid out as VstEvents.
struct RawEvents {
    // The pointers refer to elements of midi, so that vector must not grow afterwards, and a copy
    // of the object would still point into the original. The header gets room for n pointers on
    // top of those VstEvents already declares.
    explicit RawEvents(std::size_t n) : midi(n), pointers(n) {
        for (std::size_t i = 0; i < n; ++i) {
            midi[i].type = vst::kVstMidiType;
            midi[i].byteSize = sizeof(vst::VstMidiEvent);
            pointers[i] = reinterpret_cast<vst::VstEvent*>(&midi[i]);
        }
        header.resize(sizeof(vst::VstEvents) + n * sizeof(vst::VstEvent*));
        count(static_cast<vst::VstInt32>(n));
    }
    // Stores the bytes unmasked, so that a test can put values above 127 where MIDI allows only 7
    // bits.
    void cc(std::size_t i, std::uint8_t controller, std::uint8_t level) {
        midi[i].midiData[0] = static_cast<char>(0xB0);
        midi[i].midiData[1] = static_cast<char>(controller);
        midi[i].midiData[2] = static_cast<char>(level);
    }
    // Changes only the number the list claims; the storage keeps its size. A count above the real
    // one would send the reader past the end.
    void count(vst::VstInt32 n) { numEvents = n; }
    // Rebuilds the header on every call, so pointers and counts altered after construction take
    // effect. The result points into this object and lives no longer than it.
    vst::VstEvents* list() {
        auto* events = reinterpret_cast<vst::VstEvents*>(header.data());
        events->numEvents = numEvents;
        events->reserved = 0;
        // Copied as bytes from the member's offset, since the list may be longer than the array
        // VstEvents declares.
        std::memcpy(header.data() + offsetof(vst::VstEvents, events), pointers.data(),
                    pointers.size() * sizeof(vst::VstEvent*));
        return events;
    }

    std::vector<vst::VstMidiEvent> midi;
    std::vector<vst::VstEvent*> pointers;
    std::vector<unsigned char> header;
    vst::VstInt32 numEvents = 0;
};

}  // namespace

// Controller 68 drives parameter 0, so a list wrongly accepted at level 127 would move it from
// 0.25 to 1 and show up in the comparison.
TEST(BadInput, MalformedEventListsChangeNothingAndLaterControllersWork) {
    struct Case {
        const char* what;
        void (*build)(RawEvents&);
        bool changesNothing;  // false where the implementation may take the event or skip it
    };
    // In the case with data bytes above 127, 0xC4 and 0xFF would become 68 and 127 if the top bit
    // were masked off, a valid change of parameter 0. Expecting no change therefore demands that
    // the event is dropped, not repaired.
    const Case cases[] = {
        {"not a MIDI event", [](RawEvents& e) { e.cc(0, 68, 127); e.midi[0].type = vst::kVstSysExType; }, true},
        {"an unknown type", [](RawEvents& e) { e.cc(0, 68, 127); e.midi[0].type = 99; }, true},
        {"a negative type", [](RawEvents& e) { e.cc(0, 68, 127); e.midi[0].type = -1; }, true},
        {"a null event", [](RawEvents& e) { e.pointers[0] = nullptr; }, true},
        {"a count of 0", [](RawEvents& e) { e.cc(0, 68, 127); e.count(0); }, true},
        {"a count of -1", [](RawEvents& e) { e.cc(0, 68, 127); e.count(-1); }, true},
        {"the most negative count", [](RawEvents& e) { e.cc(0, 68, 127); e.count(INT32_MIN); }, true},
        {"byte size 0", [](RawEvents& e) { e.cc(0, 68, 127); e.midi[0].byteSize = 0; }, false},
        {"a negative byte size", [](RawEvents& e) { e.cc(0, 68, 127); e.midi[0].byteSize = -100; }, false},
        {"a huge byte size", [](RawEvents& e) { e.cc(0, 68, 127); e.midi[0].byteSize = INT32_MAX; }, false},
        {"data bytes above 127", [](RawEvents& e) { e.cc(0, 0xC4, 0xFF); }, true},
        {"a level above 127", [](RawEvents& e) { e.cc(0, 68, 0xFF); }, false},
        {"wild sample offsets", [](RawEvents& e) { e.cc(0, 68, 127); e.midi[0].deltaFrames = INT32_MIN; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plugin p;
        p->setParameter(0, 0.25f);
        const std::vector<float> before = p.parameters();
        RawEvents events(1);
        c.build(events);
        EXPECT_EQ(p->processEvents(events.list()), 1);
        std::vector<float> out;
        // Audio has to run before the parameters are read, as a change may still be waiting in the
        // queue.
        processBlocks(p, 2, 1, &out);
        EXPECT_TRUE(allFinite(out));
        if (c.changesNothing) {
            EXPECT_EQ(p.parameters(), before);
        }
        // Controller 69 is parameter 1. Status 0xB5 is a different MIDI channel from the 0xB0 used
        // above, and the change is expected all the same.
        const MidiMessage cc{0, 0xB5, 69, 127};
        p->processEvents({&cc, 1});
        processBlocks(p, 1);
        EXPECT_EQ(p->getParameter(1), 1.0f);
    }
}

TEST(BadInput, ANullEventListIsIgnored) {
    Plugin p;
    const std::vector<float> before = p.parameters();
    // The cast selects the overload that takes a raw event list; the other calls here pass
    // MidiMessage lists.
    p->processEvents(static_cast<vst::VstEvents*>(nullptr));
    processBlocks(p, 1);
    EXPECT_EQ(p.parameters(), before);
    const MidiMessage cc{0, 0xB0, 68, 0};
    EXPECT_EQ(p->processEvents({&cc, 1}), 1);
    processBlocks(p, 1);
    EXPECT_EQ(p->getParameter(0), 0.0f);
}

// More events before a drain than the queue holds: what is kept is applied once, in order, and
// the queue works normally afterwards.
TEST(BadInput, MoreEventsThanTheQueueHolds) {
    for (std::size_t n : {1025u, 1500u, 4000u}) {
        SCOPED_TRACE(n);
        Plugin p;
        p->setParameter(0, 0.5f);
        std::vector<MidiMessage> ccs;
        // Levels run from 0 to 99 and repeat, so any value that comes from a queued event is below
        // 100.
        for (std::size_t i = 0; i < n; ++i) ccs.push_back({0, 0xB0, 68, static_cast<std::uint8_t>(i % 100)});
        EXPECT_EQ(p->processEvents(ccs), 1);
        // And more in a second list before any audio.
        EXPECT_EQ(p->processEvents(ccs), 1);
        processBlocks(p, 1);
        const float applied = p->getParameter(0);
        const float level = std::round(applied * 127.0f);
        // Exact equality proves the value came from a controller level. The starting 0.5 would
        // fail: 0.5 * 127 is 63.5, which rounds to 64, and 64 / 127 is about 0.504.
        EXPECT_EQ(applied, level * (1.0f / 127.0f));
        EXPECT_LT(level, 100.0f);
        // Nothing stale is replayed by later audio.
        p->setParameter(0, 0.5f);
        // A leftover event would overwrite the 0.5 just set by hand.
        processBlocks(p, 3);
        EXPECT_EQ(p->getParameter(0), 0.5f);
        // And the queue takes new changes again.
        const MidiMessage cc{0, 0xB0, 97, 127};
        p->processEvents({&cc, 1});
        processBlocks(p, 1);
        EXPECT_EQ(p->getParameter(29), 1.0f);
    }
}
