/*
 * Exercises the log that keeps what a plug-in tells its host in two forms: a count per opcode and
 * an ordered list of edit events. The two are filled by separate calls, so recording an event does
 * not count an opcode, and clearing empties both. The list has a fixed capacity, past which events
 * are tallied as dropped. The last test fills one log from several threads and reads it after they
 * have joined.
 */
#include "CallLog.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using testhost::CallLog;
using testhost::HostEvent;
using testhost::HostEventKind;

TEST(CallLog, CountsEachOpcodeApartAndFoldsTheRestTogether) {
    CallLog log;
    log.countCall(vst::audioMasterWantMidi);
    log.countCall(vst::audioMasterWantMidi);
    log.countCall(vst::audioMasterGetTime);
    // A negative opcode and one as high as 1000 have no count of their own, so both land in the
    // shared slot, which is why it reads 2 below.
    log.countCall(-5);
    log.countCall(1000);
    EXPECT_EQ(log.count(vst::audioMasterWantMidi), 2);
    EXPECT_EQ(log.count(vst::audioMasterGetTime), 1);
    EXPECT_EQ(log.count(vst::audioMasterAutomate), 0);
    EXPECT_EQ(log.count(CallLog::kOtherOpcodes), 2);
}

TEST(CallLog, KeepsEventsInOrderAndClearForgetsThem) {
    CallLog log;
    const std::vector<HostEvent> sent = {
        {HostEventKind::beginEdit, 6, 0.0f}, {HostEventKind::automate, 6, 0.25f}, {HostEventKind::endEdit, 6, 0.0f}};
    for (const auto& event : sent) log.recordEvent(event.kind, event.index, event.value);
    log.countCall(vst::audioMasterAutomate);
    EXPECT_EQ(log.events(), sent);

    log.clear();
    EXPECT_TRUE(log.events().empty());
    EXPECT_EQ(log.count(vst::audioMasterAutomate), 0);
}

TEST(CallLog, CountsWhatNoLongerFits) {
    CallLog log;
    const std::size_t extra = 3;
    // The index doubles as a serial number, so the last event kept shows which ones went: the
    // newest three are dropped and the oldest stay.
    for (std::size_t i = 0; i < CallLog::kEventCapacity + extra; ++i)
        log.recordEvent(HostEventKind::automate, static_cast<int>(i), 0.5f);
    const auto events = log.events();
    ASSERT_EQ(events.size(), CallLog::kEventCapacity);
    EXPECT_EQ(events.back().index, static_cast<int>(CallLog::kEventCapacity - 1));
    EXPECT_EQ(log.droppedEvents(), static_cast<std::int64_t>(extra));
}

// Plug-ins report from the audio and the UI thread at once; nothing may be lost or torn.
TEST(CallLog, TakesEventsAndCountsFromSeveralThreads) {
    CallLog log;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes t while earlier threads
        // may still be running.
        threads.emplace_back([&log, t] {
            for (int i = 0; i < kPerThread; ++i) {
                log.countCall(vst::audioMasterAutomate);
                log.recordEvent(HostEventKind::automate, t, static_cast<float>(i));
            }
        });
    }
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(log.count(vst::audioMasterAutomate), kThreads * kPerThread);
    const auto events = log.events();
    // All 2000 events have to fit, so this test also needs a capacity of at least that many.
    ASSERT_EQ(events.size(), static_cast<std::size_t>(kThreads * kPerThread));
    std::vector<float> nextValue(kThreads, 0.0f);
    for (const auto& event : events) {
        // The index is checked before it is used as a subscript below, so a torn event ends the
        // test instead of reading outside nextValue.
        ASSERT_GE(event.index, 0);
        ASSERT_LT(event.index, kThreads);
        // Each thread's own events keep their order.
        EXPECT_EQ(event.value, nextValue[static_cast<std::size_t>(event.index)]);
        nextValue[static_cast<std::size_t>(event.index)] += 1.0f;
    }
}
