// The parameter table's own consistency: every control in one place, every oscillator setting
// in its oscillator's section, the ratio names and cycle lengths in step.
#include "ParameterTable.h"
#include "SyncRatio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>

// Each knob's (section, slot) pair goes into a set, and insert reports false when another knob
// already holds that place.
TEST(ParameterTable, EveryTargetSectionHasOneKnobPerSlot) {
    std::set<std::pair<int, int>> places;
    int knobs = 0;
    for (const ParameterDescriptor& p : parameterTable) {
        if (p.control != ControlKind::knob) continue;
        ++knobs;
        EXPECT_TRUE(places.insert({p.section, p.slot}).second) << p.name << " shares its place";
    }
    // Five sections with a main knob and four oscillator knobs each make 25, and dry/wet is the
    // 26th.
    EXPECT_EQ(knobs, 26);
    for (int section = 0; section < kNumTargets; ++section) {
        EXPECT_EQ(parameterAt(section, kMainSlot), kSampleRate + section);
        // Slots after the main one must run in the order of LfoParamKind, because slot - kRateSlot
        // is cast straight to the kind. Reordering one enum without the other breaks this lookup.
        for (int slot = kRateSlot; slot < kNumSlots; ++slot) {
            const std::int32_t index = parameterAt(section, static_cast<SectionSlot>(slot));
            EXPECT_EQ(index, lfoParameter(section, static_cast<LfoParamKind>(slot - kRateSlot)))
                << "section " << section << " slot " << slot;
        }
    }
    EXPECT_EQ(parameterTable[kDryWet].section, kMixCorner);
}

// The counter advances only when a switch is met, so table order, index and slot must all agree:
// the third switch met needs index kLowPass + 2 and slot 2.
TEST(ParameterTable, TheFilterStripHoldsTheFourSwitchesInIndexOrder) {
    int bit = 0;
    for (const ParameterDescriptor& p : parameterTable) {
        if (p.control != ControlKind::filterButton) continue;
        EXPECT_EQ(p.index, kLowPass + bit) << p.name;
        EXPECT_EQ(p.slot, bit) << p.name;
        EXPECT_EQ(p.section, kFilterStrip) << p.name;
        ++bit;
    }
    // Without this count a table holding no switches would pass, since the checks in the loop
    // would not run.
    EXPECT_EQ(bit, 4);
}

// An oscillator's settings map into the oscillator of their section, and only sample rate and
// cutoff, whose knobs are cubed, cube their depth.
TEST(ParameterTable, OscillatorSettingsBelongToTheirSection) {
    // Indexed by LfoParamKind, so the entries must keep that enum's order.
    const EngineMapping kinds[] = {EngineMapping::lfoRate, EngineMapping::lfoDepth, EngineMapping::lfoShape,
                                   EngineMapping::lfoOffset};
    for (int lfo = 0; lfo < kNumTargets; ++lfo) {
        for (int kind = kLfoRate; kind <= kLfoOffset; ++kind) {
            const ParameterDescriptor& p = parameterTable[lfoParameter(lfo, static_cast<LfoParamKind>(kind))];
            EXPECT_EQ(p.section, lfo) << p.name;
            const bool cubed = kind == kLfoDepth && lfo <= kCutoffSection;
            EXPECT_EQ(p.engine, cubed ? EngineMapping::lfoCubedDepth : kinds[kind]) << p.name;
        }
        // The depth reads like the section's main knob.
        EXPECT_EQ(parameterTable[lfoParameter(lfo, kLfoDepth)].text, parameterTable[kSampleRate + lfo].text);
    }
}

// The fixed names pin the list to known indices; the loop alone would still pass if names and
// lengths were shifted together.
TEST(SyncRatios, NamesAndCycleLengthsAgree) {
    EXPECT_STREQ(syncRatioNames[0], "1/32");
    EXPECT_STREQ(syncRatioNames[5], "1/1");
    EXPECT_STREQ(syncRatioNames[36], "32/1");
    for (int k = 0; k < kNumSyncRatios; ++k) {
        const std::string name = syncRatioNames[k];
        const auto slash = name.find('/');
        const double bars = std::atof(name.substr(0, slash).c_str()) /
                            std::atof(name.substr(slash + 1).c_str());
        // The quotient is computed in double and then rounded to float, so the table must hold the
        // nearest float to the named ratio: "1/32" gives 0.03125.
        EXPECT_EQ(syncRatioTable[k], static_cast<float>(bars)) << name;
    }
}
