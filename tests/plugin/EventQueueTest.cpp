/*
 * Checks how MIDI controller messages become parameter changes, mostly through a CrushEffect built
 * on the fake host. EventList builds a host-style event list, processEvents puts the matching
 * messages in the effect's EventQueue, and the parameters move only when a later processReplacing
 * call drains it. The tests look at the queue between those two steps and at the parameters after
 * the second. One test drives an EventQueue directly through take and release.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CrushEffect.h"
#include "EventQueue.h"
#include "FakeHost.h"

namespace {

// An event list owning its events.
struct EventList {
    std::vector<vst::VstMidiEvent> midi;
    std::vector<vst::VstEvent*> pointers;
    std::vector<unsigned char> storage;

    void add(unsigned char status, unsigned char data1, unsigned char data2, int type = vst::kVstMidiType) {
        vst::VstMidiEvent e{};
        e.type = type;
        e.byteSize = sizeof e;
        e.midiData[0] = static_cast<char>(status);
        e.midiData[1] = static_cast<char>(data1);
        e.midiData[2] = static_cast<char>(data2);
        midi.push_back(e);
    }
    // Pointers are collected here and not in add, because a growing midi vector may move its
    // events. The result points into this object, so it holds only until the next add or list
    // call.
    vst::VstEvents* list() {
        pointers.clear();
        for (auto& e : midi) pointers.push_back(reinterpret_cast<vst::VstEvent*>(&e));
        // The struct declares a short pointer array at its end, so room for every pointer is added
        // on top of its full size.
        storage.assign(sizeof(vst::VstEvents) + pointers.size() * sizeof(void*), 0);
        auto* events = reinterpret_cast<vst::VstEvents*>(storage.data());
        events->numEvents = static_cast<vst::VstInt32>(pointers.size());
        std::copy(pointers.begin(), pointers.end(), events->events);
        return events;
    }
};

struct QueueFixture : ::testing::Test {
    std::unique_ptr<CrushEffect> effect;
    void SetUp() override {
        // The call counts are static and outlive a test, so they are cleared before the
        // constructor can reach the host.
        FakeHost::reset();
        effect = std::make_unique<CrushEffect>(FakeHost::callback);
    }
    // Silent buffers serve as both input and output. Several tests rely on the default 64 frames
    // being enough for a fresh effect to drain its queue.
    void process(int frames = 64) {
        std::vector<float> l(frames), r(frames);
        float* io[2] = {l.data(), r.data()};
        effect->processReplacing(io, io, frames);
    }
    // Equal read and write positions mean either an empty or a full queue, and only the waiting
    // count tells which; the modulo makes the check hold for both.
    void invariantHolds() const {
        const EventQueue& q = effect->eventQueue();
        EXPECT_EQ((q.readPosition() + q.waiting()) % kEventQueueSize, q.writePosition());
        EXPECT_GE(q.waiting(), 0);
        EXPECT_LE(q.waiting(), kEventQueueSize);
    }
};

}  // namespace

// The parameter index is the controller number less 68: 68 gives 0, 75 gives 7 and 97 gives 29.
TEST_F(QueueFixture, ControllersMoveParametersAtTheNextControlUpdate) {
    process(512);  // the next update is some samples away
    EventList events;
    events.add(0xB0, 68, 0);    // Dry/Wet
    events.add(0xBF, 97, 127);  // LFO DR O, channel 16
    events.add(0xB0, 75, 64);   // Samplerate
    EXPECT_EQ(effect->processEvents(events.list()), 1);
    EXPECT_EQ(effect->getParameter(0), 1.0f);  // not applied yet
    process(256);
    EXPECT_EQ(effect->getParameter(0), 0.0f);
    EXPECT_EQ(effect->getParameter(29), 1.0f);
    EXPECT_EQ(effect->getParameter(7), 64.0f * (1.0f / 127.0f));
    // Changes that arrive as MIDI are not reported back to the host as automation.
    EXPECT_EQ(FakeHost::calls[vst::audioMasterAutomate], 0);
}

TEST_F(QueueFixture, SameControllerOnAnyChannelMovesTheSameParameter) {
    for (unsigned char status : {0xB0, 0xBF}) {
        EventList events;
        events.add(status, 70, 127);
        effect->processEvents(events.list());
        process(256);  // at least one control period
        EXPECT_EQ(effect->getParameter(2), 1.0f) << int(status);
        // Back to 0, so that the second channel has to move the parameter itself.
        effect->setParameter(2, 0.0f);
    }
}

TEST_F(QueueFixture, OnlyControllers68To97AreQueued) {
    EventList events;
    events.add(0xB0, 67, 100);
    events.add(0xB0, 98, 100);
    events.add(0xC0, 5, 0);        // program change
    events.add(0xE0, 0, 64);       // pitch bend
    events.add(0xD0, 40, 0);       // channel pressure
    events.add(0xA0, 60, 40);      // poly pressure
    events.add(0x90, 60, 0);       // note on, velocity 0
    events.add(0x93, 61, 100);     // note on
    events.add(0x80, 62, 50);      // note off
    events.add(0xB0, 70, 100, 6);  // not a MIDI event
    events.add(0x40, 70, 100);     // running-status data byte
    effect->processEvents(events.list());
    EXPECT_EQ(effect->eventQueue().waiting(), 0);
    process();
    for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(effect->getParameter(i), factoryPrograms[0].values[i]);
    invariantHolds();
}

// The notes before the first controller would fill the queue on their own, so both controllers
// arrive only if notes are skipped before a slot is taken.
TEST_F(QueueFixture, NotesTakeNoSlotsFromControllers) {
    EventList events;
    for (int i = 0; i < kEventQueueSize; ++i) events.add(0x90, 60, 100);
    events.add(0xB0, 68, 0);
    for (int i = 0; i < kEventQueueSize; ++i) events.add(0x80, 60, 0);
    events.add(0xB0, 69, 127);
    effect->processEvents(events.list());
    EXPECT_EQ(effect->eventQueue().waiting(), 2);
    process();
    EXPECT_EQ(effect->getParameter(0), 0.0f);
    EXPECT_EQ(effect->getParameter(1), 1.0f);
}

TEST(EventQueueEntries, AnEntryCarriesTheParameterAndTheLevelOver127) {
    EventQueue queue;
    queue.clear();
    EventList events;
    events.add(0xB1, 80, 3);
    events.add(0xBF, 68, 127);
    queue.queueMidi(*events.list());
    const QueuedEvent* first = queue.take();
    EXPECT_EQ(first->paramIndex, 12);
    EXPECT_EQ(first->value, 3.0f * (1.0f / 127.0f));
    queue.release();
    const QueuedEvent* second = queue.take();
    EXPECT_EQ(second->paramIndex, 0);
    EXPECT_EQ(second->value, 1.0f);
    queue.release();
    EXPECT_EQ(queue.take(), nullptr);
}

// A negative count must end the loop at once; read as unsigned it would run far past the list.
TEST_F(QueueFixture, EmptyAndNegativeListsQueueNothing) {
    vst::VstEvents empty{};
    for (int count : {0, -1, -100000}) {
        empty.numEvents = count;
        EXPECT_EQ(effect->processEvents(&empty), 1);
    }
    EXPECT_EQ(effect->processEvents(nullptr), 1);
    EXPECT_EQ(effect->eventQueue().waiting(), 0);
}

TEST_F(QueueFixture, SeveralChangesInOnePeriodApplyInOrder) {
    EventList events;
    for (unsigned char level : {10, 90, 40}) events.add(0xB0, 68, level);
    effect->processEvents(events.list());
    process();
    EXPECT_EQ(effect->getParameter(0), 40.0f * (1.0f / 127.0f));
}

TEST_F(QueueFixture, AFullQueueKeepsWhatWaitsAndDropsTheNewcomers) {
    EventList events;
    // Levels tell early events from late ones: 1/127 afterwards means that no event from index
    // 1024 on got in. This needs a queue of at most 1024 entries.
    for (int i = 0; i < 1500; ++i) events.add(0xB0, 68, i < 1024 ? 1 : 127);
    effect->processEvents(events.list());
    EXPECT_EQ(effect->eventQueue().waiting(), kEventQueueSize);
    invariantHolds();
    process();
    EXPECT_EQ(effect->getParameter(0), 1.0f / 127.0f);
    EXPECT_EQ(effect->eventQueue().waiting(), 0);
    invariantHolds();
    // After a drain the ring takes events again, wrapping around its end.
    EventList more;
    for (int i = 0; i < 700; ++i) more.add(0xB0, 69, 127);
    effect->processEvents(more.list());
    invariantHolds();
    process();
    EXPECT_EQ(effect->getParameter(1), 1.0f);
    invariantHolds();
}
