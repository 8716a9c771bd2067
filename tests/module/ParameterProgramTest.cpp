// Parameters and programs as a host reaches them: the record's setParameter and getParameter,
// the text requests of the dispatcher and the program requests.
#include "LoadedModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

using namespace moduletest;

namespace {

// One row of expected text. The label is the unit string returned by its own request, apart from
// the value text checked in ValueTexts.
struct NameAndLabel {
    const char* name;
    const char* label;
};

// Indexed by parameter number, so the row order is part of the check. From 10 on, each LFO takes
// four rows, matching lfoRate and its siblings: lfoRate(4) is 26, the "LFO DR R" row. The array
// bound rejects a surplus row, but a forgotten one would compile and leave null pointers at the
// end.
const NameAndLabel kParameters[kNumParams] = {
    {"Dry/Wet", "%"},         {"Low-pass", ""},     {"Band-pass", ""},    {"High-pass", ""},
    {"Flt-type", "db"},       {"Samplerate", "Hz"}, {"Cutoff", "Hz"},     {"Resonance", ""},
    {"Bitdepth", "bits"},     {"Drive", ""},        {"LFO SR R", "Hz"},   {"LFO SR D", "Hz"},
    {"LFO SR S", ""},         {"LFO SR O", "degrees"}, {"LFO CO R", "Hz"}, {"LFO CO D", "Hz"},
    {"LFO CO S", ""},         {"LFO CO O", "degrees"}, {"LFO RE R", "Hz"}, {"LFO RE D", ""},
    {"LFO RE S", ""},         {"LFO RE O", "degrees"}, {"LFO BD R", "Hz"}, {"LFO BD D", "bits"},
    {"LFO BD S", ""},         {"LFO BD O", "degrees"}, {"LFO DR R", "Hz"}, {"LFO DR D", ""},
    {"LFO DR S", ""},         {"LFO DR O", "degrees"}};

// Indexed by program number, in the same order as the rows of kFactoryValues. Only the first 5 of
// the kNumPrograms programs have their names and values pinned.
const char* const kFactoryNames[5] = {"Random Trash", "Rubber band", "High Trash", "Dentists Trash",
                                      "Simple low-pass"};

// Factory values, program by program, parameter 0 to 29.
const float kFactoryValues[5][kNumParams] = {
    {1, 1, 0, 0, 1, 0.25f, 0.3f, 0, 0.3375f, 0, 0.42f, 0.5f, 1, 0, 0.47f, 0.66f, 1, 0, 0.47f, 0.7f, 1, 0.5f,
     0.45f, 0, 0, 0, 0.48f, 1, 1, 0},
    {1, 1, 1, 1, 1, 0.5f, 0.25f, 0.79f, 1, 0, 0.38f, 0, 0, 0, 0.41f, 0.66f, 0, 0, 0.38f, 0, 0, 0, 0.38f, 0, 0,
     0, 0.38f, 0, 0, 0},
    {1, 0, 1, 1, 1, 0.3f, 0.25f, 0.6f, 0.11666667f, 1, 0.38f, 0, 0, 0, 0.38f, 0, 0, 0, 0.38f, 0, 0, 0, 0.38f,
     0, 0, 0, 0.38f, 0, 0, 0},
    {1, 1, 1, 1, 1, 1, 0, 0, 0.0625f, 0, 0.38f, 0, 0, 0, 0.45f, 1, 0, 0, 0.45f, 1, 0, 0.25f, 0.38f, 0, 0, 0,
     0.38f, 0, 0, 0},
    {1, 1, 0, 0, 1, 1, 0.3f, 0, 1, 1, 0.38f, 0, 0, 0, 0.42f, 0.75f, 0, 0, 0.42f, 0.75f, 0, 0.5f, 0.38f, 0, 0,
     0, 0.38f, 0, 0, 0}};

}  // namespace

TEST(Parameters, NamesAndLabels) {
    Plugin p;
    for (int i = 0; i < kNumParams; ++i) {
        EXPECT_EQ(p->parameterName(i), kParameters[i].name) << "parameter " << i;
        EXPECT_EQ(p->parameterLabel(i), kParameters[i].label) << "parameter " << i;
    }
}

// Sets a value, then compares the text exactly. Percent and degrees are cut off, not rounded:
// 0.29f lies just under 0.29 and shows 28%, and 0.7f x 360 falls just under 252 and shows 251. The
// listed frequencies follow 96000 x v cubed, so 0.25 gives 1500 Hz and 0.3 gives 2592 Hz. An LFO
// rate reads as a ratio up to 0.5 and in Hz at 0.75.
TEST(Parameters, ValueTexts) {
    struct Case {
        int index;
        float value;
        const char* text;
    };
    // The largest float below 0.5. Paired with 0.5f itself, it pins the switch point: exactly 0.5
    // already counts as on, or as 24db.
    const float belowHalf = std::nextafter(0.5f, 0.0f);
    const Case cases[] = {
        {0, 0.29f, "28%"},       {0, 0.5f, "50%"},        {0, 1.0f, "100%"},
        {13, 0.7f, "251"},       {13, 0.5f, "180"},       {29, 1.0f, "360"},
        {5, 0.25f, "1500 Hz"},   {5, 0.3f, "2592 Hz"},    {6, 1.0f, "96000 Hz"},  {11, 0.25f, "1500 Hz"},
        {8, 0.3375f, "8.1bits"}, {23, 1.0f, "24.0bits"},
        // v x 24 just below a tenth's end: rounded, not truncated.
        {8, 0.5125f, "12.3bits"}, {23, 0.5125f, "12.3bits"}, {8, 0.2625f, "6.3bits"}, {23, 0.9625f, "23.1bits"},
        {10, 0.0f, "32/1"},      {14, 0.25f, "14/1"},     {18, 0.38f, "4/1"},     {22, 0.42f, "1/1"},
        {26, 0.45f, "1/4"},      {10, 0.47f, "1/8"},      {10, 0.48f, "1/16"},    {10, 0.5f, "1/32"},
        {10, 0.75f, "50.0 Hz"},  {26, 1.0f, "200.0 Hz"},
        {12, 0.2f, "Triangle"},  {16, 0.21f, "Saw"},      {20, 0.4f, "Saw"},      {28, 1.0f, "Random"},
        {4, 0.5f, "24db"},       {4, belowHalf, "12db"},
        {1, 0.5f, "On"},         {1, belowHalf, "Off"},   {2, 0.5f, "On"},        {3, belowHalf, "Off"},
        {7, 0.79f, "0.79"},      {9, 0.0f, "0.00"},       {19, 1.0f, "1.00"},     {27, 0.5f, "0.50"},
    };
    // One effect takes the rows in turn with no reset, so each text has to come out right whatever
    // the earlier rows left in the other parameters.
    Plugin p;
    for (const Case& c : cases) {
        p->setParameter(c.index, c.value);
        EXPECT_EQ(p->parameterDisplay(c.index), c.text) << "parameter " << c.index << " at " << c.value;
    }
}

// Values outside 0 to 1 come back unchanged, so nothing on the way in may clamp them. The
// comparison is exact, not within a tolerance.
TEST(Parameters, ValuesAreStoredAsTheyArrive) {
    const float values[] = {0.0f, 0.123f, 1.0f, 1.5f, -0.5f, 1e30f, -1e30f};
    Plugin p;
    for (int i = 0; i < kNumParams; ++i) {
        for (float v : values) {
            p->setParameter(i, v);
            EXPECT_EQ(p->getParameter(i), v) << "parameter " << i;
        }
        // NaN compares unequal even to itself, so it can't join the list above and needs isnan.
        p->setParameter(i, NAN);
        EXPECT_TRUE(std::isnan(p->getParameter(i))) << "parameter " << i;
    }
}

TEST(Parameters, IndicesOutsideTheSetChangeNothing) {
    // Both neighbours of the valid range 0 to 29, one step further, and the extremes of the 32-bit
    // index.
    const vst::VstInt32 indices[] = {-1, 30, 31, INT32_MIN, INT32_MAX};
    Plugin p;
    const std::vector<float> before = p.parameters();
    for (vst::VstInt32 index : indices) {
        // Program 0, which a new effect starts on, holds 0.77 nowhere, so a write that landed on
        // any parameter would show in the final comparison.
        p->setParameter(index, 0.77f);
        (void)p->getParameter(index);
        // The display request leaves the buffer as it was; a label outside the set is empty.
        char display[64];
        // Filling and comparing the whole array by length, not as a C string, also catches a lone
        // terminator written into it.
        std::memset(display, 'x', sizeof display);
        p->getParameterDisplay(index, display);
        EXPECT_EQ(std::string(display, sizeof display), std::string(sizeof display, 'x')) << index;
        if (index < 0) {
            EXPECT_EQ(p->parameterLabel(index), "") << index;
        }
    }
    EXPECT_EQ(p.parameters(), before);
}

TEST(Programs, FactoryProgramsThroughTheDispatcher) {
    Plugin p;
    for (int program = 0; program < 5; ++program) {
        p->setProgram(program);
        EXPECT_EQ(p->program(), program);
        EXPECT_EQ(p->programName(), kFactoryNames[program]);
        for (int i = 0; i < kNumParams; ++i) {
            EXPECT_EQ(p->getParameter(i), kFactoryValues[program][i]) << "program " << program << " parameter " << i;
        }
    }
}

TEST(Programs, TheOthersHaveShortNamesAndValuesInRange) {
    Plugin p;
    for (int program = 5; program < kNumPrograms; ++program) {
        p->setProgram(program);
        // Stops the test here, since the checks below would otherwise describe a different
        // program.
        ASSERT_EQ(p->program(), program);
        const std::string name = p->programName();
        EXPECT_FALSE(name.empty()) << program;
        // 23 characters plus the terminator fill the 24 bytes a host provides for a program name.
        EXPECT_LE(name.size(), 23u) << program;
        for (int i = 0; i < kNumParams; ++i) {
            const float v = p->getParameter(i);
            // Written as two comparisons that must both hold, so a NaN fails as well.
            EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << "program " << program << " parameter " << i << " = " << v;
        }
    }
}

TEST(Programs, StartsOnProgramZero) {
    Plugin p;
    EXPECT_EQ(p->program(), 0);
    EXPECT_EQ(p->programName(), "Random Trash");
    for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(p->getParameter(i), kFactoryValues[0][i]) << i;
}

// Edits program 1, leaves it and comes back. Parameter 7 goes from 0.79 to 0.2 there, while
// program 2 must still show its own 0.6.
TEST(Programs, EditsAndNamesStayWithTheirProgram) {
    Plugin p;
    p->setProgram(1);
    p->setParameter(7, 0.2f);
    p->setProgramName("Twenty-four characters!!");  // one too many
    // Read now because the next call replaces the name; the 24 characters must have lost their
    // last one.
    const std::string cut = p->programName();
    p->setProgramName("Exactly twenty-three ch");
    p->setProgram(2);
    EXPECT_EQ(p->getParameter(7), kFactoryValues[2][7]);
    EXPECT_EQ(p->programName(), kFactoryNames[2]);
    p->setProgram(1);
    EXPECT_EQ(p->getParameter(7), 0.2f);
    EXPECT_EQ(p->programName(), "Exactly twenty-three ch");
    EXPECT_EQ(cut, "Twenty-four characters!");
    // Programs never edited here must keep their factory names after the two renames.
    for (int other : {0, 3, 4}) {
        p->setProgram(other);
        EXPECT_EQ(p->programName(), kFactoryNames[other]);
    }
}

TEST(Programs, NumbersOutsideTheSetChangeNothing) {
    std::vector<vst::VstIntPtr> numbers = {16, 17, -1, INTPTR_MIN, INTPTR_MAX};
    // Values that a cast to 32 bits would wrap into the set exist only where the value has more.
    if constexpr (sizeof(vst::VstIntPtr) == 8) {
        // Cut to 32 bits these become 2 and 0, both valid program numbers. The shift is done in 64
        // bits because this branch is still compiled where the pointer is narrower.
        numbers.push_back(static_cast<vst::VstIntPtr>((std::uint64_t{1} << 32) + 2));
        numbers.push_back(static_cast<vst::VstIntPtr>((std::uint64_t{1} << 32) + 0));
    }
    Plugin p;
    // Program 3 is neither 2 nor 0, so a wrapped number would visibly change the selection.
    p->setProgram(3);
    // Differs from the factory value 0, so reloading program 3 would show up too, not just leaving
    // it.
    p->setParameter(7, 0.61f);
    const std::vector<float> before = p.parameters();
    for (vst::VstIntPtr number : numbers) {
        p->dispatch(vst::effSetProgram, 0, number);
        EXPECT_EQ(p->program(), 3) << number;
        EXPECT_EQ(p->programName(), "Dentists Trash") << number;
        EXPECT_EQ(p.parameters(), before) << number;
    }
}

// The host made these changes itself; an automate call in answer would report its own edits back
// to it.
TEST(Programs, HostAutomationIsNotEchoedBack) {
    Plugin p;
    p->setParameter(0, 0.3f);
    p->setProgram(2);
    p->setProgramName("x");
    EXPECT_EQ(p.host().calls().count(vst::audioMasterAutomate), 0);
    EXPECT_TRUE(p.host().calls().events().empty());
}

// effGetProgramNameIndexed, as hosts fill their preset menus: the name of any program by its
// number, without selecting it.
TEST(Programs, NamesByNumberLeaveTheCurrentProgramAlone) {
    // Program 6 gets a name of full length, then program 2 becomes current with one edited value.
    // Answering by selecting each program and returning would have to preserve that 0.61, which
    // differs from the factory 0.6.
    Plugin p;
    p->setProgram(6);
    p->setProgramName("Exactly twenty-three ch");
    p->setProgram(2);
    p->setParameter(7, 0.61f);
    const std::vector<float> before = p.parameters();
    // A second effect supplies the expected names by really selecting each program. It never sees
    // the rename, hence the special case for program 6.
    Plugin selecting;
    // The category travels in the value argument, and both values must give the same names.
    for (vst::VstIntPtr category : {-1, 0}) {
        for (int program = 0; program < kNumPrograms; ++program) {
            char name[vst::kVstMaxProgNameLen + 8];
            std::memset(name, 'x', sizeof name);
            EXPECT_EQ(p->dispatch(vst::effGetProgramNameIndexed, program, category, name), 1) << program;
            // The whole name fits the host's 24 bytes; nothing lands beyond them.
            EXPECT_EQ(std::string(name + vst::kVstMaxProgNameLen, 8), std::string(8, 'x')) << program;
            selecting->setProgram(program);
            const std::string expected = program == 6 ? "Exactly twenty-three ch" : selecting->programName();
            EXPECT_EQ(std::string(name), expected) << program;
            if (program < 5) {
                EXPECT_EQ(std::string(name), kFactoryNames[program]);
            }
        }
    }
    EXPECT_EQ(p->program(), 2);
    EXPECT_EQ(p->programName(), kFactoryNames[2]);
    EXPECT_EQ(p.parameters(), before);
    EXPECT_TRUE(p.host().calls().events().empty());
}

TEST(Programs, NamesByNumberOutsideTheSetAnswerZeroAndWriteNothing) {
    Plugin p;
    for (vst::VstInt32 number : {-1, 16, 17, 1000, INT32_MIN, INT32_MAX}) {
        char name[vst::kVstMaxProgNameLen];
        std::memset(name, 'x', sizeof name);
        EXPECT_EQ(p->dispatch(vst::effGetProgramNameIndexed, number, 0, name), 0) << number;
        EXPECT_EQ(std::string(name, sizeof name), std::string(sizeof name, 'x')) << number;
    }
    // A valid number with no buffer to write to must also answer 0.
    EXPECT_EQ(p->dispatch(vst::effGetProgramNameIndexed, 0, 0, nullptr), 0);
    EXPECT_EQ(p->program(), 0);
}
