/*
 * Covers the effect's programs: selecting one loads its values into the parameters and the engine,
 * edits and names stay with the program that was current, and numbers outside the set change
 * nothing. CountingEffect overrides setParameter to see how many calls a program change makes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "CrushEffect.h"
#include "FakeHost.h"

namespace {

struct ProgramFixture : ::testing::Test {
    std::unique_ptr<CrushEffect> effect;
    void SetUp() override {
        FakeHost::reset();
        effect = std::make_unique<CrushEffect>(FakeHost::callback);
    }
    std::string name() {
        char text[32];
        effect->getProgramName(text);
        return text;
    }
};

// Counts the parameter calls a program change makes.
struct CountingEffect : CrushEffect {
    using CrushEffect::CrushEffect;
    // Calls made while the base class is being constructed do not reach this override, so they are
    // not counted.
    int sets = 0;
    void setParameter(vst::VstInt32 index, float value) override {
        ++sets;
        CrushEffect::setParameter(index, value);
    }
};

}  // namespace

TEST_F(ProgramFixture, FactoryNamesAndInitPrograms) {
    const char* names[] = {"Random Trash", "Rubber band", "High Trash", "Dentists Trash",
                           "Simple low-pass"};
    for (int p = 0; p < kNumPrograms; ++p) {
        effect->setProgram(p);
        EXPECT_EQ(name(), p < 5 ? names[p] : "Init") << p;
        for (int i = 0; i < kNumParams; ++i) {
            const float v = effect->getParameter(i);
            // Written as a positive range test so that NaN fails as well.
            EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << "program " << p << " parameter " << i;
        }
    }
    // The bytes after each name up to the field's end must be zero, not just the terminator.
    for (const FactoryProgram& factory : factoryPrograms) {
        const size_t length = std::strlen(factory.name);
        for (size_t k = length; k < kProgramNameSize; ++k) EXPECT_EQ(factory.name[k], '\0');
    }
}

TEST_F(ProgramFixture, SelectingAProgramAppliesItsValues) {
    effect->setProgram(3);
    EXPECT_EQ(effect->getProgram(), 3);
    EXPECT_EQ(name(), "Dentists Trash");
    EXPECT_EQ(effect->getParameter(8), 0.0625f);
    EXPECT_EQ(effect->engineState().lfo[2].offset.load(), 0.25f);
}

TEST_F(ProgramFixture, EditsStayWithTheirProgram) {
    effect->setProgram(1);
    effect->setParameter(7, 0.2f);
    effect->setParameter(3, 1.0f);
    effect->setProgram(2);
    // Program 2 keeps its own 0.6, so the edit made under program 1 did not leak into it.
    EXPECT_EQ(effect->getParameter(7), 0.6f);
    effect->setProgram(1);
    EXPECT_EQ(effect->getParameter(7), 0.2f);
    EXPECT_EQ(effect->getParameter(3), 1.0f);
    float silence[2][300] = {};
    float* io[2] = {silence[0], silence[1]};
    // The engine's target is read after a block has run, and 300 frames are enough for a control
    // update. Parameter 7 at 0.2 gives 1.05 - 0.2 = 0.85.
    effect->processReplacing(io, io, 300);
    EXPECT_FLOAT_EQ(effect->engineState().dampingTarget, 1.05f - 0.2f);
}

TEST(Programs, OutOfRangeNumbersCallNoParameterSet) {
    FakeHost::reset();
    CountingEffect effect(FakeHost::callback);
    effect.sets = 0;
    for (int p : {16, -1, 1000}) effect.setProgram(p);
    EXPECT_EQ(effect.sets, 0);
    EXPECT_EQ(effect.getProgram(), 0);
    // Selecting the program that is already current still sets each parameter again.
    effect.setProgram(0);
    EXPECT_EQ(effect.sets, kNumParams);
}

TEST_F(ProgramFixture, RenamingTouchesOnlyTheCurrentProgram) {
    effect->setProgram(4);
    effect->setProgramName("Tape");
    effect->setProgram(0);
    EXPECT_EQ(name(), "Random Trash");
    effect->setProgram(4);
    EXPECT_EQ(name(), "Tape");
}

TEST_F(ProgramFixture, NamesAreKeptToTwentyThreeCharacters) {
    const std::string exact(23, 'x');
    effect->setProgramName(exact.c_str());
    EXPECT_EQ(name(), exact);
    const std::string longer(10000, 'y');
    effect->setProgramName(longer.c_str());
    EXPECT_EQ(name(), std::string(23, 'y'));
    // The overlong name was given to program 0; its neighbour's name must have survived.
    effect->setProgram(1);
    EXPECT_EQ(name(), "Rubber band");
}
