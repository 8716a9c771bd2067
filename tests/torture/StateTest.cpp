// What a host keeps of the effect without chunks, and how it brings it back: the bank walk
// (every program's name and values through select-and-read) and Ardour's parameter-only
// save. Restored into a fresh instance, the state reads back the same and sounds the same.
#include "TortureSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace torture {
namespace {

struct SavedProgram {
    std::string name;
    std::vector<float> values;
    bool operator==(const SavedProgram&) const = default;
};

struct SavedBank {
    int current;
    std::vector<SavedProgram> programs;
    bool operator==(const SavedBank&) const = default;
};

// Select each program, read its name and values, then reselect the one that was in force.
SavedBank bankWalk(Plugin& p) {
    SavedBank bank{p->program(), {}};
    for (int n = 0; n < kNumPrograms; ++n) {
        p->setProgram(n);
        bank.programs.push_back({p->programName(), p.parameters()});
    }
    p->setProgram(bank.current);
    return bank;
}

void restoreBank(Plugin& p, const SavedBank& bank) {
    for (int n = 0; n < kNumPrograms; ++n) {
        p->setProgram(n);
        p->setProgramName(bank.programs[n].name.c_str());
        p.setParameters(bank.programs[n].values);
    }
    p->setProgram(bank.current);
}

// A session's worth of edits: every program renamed and changed, the current one last.
void edit(Plugin& p) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int n = kNumPrograms - 1; n >= 0; --n) {
        p->setProgram(n);
        const std::string name = "Edited " + std::to_string(n) + (n % 3 == 0 ? " with a long tail" : "");
        p->setProgramName(name.c_str());
        for (int k = 0; k < 12; ++k) p->setParameter(static_cast<int>(rng() % kNumParams), unit(rng));
    }
    p->setProgram(7);
    // Free-running oscillators at depth, so the sound depends on every oscillator setting.
    for (int a = 0; a < kNumLfos; ++a) {
        p->setParameter(lfoRate(a), 0.6f + 0.08f * a);
        p->setParameter(lfoDepth(a), 0.8f);
    }
}

// The same warm-up for both, before any edit: a host that had both playing.
void warmUp(Plugin& p) {
    Stereo in = harshSignal(22050, 5);
    const int sizes[] = {512};
    renderReplacing(*p, in, sizes);
}

Stereo listen(Plugin& p) {
    Stereo in = harshSignal(5 * 44100, 6);
    const int sizes[] = {512, 100, 1024};
    return renderReplacing(*p, in, sizes);
}

TEST(StateRoundTrip, BankWalkIntoAFreshInstance) {
    Plugin original, restored;
    warmUp(original);
    warmUp(restored);
    edit(original);
    const SavedBank saved = bankWalk(original);
    EXPECT_EQ(saved.current, 7);
    EXPECT_EQ(original->program(), 7);
    EXPECT_EQ(saved.programs[3].name, "Edited 3 with a long ta");  // cut to 23 characters

    restoreBank(restored, saved);
    EXPECT_EQ(restored->program(), saved.current);
    // The walk itself changed nothing: a second walk of the original reads the same.
    EXPECT_EQ(bankWalk(original), saved);
    EXPECT_EQ(bankWalk(restored), saved);
    EXPECT_TRUE(listen(original) == listen(restored)) << "the restored bank does not sound like the saved one";
}

// Ardour keeps only the 30 values of the current program and sets them on a fresh instance.
TEST(StateRoundTrip, ParameterOnlySaveAndRestore) {
    Plugin original, restored;
    warmUp(original);
    warmUp(restored);
    edit(original);
    const std::vector<float> saved = original.parameters();
    restored.setParameters(saved);
    EXPECT_EQ(restored.parameters(), saved);
    for (int i = 0; i < kNumParams; ++i) {
        EXPECT_EQ(restored->parameterDisplay(i), original->parameterDisplay(i)) << "parameter " << i;
    }
    EXPECT_TRUE(listen(original) == listen(restored)) << "the restored values do not sound like the saved ones";
}

}  // namespace
}  // namespace torture
