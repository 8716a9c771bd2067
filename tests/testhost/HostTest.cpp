/*
 * Drives the host's static callback directly, with bare effect records in place of a loaded
 * plug-in. The callback has no host argument: it finds its host through the record's user field,
 * or through a construction scope while no record has been claimed. The tests check the answer to
 * each opcode tried, and what the host keeps as a result: call counts, the event log and the last
 * window size. Counting can be switched off without changing the answers or the events.
 */
#include "Host.h"

#include <gtest/gtest.h>

using testhost::Host;
using testhost::HostEvent;
using testhost::HostEventKind;

namespace {

// Leaves value at 0 and ptr null, which the opcodes tried through it do not need; window sizes
// carry their height in value and so call the callback directly.
vst::VstIntPtr call(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index = 0, float opt = 0.0f) {
    return Host::callback(effect, opcode, index, 0, nullptr, opt);
}

}  // namespace

TEST(Host, AnswersTheCallbacksAHostMust) {
    Host host;
    vst::VstTimeInfo time{};
    host.setTimeInfo(&time);
    vst::AEffect effect{};
    // This link is what leads the static callback to the host; without it the calls below would
    // not be counted here.
    effect.user = &host;
    effect.uniqueID = vst::fourCharCode('T', 'e', 's', 't');

    struct Case {
        vst::VstInt32 opcode;
        vst::VstIntPtr answer;
    };
    const Case cases[] = {
        {vst::audioMasterVersion, Host::kDefaultVersion},
        {vst::audioMasterGetTime, reinterpret_cast<vst::VstIntPtr>(&time)},
        {vst::audioMasterWantMidi, 1},
        {vst::audioMasterIdle, 1},
        {vst::audioMasterCurrentId, effect.uniqueID},
        {vst::audioMasterBeginEdit, 1},
        {vst::audioMasterEndEdit, 1},
        {vst::audioMasterAutomate, 0},
        {vst::audioMasterSizeWindow, 1},
        {vst::audioMasterCanDo, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opcode);
        EXPECT_EQ(call(&effect, c.opcode), c.answer);
        // Each opcode stands once in the table, so a count of 1 shows that calls answered with 0
        // are counted too.
        EXPECT_EQ(host.calls().count(c.opcode), 1);
    }
}

TEST(Host, VersionAndTimeInfoAreTheCallersToSet) {
    Host host;
    vst::AEffect effect{};
    effect.user = &host;
    // No time record has been set, so the answer is a null pointer, seen here as 0.
    EXPECT_EQ(call(&effect, vst::audioMasterGetTime), 0);
    host.setVersion(0);
    EXPECT_EQ(call(&effect, vst::audioMasterVersion), 0);
    host.setVersion(2100);
    EXPECT_EQ(call(&effect, vst::audioMasterVersion), 2100);
}

TEST(Host, RecordsAutomationAndGestures) {
    Host host;
    vst::AEffect effect{};
    effect.user = &host;
    call(&effect, vst::audioMasterBeginEdit, 9);
    call(&effect, vst::audioMasterAutomate, 9, 0.75f);
    call(&effect, vst::audioMasterEndEdit, 9);
    // Only the automate event carries a value; the two gesture events are logged with 0.
    const std::vector<HostEvent> expected = {
        {HostEventKind::beginEdit, 9, 0.0f}, {HostEventKind::automate, 9, 0.75f}, {HostEventKind::endEdit, 9, 0.0f}};
    EXPECT_EQ(host.calls().events(), expected);
}

TEST(Host, KeepsTheLastWindowSizeAskedFor) {
    Host host;
    vst::AEffect effect{};
    effect.user = &host;
    EXPECT_EQ(host.windowSize(), (Host::WindowSize{0, 0}));
    // The width travels in index and the height in value. The second request replaces the first,
    // while both are counted.
    Host::callback(&effect, vst::audioMasterSizeWindow, 1024, 474, nullptr, 0.0f);
    Host::callback(&effect, vst::audioMasterSizeWindow, 1536, 711, nullptr, 0.0f);
    EXPECT_EQ(host.windowSize(), (Host::WindowSize{1536, 711}));
    EXPECT_EQ(host.calls().count(vst::audioMasterSizeWindow), 2);
}

// Before the entry returns there is no record to carry the host; the call still reaches it.
TEST(Host, FindsItsHostDuringConstructionOnly) {
    Host host;
    host.setVersion(1234);
    // With neither a record nor a scope there is no host to ask, so the answer is 0 and nothing is
    // counted.
    EXPECT_EQ(call(nullptr, vst::audioMasterVersion), 0);
    {
        Host::ConstructionScope scope(host);
        EXPECT_EQ(call(nullptr, vst::audioMasterVersion), 1234);
        // A record whose user is still null, as when the entry has built it but the loader has not
        // yet claimed it, also falls back to the scope's host.
        vst::AEffect unclaimed{};
        EXPECT_EQ(call(&unclaimed, vst::audioMasterVersion), 1234);
    }
    EXPECT_EQ(call(nullptr, vst::audioMasterVersion), 0);
    // Of the four calls, the two made inside the scope reached this host.
    EXPECT_EQ(host.calls().count(vst::audioMasterVersion), 2);
}

TEST(Host, TwoHostsKeepTheirRecordsApart) {
    Host first, second;
    vst::AEffect a{}, b{};
    a.user = &first;
    b.user = &second;
    call(&a, vst::audioMasterWantMidi);
    call(&a, vst::audioMasterWantMidi);
    call(&b, vst::audioMasterWantMidi);
    EXPECT_EQ(first.calls().count(vst::audioMasterWantMidi), 2);
    EXPECT_EQ(second.calls().count(vst::audioMasterWantMidi), 1);
}

// A benchmark switches counting off; the answers and the event log must not change with it.
TEST(Host, CountsNothingWhileCountingIsOffAndAnswersAlike) {
    Host host;
    vst::VstTimeInfo time{};
    host.setTimeInfo(&time);
    vst::AEffect effect{};
    effect.user = &host;
    const vst::VstInt32 opcodes[] = {vst::audioMasterVersion, vst::audioMasterGetTime,
                                     vst::audioMasterWantMidi, vst::audioMasterAutomate,
                                     vst::audioMasterCanDo};
    for (const vst::VstInt32 opcode : opcodes) {
        SCOPED_TRACE(opcode);
        // Each opcode is called three times: counted, uncounted, counted again. The count
        // therefore goes 1, 1, 2, and a lost or extra count shows at the step that caused it.
        const vst::VstIntPtr counted = call(&effect, opcode, 3, 0.5f);
        host.setCountingCalls(false);
        EXPECT_EQ(call(&effect, opcode, 3, 0.5f), counted);
        EXPECT_EQ(host.calls().count(opcode), 1);
        host.setCountingCalls(true);
        call(&effect, opcode, 3, 0.5f);
        EXPECT_EQ(host.calls().count(opcode), 2);
    }
    const HostEvent automated = {HostEventKind::automate, 3, 0.5f};
    // Automate is the one opcode in the list that leaves an event. Its three calls give three
    // equal events, including the one made while counting was off.
    EXPECT_EQ(host.calls().events(), std::vector<HostEvent>(3, automated));
}
