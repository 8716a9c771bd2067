// MIDI control of parameters through effProcessEvents: controllers 68 to 97 on any channel move
// parameters 0 to 29 at the next control update, and nothing else moves anything.
#include "LoadedModule.h"

#include <gtest/gtest.h>

#include <vector>

using namespace moduletest;
using testhost::MidiMessage;

namespace {

// A block of 1024 frames is longer than four control periods of at most 221 samples, so at the
// default rate at least one update falls inside it and queued changes are applied by the time it
// returns. The output is thrown away.
void processOneBlock(Plugin& p) {
    Stereo input = testSignal(kBlock);
    Stereo output(kBlock);
    p->processReplacing(input.ptrs(), output.ptrs(), kBlock);
}

// Channels count from 0, so 15 gives 0xBF. A number above 15 would spill into the upper half of
// the byte and could change the kind of message.
std::uint8_t controlChange(int channel) { return static_cast<std::uint8_t>(0xB0 | channel); }

}  // namespace

TEST(Midi, ControllersMoveTheirParameterAtTheNextAudioCall) {
    struct Case {
        int channel;
        std::uint8_t controller;
        std::uint8_t level;
        int parameter;
        float before;  // set first, so that the change shows
        float after;
    };
    // The parameter is the controller less 68, so 75 moves parameter 7 and 97 moves 29. The level
    // is multiplied by a rounded 1/127, and the expected value is written the same way because the
    // comparison allows no tolerance; 64.0f / 127.0f could differ in the last bit.
    const Case cases[] = {
        {0, 68, 127, 0, 0.25f, 1.0f},
        {15, 68, 127, 0, 0.25f, 1.0f},
        {0, 97, 0, 29, 0.5f, 0.0f},
        {15, 97, 0, 29, 0.5f, 0.0f},
        {9, 75, 127, 7, 0.0f, 1.0f},
        {3, 80, 0, 12, 1.0f, 0.0f},
        {0, 70, 64, 2, 0.0f, 64.0f * (1.0f / 127.0f)},
        {15, 70, 64, 2, 0.0f, 64.0f * (1.0f / 127.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel + 1 << " controller " << int(c.controller)
                                        << " level " << int(c.level));
        // A new effect for each row keeps queued changes and earlier values from reaching the next
        // one.
        Plugin p;
        p->setParameter(c.parameter, c.before);
        const MidiMessage cc{0, controlChange(c.channel), c.controller, c.level};
        EXPECT_EQ(p->processEvents({&cc, 1}), 1);
        EXPECT_EQ(p->getParameter(c.parameter), c.before);  // queued, not applied yet
        processOneBlock(p);
        EXPECT_EQ(p->getParameter(c.parameter), c.after);
    }
}

TEST(Midi, OtherMessagesChangeNothing) {
    // Controllers 67 and 98 lie just outside the range on either side. Several other messages
    // carry 68 or 90 as a data byte under a different status, which catches code that looks at the
    // controller number without checking the status first.
    const std::vector<std::vector<MidiMessage>> lists = {
        {{0, 0xB0, 67, 127}},
        {{0, 0xBF, 98, 0}},
        {{0, 0xB0, 0, 5}, {0, 0xB0, 7, 100}, {0, 0xB0, 127, 1}},
        {{0, 0x90, 60, 100}, {10, 0x80, 60, 0}, {20, 0x90, 62, 0}, {30, 0x9F, 127, 127}},
        {{0, 0xC0, 5, 0}, {0, 0xE0, 0, 127}, {0, 0xD0, 90, 0}, {0, 0xA0, 60, 90}},
        {{0, 0xF0, 68, 127}, {0, 0xF8, 0, 0}, {0, 0x00, 68, 127}, {0, 0x68, 0x7F, 0}},
        {},
    };
    for (std::size_t l = 0; l < lists.size(); ++l) {
        Plugin p;
        p->setProgram(2);
        const std::vector<float> before = p.parameters();
        // The answer is 1 even when the list is empty or holds nothing the effect uses.
        EXPECT_EQ(p->processEvents(lists[l]), 1) << "list " << l;
        processOneBlock(p);
        // A second block would reveal a change that was merely delayed.
        processOneBlock(p);
        EXPECT_EQ(p.parameters(), before) << "list " << l;
    }
}

TEST(Midi, TheLastOfSeveralChangesWins) {
    Plugin p;
    // Controller 68 arrives on two channels but moves the same parameter, so 10, 90 and 30 compete
    // for parameter 0 and the last, 30, stays. Controller 69 moves parameter 1 independently.
    const MidiMessage ccs[] = {{0, 0xB0, 68, 10}, {100, 0xB3, 68, 90}, {200, 0xB0, 69, 127}, {900, 0xB0, 68, 30}};
    EXPECT_EQ(p->processEvents(ccs), 1);
    processOneBlock(p);
    EXPECT_EQ(p->getParameter(0), 30.0f * (1.0f / 127.0f));
    EXPECT_EQ(p->getParameter(1), 1.0f);
}

TEST(Midi, ChangesWaitForAudioAndAreAppliedOnce) {
    Plugin p;
    const MidiMessage cc{512, 0xB0, 68, 127};
    p->processEvents({&cc, 1});
    // Queued twice, so the check after the drain also covers a duplicate left behind in the queue.
    p->processEvents({&cc, 1});
    p->setParameter(0, 0.2f);  // automation after the events, before the audio
    // Automation takes effect at once, but the older queued change still overwrites it when audio
    // runs.
    EXPECT_EQ(p->getParameter(0), 0.2f);
    processOneBlock(p);
    EXPECT_EQ(p->getParameter(0), 1.0f);
    // Drained: later audio does not apply them again.
    p->setParameter(0, 0.4f);
    processOneBlock(p);
    processOneBlock(p);
    EXPECT_EQ(p->getParameter(0), 0.4f);
}

// Changes are applied at control updates, one every 5 ms of audio counted across calls; a call
// without samples applies none.
TEST(Midi, ChangesLandAtTheNextControlUpdateWhateverTheBlockSize) {
    Plugin p;
    // At 44100 Hz 5 ms is 220.5 samples, which does not divide 1024, so the single-frame calls
    // below start partway through a period.
    processOneBlock(p);
    Stereo input = testSignal(1);
    Stereo output(1);
    const MidiMessage cc{0, 0xB0, 68, 0};
    p->processEvents({&cc, 1});
    p->processReplacing(input.ptrs(), output.ptrs(), 0);
    EXPECT_EQ(p->getParameter(0), 1.0f);
    int calls = 0;
    // The bound ends the loop after 222 calls if the change never lands, and the upper limit below
    // then fails instead of the test hanging.
    while (p->getParameter(0) != 0.0f && calls <= kControlPeriod) {
        p->processReplacing(input.ptrs(), output.ptrs(), 1);
        ++calls;
    }
    EXPECT_GE(calls, 1);
    EXPECT_LE(calls, kControlPeriod);
}

TEST(Midi, TheHostIsNotToldOfMidiChanges) {
    Plugin p;
    std::vector<MidiMessage> ccs;
    for (std::uint8_t controller = 68; controller <= 97; ++controller) ccs.push_back({0, 0xB0, controller, 64});
    p->processEvents(ccs);
    processOneBlock(p);
    // Checked first, so that the silence towards the host is known to follow real changes to all
    // 30 parameters.
    for (int i = 0; i < kNumParams; ++i) ASSERT_EQ(p->getParameter(i), 64.0f * (1.0f / 127.0f)) << i;
    EXPECT_EQ(p.host().calls().count(vst::audioMasterAutomate), 0);
    EXPECT_EQ(p.host().calls().count(vst::audioMasterBeginEdit), 0);
    EXPECT_EQ(p.host().calls().count(vst::audioMasterEndEdit), 0);
    EXPECT_TRUE(p.host().calls().events().empty());
}

TEST(Midi, ResumeAsksForMidi) {
    // The last argument leaves the effect suspended; otherwise the constructor would already have
    // resumed it and the first count could not be 0.
    Plugin p(kRate, kBlock, false);
    EXPECT_EQ(p.host().calls().count(vst::audioMasterWantMidi), 0);
    p->mainsChanged(false);
    EXPECT_EQ(p.host().calls().count(vst::audioMasterWantMidi), 0);
    p->mainsChanged(true);
    EXPECT_EQ(p.host().calls().count(vst::audioMasterWantMidi), 1);
}
