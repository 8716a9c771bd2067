// Hosts that break CLAP's rules get refusals, never a crash or a changed state: calls out of
// the lifecycle's order, process records with missing or odd parts, events that are not what
// their header says, bad ids and null pointers, calls from the wrong thread, and a host that
// offers no extension at all.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

#include "ClapFixture.h"

using namespace claptest;

namespace {

// Fills output buffers before a call, so that a sample still equal to it afterwards counts as not
// written. The float holds 12345 exactly, so the comparison can be exact too.
constexpr float kUntouched = 12345.0f;

Stereo untouched(std::size_t frames) { return Stereo(frames, kUntouched); }

// One differing sample in either channel is enough for false, and a signal without frames counts
// as untouched.
bool allUntouched(const Stereo& s) {
    for (const auto& ch : s.ch) {
        for (float v : ch) {
            if (v != kUntouched) return false;
        }
    }
    return true;
}

}  // namespace

TEST(ClapHostile, ProcessBeforeActivateIsAnErrorAndTouchesNothing) {
    // The false leaves the instance inactive, so the first calls below meet it before any
    // activation.
    Plugin p(false);
    Stereo in = moduletest::testSignal(256);
    Stereo out = untouched(256);
    EXPECT_FALSE(p.raw()->start_processing(p.raw()));
    EXPECT_EQ(p->process(in.ptrs(), out.ptrs(), 256), CLAP_PROCESS_ERROR);
    EXPECT_TRUE(allUntouched(out));
    EXPECT_EQ(p.raw()->process(p.raw(), nullptr), CLAP_PROCESS_ERROR);
    // After a deactivation the same.
    ASSERT_TRUE(p->activate(kRate));
    // The buffer needs no refill for the second round, because the check above has just shown that
    // it still holds nothing but the fill value.
    p->deactivate();
    EXPECT_EQ(p->process(in.ptrs(), out.ptrs(), 256), CLAP_PROCESS_ERROR);
    EXPECT_TRUE(allUntouched(out));
}

TEST(ClapHostile, ActivationOutOfOrderOrAtNoRateIsRefused) {
    Plugin p(false);
    // Each rate slips past a different simple check: 0.5 is positive, infinity is above any
    // minimum, and NaN compares false with everything, so a test like rate <= 0 would let it
    // through.
    for (double rate : {0.0, -44100.0, 0.5, std::nan(""), static_cast<double>(INFINITY)}) {
        EXPECT_FALSE(p.raw()->activate(p.raw(), rate, 1, 512)) << rate;
    }
    p.raw()->deactivate(p.raw());  // not active: nothing to do
    // Shows that neither the refused rates nor the idle deactivation left the instance unable to
    // activate. The second activation is refused although its rate is valid, since a running
    // instance must be deactivated before it takes another rate.
    EXPECT_TRUE(p.raw()->activate(p.raw(), 48000.0, 1, 512));
    EXPECT_FALSE(p.raw()->activate(p.raw(), 44100.0, 1, 512));
    p.raw()->deactivate(p.raw());
}

// Goes through the factory by hand, because the point is to leave out stop_processing and
// deactivate. Nothing is expected after destroy: the test passes if the call returns, and the
// pointer must not be used again. The host is declared first, so it outlives the plug-in.
TEST(ClapHostile, AnActiveInstanceDestroyedAllTheSameLeavesNothingBehind) {
    claphost::Host host;
    const clap_plugin_factory_t& f = module().factory();
    const clap_plugin_t* plugin = f.create_plugin(&f, host.clapHost(), "example.qorv.kravnik-ii");
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->init(plugin));
    ASSERT_TRUE(plugin->activate(plugin, kRate, 1, 512));
    ASSERT_TRUE(plugin->start_processing(plugin));
    plugin->destroy(plugin);
}

TEST(ClapHostile, ProcessRecordsWithMissingOrOddPartsAreServed) {
    Plugin p;
    Stereo in = moduletest::testSignal(128);
    using Bend = std::function<void(clap_process_t&, clap_audio_buffer_t&, clap_audio_buffer_t&)>;
    // One way to spoil a well-formed record. The function gets the record and both buffers by
    // reference, and since the record points at those same buffers, a change to a buffer is seen
    // by the plug-in as well.
    struct Case {
        const char* what;
        Bend bend;
    };
    // Every case must still be answered with CLAP_PROCESS_CONTINUE. Cases that null only the
    // buffer pointers keep their counts at 1, so a count alone does not prove that there is
    // something to read.
    const Case cases[] = {
        {"no input buffers", [](auto& r, auto&, auto&) { r.audio_inputs = nullptr; r.audio_inputs_count = 0; }},
        {"no output buffers", [](auto& r, auto&, auto&) { r.audio_outputs = nullptr; r.audio_outputs_count = 0; }},
        {"a count without buffers", [](auto& r, auto&, auto&) { r.audio_inputs = nullptr; r.audio_outputs = nullptr; }},
        {"null channel arrays", [](auto&, auto& i, auto& o) { i.data32 = nullptr; o.data32 = nullptr; }},
        {"no channels", [](auto&, auto& i, auto& o) { i.channel_count = 0; o.channel_count = 0; }},
        {"mono ports", [](auto&, auto& i, auto& o) { i.channel_count = 1; o.channel_count = 1; }},
        {"64-bit buffers only",
         [](auto&, auto& i, auto& o) {
             // Static, because the record keeps pointers to these arrays after the lambda has
             // returned. Input and output share them, so the 64-bit case is also an in-place one.
             static double samples[2][128] = {};
             static double* channels[2] = {samples[0], samples[1]};
             i.data32 = nullptr;
             o.data32 = nullptr;
             i.data64 = channels;
             o.data64 = channels;
         }},
        {"zero frames", [](auto& r, auto&, auto&) { r.frames_count = 0; }},
        {"no event lists", [](auto& r, auto&, auto&) { r.in_events = nullptr; r.out_events = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stereo out = untouched(128);
        float* inPtrs[2] = {in.ch[0].data(), in.ch[1].data()};
        float* outPtrs[2] = {out.ch[0].data(), out.ch[1].data()};
        // Two 32-bit channels, no 64-bit ones, no latency and no channel marked constant.
        clap_audio_buffer_t inputs{inPtrs, nullptr, 2, 0, 0};
        clap_audio_buffer_t outputs{outPtrs, nullptr, 2, 0, 0};
        clap_process_t record = p->processRecord();
        record.frames_count = 128;
        // In CLAP a null transport stands for a host that runs freely, so this is valid in itself
        // and not part of what the cases bend.
        record.transport = nullptr;
        record.audio_inputs = &inputs;
        record.audio_outputs = &outputs;
        record.audio_inputs_count = 1;
        record.audio_outputs_count = 1;
        record.in_events = p->inputEvents().list();
        record.out_events = p->outputEvents().list();
        // Has to come after all the fields are set, or the good values would overwrite the bent
        // ones.
        c.bend(record, inputs, outputs);
        EXPECT_EQ(p->processRaw(&record), CLAP_PROCESS_CONTINUE);
        // Looks only for NaN and infinity. The fill value is finite, so cases in which the plug-in
        // has no output to write pass as well.
        EXPECT_EQ(moduletest::firstNonFinite(out), -1);
    }
    // Channels given as null pointers are skipped, the other one processed.
    Stereo out = untouched(128);
    // Only the left input is null, while the left output is a real buffer. That output must keep
    // its fill value, as there is nothing to compute it from.
    float* inPtrs[2] = {nullptr, in.ch[1].data()};
    float* outPtrs[2] = {out.ch[0].data(), out.ch[1].data()};
    EXPECT_EQ(p->process(inPtrs, outPtrs, 128), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(out.ch[0][0], kUntouched);
    EXPECT_NE(out.ch[1][0], kUntouched);
}

TEST(ClapHostile, ZeroFramesStillTakeTheBlocksValues) {
    Plugin p;
    // 0.125 is a power of two and so survives the way through a float unchanged, which allows the
    // exact comparison below.
    p->inputEvents().paramValue(0, 0, 0.125);
    EXPECT_EQ(p->process(nullptr, nullptr, 0), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(p->paramValue(0), 0.125);
}

TEST(ClapHostile, EventsThatAreNotWhatTheySayAreSkipped) {
    Plugin p;
    const std::vector<double> before = values(*p);
    clap_event_param_value_t e{};
    // A correct event that would set parameter 0 to 0.5. The copies below each spoil one field of
    // it, so a skipped copy is skipped for that field alone.
    e.header = {sizeof e, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    e.param_id = 0;
    e.value = 0.5;
    clap_event_param_value_t otherSpace = e;
    // Event type numbers have a meaning only within their space, so the same type in space 7 is
    // not a parameter value.
    otherSpace.header.space_id = 7;
    clap_event_param_value_t tooShort = e;
    // The header now claims to be the whole event, which puts the parameter id and the value
    // beyond the stated size.
    tooShort.header.size = sizeof(clap_event_header_t);
    clap_event_param_value_t unknownType = e;
    unknownType.header.type = 200;
    clap_event_param_value_t modulation = e;
    // Modulation is an offset on top of a parameter's value, so it must not show up as the value
    // itself.
    modulation.header.type = CLAP_EVENT_PARAM_MOD;
    // A size of 4 covers only the size field, less than the 16 bytes of the header.
    clap_event_midi_t shortMidi{{4, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0}, 0, {0xB0, 68, 0}};
    for (const clap_event_param_value_t* bad : {&otherSpace, &tooShort, &unknownType, &modulation}) {
        p->inputEvents().raw(bad, sizeof *bad);
    }
    p->inputEvents().raw(&shortMidi, sizeof shortMidi);
    Stereo in = moduletest::testSignal(512);
    Stereo out(512);
    EXPECT_EQ(p->process(in.ptrs(), out.ptrs(), 512), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(values(*p), before);
}

TEST(ClapHostile, EventListsThatAnswerNullAreSkipped) {
    Plugin p;
    // Promises 1000 events and hands out none, so each fetched pointer has to be checked whatever
    // the count says. The lambdas capture nothing, which lets them serve as C function pointers.
    clap_input_events_t liar{nullptr, [](const clap_input_events_t*) -> std::uint32_t { return 1000; },
                             [](const clap_input_events_t*, std::uint32_t) -> const clap_event_header_t* {
                                 return nullptr;
                             }};
    // Refuses every event, as a full queue would; the block must carry on without it.
    clap_output_events_t full{nullptr, [](const clap_output_events_t*, const clap_event_header_t*) { return false; }};
    Stereo in = moduletest::testSignal(64);
    Stereo out(64);
    p->process(in.ptrs(), out.ptrs(), 64);  // fills the record's buffers
    // The copy still points at the buffers of the call before, so in and out have to live until
    // processRaw is done.
    clap_process_t record = p->processRecord();
    record.in_events = &liar;
    record.out_events = &full;
    EXPECT_EQ(p->processRaw(&record), CLAP_PROCESS_CONTINUE);
}

TEST(ClapHostile, BadIdsAndNullPointersAreRefused) {
    Plugin p(false);
    const auto* params = p->extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    ASSERT_NE(params, nullptr);
    // 7.0 lies outside the 0 to 1 range of the parameters, so any write by a refused call would
    // show.
    double v = 7.0;
    EXPECT_FALSE(params->get_value(p.raw(), kParamCount, &v));
    EXPECT_FALSE(params->get_value(p.raw(), CLAP_INVALID_ID, &v));
    EXPECT_EQ(v, 7.0);
    EXPECT_FALSE(params->get_value(p.raw(), 0, nullptr));
    EXPECT_FALSE(params->get_info(p.raw(), 0, nullptr));
    char text[8];
    std::memset(text, 'x', sizeof text);
    EXPECT_FALSE(params->value_to_text(p.raw(), kParamCount, 0.5, text, sizeof text));
    // First no buffer with a size, then a buffer with size 0, where not even the terminator fits.
    EXPECT_FALSE(params->value_to_text(p.raw(), 0, 0.5, nullptr, 16));
    EXPECT_FALSE(params->value_to_text(p.raw(), 0, 0.5, text, 0));
    EXPECT_EQ(text[0], 'x');
    // A short buffer gets a cut, terminated text.
    EXPECT_TRUE(params->value_to_text(p.raw(), 13, 0.5, text, 4));
    EXPECT_STREQ(text, "180");
    // Which text NaN gets is left open; it only has to end within the buffer.
    EXPECT_TRUE(params->value_to_text(p.raw(), 0, std::nan(""), text, sizeof text));
    EXPECT_LT(std::strlen(text), sizeof text);
    EXPECT_FALSE(params->text_to_value(p.raw(), 0, nullptr, &v));
    EXPECT_FALSE(params->text_to_value(p.raw(), 0, "50", nullptr));
    params->flush(p.raw(), nullptr, nullptr);
}

TEST(ClapHostile, MainThreadCallsFromAnotherThreadAreRefused) {
    Plugin p(false);
    const std::vector<std::uint8_t> saved = p->saveState();
    ASSERT_FALSE(saved.empty());
    // Joined at once, so the references captured stay valid and nothing runs beside the calls that
    // follow. An empty vector from saveState means that the save was refused.
    std::thread([&] {
        EXPECT_FALSE(p.raw()->activate(p.raw(), kRate, 1, 512));
        EXPECT_TRUE(p->saveState().empty());
        EXPECT_FALSE(p->loadState(saved));
    }).join();
    // Would fail if the other thread's activation had gone through, since an active instance
    // refuses a second one.
    EXPECT_TRUE(p->activate(kRate));
}

TEST(ClapHostile, AHostWithoutExtensionsGetsAWorkingPlugin) {
    Plugin p(true, {false, false, false, false, false, false});
    Stereo in = moduletest::testSignal(512);
    Stereo out(512);
    p->inputEvents().paramValue(0, 0, 0.5);
    EXPECT_EQ(p->process(in.ptrs(), out.ptrs(), 512), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(p->paramValue(0), 0.5);
    const std::vector<std::uint8_t> saved = p->saveState();
    EXPECT_TRUE(p->loadState(saved));
    // Without thread-check the plug-in cannot tell threads apart and trusts the host.
    std::thread([&] { EXPECT_FALSE(p->saveState().empty()); }).join();
}

TEST(ClapHostile, AHostWhoseAnswersAreNullGetsAWorkingPlugin) {
    claphost::Host host;
    // A shallow copy: its other callbacks still lead to host. The plug-in keeps to this record
    // until destroy, so both must outlive it.
    clap_host_t bare = *host.clapHost();
    // Here the function pointer itself is null, so the plug-in has to check it before the call,
    // not just the answer.
    bare.get_extension = nullptr;
    const clap_plugin_factory_t& f = module().factory();
    const clap_plugin_t* plugin = f.create_plugin(&f, &bare, "example.qorv.kravnik-ii");
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(plugin->init(plugin));
    EXPECT_TRUE(plugin->activate(plugin, kRate, 1, 64));
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
}
