// What a host learns about the effect right after loading it: the record, the dispatcher's
// identity answers and the capability table.
#include "LoadedModule.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace moduletest;

// The comparisons are exact: the flags are matched as a whole, so one flag too many fails as
// surely as a missing one. The function pointers are only required to be set.
TEST(Identity, RecordFields) {
    Plugin p;
    const vst::AEffect* e = p->effect();
    EXPECT_EQ(e->magic, vst::fourCharCode('V', 's', 't', 'P'));
    EXPECT_EQ(e->numPrograms, 16);
    EXPECT_EQ(e->numParams, 30);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    // Has editor, can mono, can process replacing; no program chunks, no double precision.
    EXPECT_EQ(e->flags, vst::effFlagsHasEditor | vst::effFlagsCanMono | vst::effFlagsCanReplacing);
    EXPECT_EQ(e->uniqueID, vst::fourCharCode('K', 'R', 'V', 'N'));
    EXPECT_EQ(e->version, 1);
    EXPECT_EQ(e->initialDelay, 0);
    EXPECT_EQ(e->ioRatio, 1.0f);
    EXPECT_NE(e->dispatcher, nullptr);
    EXPECT_NE(e->process, nullptr);
    EXPECT_NE(e->processReplacing, nullptr);
    EXPECT_NE(e->setParameter, nullptr);
    EXPECT_NE(e->getParameter, nullptr);
}

TEST(Identity, DispatcherNumbers) {
    struct Case {
        vst::VstInt32 opcode;
        vst::VstIntPtr answer;
    };
    const Case cases[] = {
        {vst::effGetVstVersion, 2200},
        {vst::effGetPlugCategory, vst::kPlugCategEffect},
        {vst::effGetVendorVersion, 1},
        {vst::effGetNumProgramCategories, 1},
        {vst::effGetProgram, 0},
    };
    Plugin p;
    for (const Case& c : cases) EXPECT_EQ(p->dispatch(c.opcode), c.answer) << "opcode " << c.opcode;
}

TEST(Identity, NamesAnswerOne) {
    struct Case {
        vst::VstInt32 opcode;
        const char* text;
    };
    const Case cases[] = {
        {vst::effGetEffectName, "Kravnik II"},
        {vst::effGetVendorString, "Qorv"},
        {vst::effGetProductString, "Kravnik II"},
    };
    Plugin p;
    for (const Case& c : cases) {
        // Zeroed for each row, so an effect that answers 1 without writing leaves an empty string
        // and fails, instead of passing on the text of the row before.
        char buffer[128] = {};
        EXPECT_EQ(p->dispatch(c.opcode, 0, 0, buffer), 1) << "opcode " << c.opcode;
        EXPECT_STREQ(buffer, c.text) << "opcode " << c.opcode;
    }
}

TEST(Identity, CanDoAnswersOneOrMinusOne) {
    struct Case {
        const char* what;
        vst::VstIntPtr answer;
    };
    // The refused rows include near misses of the accepted ones: a plural "receiveVstMidiEvents",
    // a singular "receiveVstEvent", a capital in "MixDryWet" and a trailing space in "2in2out ".
    // They hold the effect to whole, case-sensitive matches, so a prefix or case-blind comparison
    // would fail here.
    const Case cases[] = {
        {"receiveVstEvents", 1},
        {"receiveVstMidiEvent", 1},
        {"receiveVstTimeInfo", 1},
        {"plugAsChannelInsert", 1},
        {"plugAsSend", 1},
        {"1in1out", 1},
        {"2in2out", 1},
        {"mixDryWet", 1},
        {"mixDryWets", -1},
        {"receiveVstMidiEvents", -1},
        {"receiveVstEvent", -1},
        {"MixDryWet", -1},
        {"2in2out ", -1},
        {"", -1},
        {"offline", -1},
        {"sendVstEvents", -1},
        {"bypass", -1},
    };
    Plugin p;
    for (const Case& c : cases) EXPECT_EQ(p->canDo(c.what), c.answer) << '"' << c.what << '"';
}

TEST(Identity, CanDoWithoutTextIsNoCapability) {
    Plugin p;
    // Either 0 or -1 is accepted, since neither claims a capability; an answer of 1 would.
    const vst::VstIntPtr answer = p->dispatch(vst::effCanDo, 0, 0, nullptr);
    EXPECT_TRUE(answer == 0 || answer == -1) << answer;
    // A normal question afterwards shows that the null text left the effect able to answer.
    EXPECT_EQ(p->canDo("2in2out"), 1);
}

TEST(Identity, RequestsTheEffectDoesNotServeAnswerZero) {
    // Besides named requests, the list holds numbers just past a known opcode, far above the range
    // and below zero, so a lookup indexed by opcode must check both ends.
    const vst::VstInt32 opcodes[] = {
        vst::effGetChunk,      vst::effSetChunk,          vst::effGetTailSize,    vst::effString2Parameter,
        vst::effGetErrorText,  vst::effGetInputProperties, vst::effGetOutputProperties,
        vst::effSetBypass,     vst::effGetParameterProperties, vst::effShellGetNextPlugin,
        vst::effGetNumMidiInputChannels + 1, 200, 4096, INT_MAX, -1, INT_MIN};
    Plugin p;
    for (vst::VstInt32 opcode : opcodes) {
        // A real buffer goes with each request, so an opcode that did write text would have
        // somewhere to put it.
        char buffer[256] = {};
        EXPECT_EQ(p->dispatch(opcode, 0, 0, buffer), 0) << "opcode " << opcode;
    }
    // None of them disturbed the effect.
    EXPECT_EQ(p->text(vst::effGetEffectName), "Kravnik II");
    // The same effect took the whole list, so a program change caused by one of the requests would
    // still show here.
    EXPECT_EQ(p->program(), 0);
}
