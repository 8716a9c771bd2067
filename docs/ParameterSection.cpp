// kravnik-manual-parameters: writes the manual's parameter table (Markdown) from the parameter
// table itself (name, label, MIDI controller, the texts a host shows at 0, 0.5 and 1, and what
// the parameter does), so the manual cannot drift from the plug-in.
#include <cstdio>
#include <string>

#include "ParameterTable.h"
#include "ValueText.h"

namespace {

// The CC column is this plus the parameter's index, so parameter 0 gets 68 and parameter 5 gets
// 73. Reordering the parameter table therefore changes the controller numbers in the manual.
constexpr int kFirstController = 68;

// Indexed by a descriptor's section, so the order must follow the section numbers.
const char* const targetNames[kNumTargets] = {"sample rate", "cutoff", "resonance", "bit depth", "drive"};

std::string hostText(const ParameterDescriptor& p, float v) {
    char text[32];
    formatValue(Display::host, p.text, v, text, sizeof text);
    return text;
}

// Gives the sentence for a parameter below kFirstLfoParam, chosen by its index. An index without a
// case returns an empty string, which main treats as an error, so a new parameter needs a case
// here.
std::string mainControl(const ParameterDescriptor& p) {
    switch (p.index) {
        case kDryWet: return "The share of the processed signal in the output: 0 is the dry input alone, 1 the processed signal alone.";
        case kLowPass: return "Adds the filter's low-pass output to its sum (on from 0.5).";
        case kBandPass: return "Adds the filter's band-pass output to its sum (on from 0.5).";
        case kHighPass: return "Adds the filter's high-pass output to its sum (on from 0.5). With all three outputs off the filter is bypassed.";
        case kFilterType: return "The filter's slope: one stage, 12 dB per octave, below 0.5; two stages, 24 dB, from 0.5.";
        // By this formula 0.5 reads as 0.125 times 96000, or 12000 Hz. The formula is plain text
        // and has to be changed by hand if the mapping changes.
        case kSampleRate: return "The rate the sample-and-hold takes new samples at: the value cubed times 96000 Hz, at most the host's rate. Lower rates alias more.";
        case kCutoff: return "The filter's cutoff: the value cubed times 96000 Hz.";
        case kResonance: return "The filter's resonance, from none at 0 to a sharp peak at the cutoff at 1.";
        case kBitDepth: return "The quantiser's depth, 0 to 24 bits in tenths of a bit; at 24 bits the quantiser is off.";
        case kDrive: return "Overdrive through a sine curve, from none at 0 to full at 1.";
        default: return {};
    }
}

// Chooses by the engine mapping instead of the index, so one sentence serves every oscillator,
// with the target's name put in.
std::string oscillatorControl(const ParameterDescriptor& p) {
    // Read before the switch, so the section must be below kNumTargets even for a mapping that
    // ends in the default case.
    const std::string target = targetNames[p.section];
    switch (p.engine) {
        case EngineMapping::lfoRate:
            return "The cycle of the " + target + " oscillator. Up to 0.5 it follows the host's tempo, from 32 bars at 0 to 1/32 bar "
                   "at 0.5; above 0.5 it runs free, up to 200 Hz at 1.";
        // This wording is for a target whose own knob is cubed into Hz, as mainControl describes
        // for sample rate and cutoff; lfoDepth below covers a depth in the knob's plain units.
        case EngineMapping::lfoCubedDepth:
            return "How far the " + target + " oscillator raises the " + target + " above its knob, cubed as that knob is (in Hz).";
        case EngineMapping::lfoDepth:
            return "How far the " + target + " oscillator raises the " + target + " above its knob, in that knob's units.";
        case EngineMapping::lfoShape:
            return "The " + target + " oscillator's wave: Triangle, Saw, Ramp, Square or Random (a new random level each cycle).";
        case EngineMapping::lfoOffset:
            return "Where in its cycle the " + target + " oscillator stands at the start of the song, 0 to 360 degrees; "
                   "used while it follows the tempo.";;
        default: return {};
    }
}

}  // namespace

// The table goes to stdout and the complaint to stderr. Rows printed before a failure stay in the
// output, so a caller must look at the exit status before using it.
int main() {
    std::puts("| # | Name | Label | CC | At 0 | At 0.5 | At 1 | What it does |");
    std::puts("|---|---|---|---|---|---|---|---|");
    for (const ParameterDescriptor& p : parameterTable) {
        const std::string does = p.index < kFirstLfoParam ? mainControl(p) : oscillatorControl(p);
        if (does.empty()) {
            std::fprintf(stderr, "kravnik-manual-parameters: parameter %d has no description\n", p.index);
            return 1;
        }
        // The eight values follow the columns of the header row. Nothing is escaped, so a name,
        // label or sentence must not contain a vertical bar. The temporary strings behind c_str()
        // live until printf returns.
        std::printf("| %d | %s | %s | %d | %s | %s | %s | %s |\n", p.index, p.name, p.label, kFirstController + p.index,
                    hostText(p, 0.0f).c_str(), hostText(p, 0.5f).c_str(), hostText(p, 1.0f).c_str(), does.c_str());
    }
    return 0;
}
