// The parameter model: the 30 automatable parameters, what each is called, which control moves
// it on the panel, how its value reads and how it reaches the engine. The host texts, the
// panel's readouts and control list, the engine mapping and the tests all derive from this
// one table.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::int32_t kNumParams = 30;
// The five targets of the sound (sample rate, cutoff, resonance, bit depth, drive); each has an
// oscillator and a section of the panel, numbered alike.
inline constexpr int kNumTargets = 5;
// One oscillator per target, each with a lamp that lights when its cycle completes.
inline constexpr int kNumOscillators = kNumTargets;
inline constexpr int kNumLamps = kNumOscillators;

enum ParameterIndex : std::int32_t {
    kDryWet = 0,
    kLowPass = 1,
    kBandPass = 2,
    kHighPass = 3,
    kFilterType = 4,
    kSampleRate = 5,
    kCutoff = 6,
    kResonance = 7,
    kBitDepth = 8,
    kDrive = 9,
    kFirstLfoParam = 10,  // oscillator a: rate 10 + 4a, depth 11 + 4a, shape 12 + 4a, offset 13 + 4a
};

enum LfoParamKind : std::int32_t { kLfoRate = 0, kLfoDepth = 1, kLfoShape = 2, kLfoOffset = 3 };

constexpr std::int32_t lfoParameter(int lfo, LfoParamKind kind) { return kFirstLfoParam + 4 * lfo + kind; }

// The control that moves a parameter on the panel.
enum class ControlKind : std::uint8_t { knob, filterButton };

// Where the control sits: the section of a target (0 to 4), the filter strip or the dry/wet
// corner.
enum PanelSection : std::int8_t {
    kSampleRateSection,
    kCutoffSection,
    kResonanceSection,
    kBitDepthSection,
    kDriveSection,
    kFilterStrip,
    kMixCorner,
};

// A knob's place in its target section: the main knob, then its oscillator's four.
enum SectionSlot : std::int8_t { kMainSlot, kRateSlot, kDepthSlot, kShapeSlot, kOffsetSlot, kNumSlots };

// How a value reads, in the host's text and in the panel's readout (ValueText.h).
enum class TextKind : std::uint8_t { percent, onOff, slope, frequency, plain, bits, shape, degrees, rate };

// How a value reaches the engine.
enum class EngineMapping : std::uint8_t {
    mix,            // the dry/wet target, at the next sample
    filterSwitch,   // one of the three filter outputs: the selector of the combination
    filterSlope,    // 12 or 24 dB
    controlRate,    // a target the next control update reads from the program
    lfoRate,        // synced cycle in bars, or a free-running step per update
    lfoDepth,       // the depth as it is
    lfoCubedDepth,  // the depth cubed, as its target's knob is
    lfoShape,
    lfoOffset,
};

struct ParameterDescriptor {
    std::int32_t index;
    const char* name;
    const char* label;
    ControlKind control;
    PanelSection section;  // for an oscillator's parameters also the oscillator's number
    std::int8_t slot;      // SectionSlot in a target section; the button's bit in the strip
    TextKind text;
    EngineMapping engine;
};

inline constexpr std::array<ParameterDescriptor, kNumParams> parameterTable = [] {
    using enum ControlKind;
    using enum TextKind;
    using enum EngineMapping;
    // The depth of an oscillator reads like its target's main knob.
    return std::array<ParameterDescriptor, kNumParams>{{
        {0, "Dry/Wet", "%", knob, kMixCorner, kMainSlot, percent, mix},
        {1, "Low-pass", "", filterButton, kFilterStrip, 0, onOff, filterSwitch},
        {2, "Band-pass", "", filterButton, kFilterStrip, 1, onOff, filterSwitch},
        {3, "High-pass", "", filterButton, kFilterStrip, 2, onOff, filterSwitch},
        {4, "Flt-type", "db", filterButton, kFilterStrip, 3, slope, filterSlope},
        {5, "Samplerate", "Hz", knob, kSampleRateSection, kMainSlot, frequency, controlRate},
        {6, "Cutoff", "Hz", knob, kCutoffSection, kMainSlot, frequency, controlRate},
        {7, "Resonance", "", knob, kResonanceSection, kMainSlot, plain, controlRate},
        {8, "Bitdepth", "bits", knob, kBitDepthSection, kMainSlot, bits, controlRate},
        {9, "Drive", "", knob, kDriveSection, kMainSlot, plain, controlRate},
        {10, "LFO SR R", "Hz", knob, kSampleRateSection, kRateSlot, rate, lfoRate},
        {11, "LFO SR D", "Hz", knob, kSampleRateSection, kDepthSlot, frequency, lfoCubedDepth},
        {12, "LFO SR S", "", knob, kSampleRateSection, kShapeSlot, shape, lfoShape},
        {13, "LFO SR O", "degrees", knob, kSampleRateSection, kOffsetSlot, degrees, lfoOffset},
        {14, "LFO CO R", "Hz", knob, kCutoffSection, kRateSlot, rate, lfoRate},
        {15, "LFO CO D", "Hz", knob, kCutoffSection, kDepthSlot, frequency, lfoCubedDepth},
        {16, "LFO CO S", "", knob, kCutoffSection, kShapeSlot, shape, lfoShape},
        {17, "LFO CO O", "degrees", knob, kCutoffSection, kOffsetSlot, degrees, lfoOffset},
        {18, "LFO RE R", "Hz", knob, kResonanceSection, kRateSlot, rate, lfoRate},
        {19, "LFO RE D", "", knob, kResonanceSection, kDepthSlot, plain, lfoDepth},
        {20, "LFO RE S", "", knob, kResonanceSection, kShapeSlot, shape, lfoShape},
        {21, "LFO RE O", "degrees", knob, kResonanceSection, kOffsetSlot, degrees, lfoOffset},
        {22, "LFO BD R", "Hz", knob, kBitDepthSection, kRateSlot, rate, lfoRate},
        {23, "LFO BD D", "bits", knob, kBitDepthSection, kDepthSlot, bits, lfoDepth},
        {24, "LFO BD S", "", knob, kBitDepthSection, kShapeSlot, shape, lfoShape},
        {25, "LFO BD O", "degrees", knob, kBitDepthSection, kOffsetSlot, degrees, lfoOffset},
        {26, "LFO DR R", "Hz", knob, kDriveSection, kRateSlot, rate, lfoRate},
        {27, "LFO DR D", "", knob, kDriveSection, kDepthSlot, plain, lfoDepth},
        {28, "LFO DR S", "", knob, kDriveSection, kShapeSlot, shape, lfoShape},
        {29, "LFO DR O", "degrees", knob, kDriveSection, kOffsetSlot, degrees, lfoOffset},
    }};
}();

// A row out of place would give one parameter another's name or mapping.
static_assert([] {
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        if (parameterTable[i].index != i) return false;
    }
    return true;
}());

template <typename Field>
constexpr std::array<Field, kNumParams> parameterColumn(Field ParameterDescriptor::*field) {
    std::array<Field, kNumParams> column{};
    for (std::int32_t i = 0; i < kNumParams; ++i) column[i] = parameterTable[i].*field;
    return column;
}

inline constexpr std::array<const char*, kNumParams> paramNames = parameterColumn(&ParameterDescriptor::name);
inline constexpr std::array<const char*, kNumParams> paramLabels = parameterColumn(&ParameterDescriptor::label);

constexpr bool isParameterIndex(std::int32_t index) { return index >= 0 && index < kNumParams; }

// The parameter whose knob sits at `slot` of target section `section`.
constexpr std::int32_t parameterAt(int section, SectionSlot slot) {
    for (const ParameterDescriptor& p : parameterTable) {
        if (p.section == section && p.slot == slot && p.control == ControlKind::knob) return p.index;
    }
    return -1;
}
