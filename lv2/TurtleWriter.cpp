// Writes the bundle's Turtle files from the parameter table and the factory programs, so the
// LV2 description never restates them: manifest.ttl, kravnik-ii.ttl, presets.ttl.
// Usage: kravnik-lv2-ttl OUTPUT_DIR DSP_BINARY UI_BINARY
#include <cstdio>
#include <string>

#include "Parameters.h"
#include "PortLayout.h"
#include "FactoryPrograms.h"
#include "SyncRatio.h"

namespace {

// Turns constant tables into three Turtle files, each opened, filled and closed by its own write
// function. main runs them in the order manifest, plugin, presets and stops at the first that
// fails. The files must agree with each other, and they do so through shared helpers: portSymbol
// names a port both where it is declared and where a preset sets it, and presetSlug builds the
// same preset URI for the manifest and the preset file. Numbers from the tables go through
// decimal, and names and labels from them through quoted.
const char* const kPrefixes =
    "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi:  <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix time:  <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n\n";

// Indexed by lamp number, in the order of the five targets; lamp a is port kFirstLamp + a. The
// same strings declare the ports and name them in the UI's notifications, so a renamed lamp stays
// consistent.
const char* const kLampSymbols[lv2port::kNumLamps] = {"lamp_samplerate", "lamp_cutoff", "lamp_resonance",
                                                      "lamp_bitdepth", "lamp_drive"};
const char* const kLampNames[lv2port::kNumLamps] = {"LFO SR lamp", "LFO CO lamp", "LFO RE lamp",
                                                    "LFO BD lamp", "LFO DR lamp"};

// Bit depths from 0 to 24 bits in tenths.
constexpr int kBitTenths = 240;

// A float as a Turtle decimal that reads back as the same float.
std::string decimal(float v) {
    char text[32];
    // Nine significant digits are enough to tell any two floats apart: 0.3f becomes 0.300000012.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    std::string s = text;
    // A bare 1 would be a Turtle integer, so it becomes 1.0. Text with an exponent is already a
    // valid number, and a suffix would break it.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

// Turtle string contents; the names and labels hold no quote or backslash, but say so here.
std::string quoted(const char* text) {
    std::string s = "\"";
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '"' || *c == '\\') s += '\\';
        s += *c;
    }
    return s + "\"";
}

// The label of a scale point comes from the formatter and not from a second list of texts here.
std::string displayText(int index, float value) {
    char text[64];
    formatParameterValue(index, value, text, sizeof text);
    return text;
}

TextKind kindOf(int index) { return parameterTable[static_cast<std::size_t>(index)].text; }
// These two kinds have just the positions 0 and 1, so parameterPort declares them as toggles.
bool isSwitch(int index) { return kindOf(index) == TextKind::onOff || kindOf(index) == TextKind::slope; }

std::string scalePoint(int index, float value) {
    return "[ rdfs:label " + quoted(displayText(index, value).c_str()) + " ; rdf:value " + decimal(value) + " ]";
}

// "Dry/Wet" gives dry_wet, "LFO SR R" lfo_sr_r.
std::string portSymbol(int index) {
    std::string symbol;
    for (const char* c = paramNames[index]; *c != '\0'; ++c) {
        // LV2 symbols may hold only ASCII letters, digits and underscores, hence the explicit
        // ranges.
        const bool word = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        if (word) {
            symbol += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
        } else if (!symbol.empty() && symbol.back() != '_') {
            // A run of other characters gives one underscore, and none at the start: "Flt-type"
            // becomes flt_type.
            symbol += '_';
        }
    }
    return symbol;
}

// Writes the properties of one port; the caller writes the brackets around them. The default is
// the first factory program's value, which EditorHost also starts from. Returns false when a shape
// or sync ratio does not map back to its own index, by which time part of the port is already in
// the file.
bool parameterPort(std::FILE* out, int index) {
    const std::string symbol = portSymbol(index);
    std::fprintf(out,
                 "    a lv2:InputPort, lv2:ControlPort ;\n    lv2:index %d ;\n    lv2:symbol \"%s\" ;\n"
                 "    lv2:name %s ;\n    lv2:default %s ;\n    lv2:minimum 0.0 ;\n    lv2:maximum 1.0 ;\n",
                 index, symbol.c_str(), quoted(paramNames[index]).c_str(),
                 decimal(factoryPrograms[0].values[index]).c_str());
    // A parameter without a label, such as Resonance, gets no unit at all.
    if (paramLabels[index][0] != '\0') {
        std::fprintf(out, "    units:unit [ a units:Unit ; rdfs:label %s ; units:symbol %s ] ;\n",
                     quoted(paramLabels[index]).c_str(), quoted(paramLabels[index]).c_str());
    }
    // Stays empty for percent, frequency, plain and degrees, which then get no scale points.
    std::string points;
    if (isSwitch(index)) {
        std::fprintf(out, "    lv2:portProperty lv2:toggled ;\n    pprops:rangeSteps 2 ;\n");
        points = scalePoint(index, 0.0f) + " , " + scalePoint(index, 1.0f);
    } else if (kindOf(index) == TextKind::shape) {
        std::fprintf(out, "    lv2:portProperty lv2:enumeration ;\n    pprops:rangeSteps %d ;\n", kNumShapes);
        for (int k = 0; k < kNumShapes; ++k) {
            const float value = shapeValue(k);
            // The value must select shape k again, or the point would carry another shape's text.
            if (shapeIndex(value) != k) return false;
            // Turtle separates objects with commas and allows none after the last, so the comma
            // goes before every point but the first.
            points += (k > 0 ? " ,\n        " : "") + scalePoint(index, value);
        }
    } else if (kindOf(index) == TextKind::bits) {
        // Every tenth of a bit, so a host shows the VST 2 text wherever a value lands on one
        // (0.5125 is 12.3 bits: the text rounds where the panel's readout truncates).
        for (int k = 0; k <= kBitTenths; ++k) {
            // The cast comes before the division; in integers every point below 240 would be 0.
            // The loop gives 241 points, with exactly 0 and 1 at the ends.
            points += (k > 0 ? " ,\n        " : "") + scalePoint(index, static_cast<float>(k) / kBitTenths);
        }
    } else if (kindOf(index) == TextKind::rate) {
        for (int k = 0; k < kNumSyncRatios; ++k) {
            // The same round trip as for shapes: each ratio's value has to lead back to its own
            // index.
            if (syncRatioIndex(syncRatioValue(k)) != k) return false;
            points += (k > 0 ? " ,\n        " : "") + scalePoint(index, syncRatioValue(k));
        }
    }
    if (!points.empty()) std::fprintf(out, "    lv2:scalePoint %s ;\n", points.c_str());
    return true;
}

// "Simple low-pass" gives simple-low-pass. The slug ends the preset's URI, so two programs whose
// names differ only in case or punctuation would collide, and renaming a program changes its URI.
std::string presetSlug(const char* name) {
    std::string slug;
    for (const char* c = name; *c != '\0'; ++c) {
        const char lower = static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
        const bool word = (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9');
        if (word) {
            slug += lower;
        } else if (!slug.empty() && slug.back() != '-') {
            slug += '-';
        }
    }
    return slug;
}

// Replaces an existing file but does not create the directory. The caller closes the returned
// file; on null the message is already printed.
std::FILE* openIn(const std::string& dir, const char* name) {
    std::FILE* out = std::fopen((dir + "/" + name).c_str(), "w");
    if (out == nullptr) std::fprintf(stderr, "kravnik-lv2-ttl: cannot write %s/%s\n", dir.c_str(), name);
    return out;
}

// Both binary names go between angle brackets as they are, so they must be valid URI references
// relative to the bundle.
bool writeManifest(const std::string& dir, const char* dsp, const char* ui) {
    std::FILE* out = openIn(dir, "manifest.ttl");
    if (out == nullptr) return false;
    std::fputs(kPrefixes, out);
    std::fprintf(out,
                 "<%s>\n    a lv2:Plugin ;\n    lv2:binary <%s> ;\n    rdfs:seeAlso <kravnik-ii.ttl> .\n\n"
                 "<%s>\n    a ui:X11UI ;\n    ui:binary <%s> ;\n    rdfs:seeAlso <kravnik-ii.ttl> .\n",
                 lv2uri::kPlugin, dsp, lv2uri::kUi, ui);
    // Hosts discover presets from the manifest, so each one is announced here and its values are
    // left to presets.ttl.
    for (const FactoryProgram& program : factoryPrograms) {
        std::fprintf(out, "\n<%s%s>\n    a pset:Preset ;\n    lv2:appliesTo <%s> ;\n    rdfs:seeAlso <presets.ttl> .\n",
                     lv2uri::kPresetBase, presetSlug(program.name).c_str(), lv2uri::kPlugin);
    }
    // Buffered text may reach the disk only at the close, so its result counts as part of the
    // write.
    return std::fclose(out) == 0;
}

void audioPort(std::FILE* out, std::uint32_t index, bool input, const char* symbol, const char* name) {
    std::fprintf(out, "    a lv2:%s, lv2:AudioPort ;\n    lv2:index %u ;\n    lv2:symbol \"%s\" ;\n    lv2:name \"%s\" ;\n",
                 input ? "InputPort" : "OutputPort", index, symbol, name);
}

// The version is 0.2.0: LV2 reads an odd minor or micro version as a development release, so
// the vendor version 1 has no literal counterpart; hosts only compare versions to pick the newer.
bool writePlugin(const std::string& dir) {
    std::FILE* out = openIn(dir, "kravnik-ii.ttl");
    if (out == nullptr) return false;
    std::fputs(kPrefixes, out);
    // Scale points use rdf:value, and the shared prefixes do not declare rdf.
    std::fputs("@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n\n", out);
    // The text ends inside an open bracket. From here each port writes only its properties, and
    // the separator after it closes its bracket and opens the next.
    std::fprintf(out,
                 "<%s>\n    a lv2:Plugin, lv2:DistortionPlugin, doap:Project ;\n    doap:name \"Kravnik II\" ;\n"
                 "    doap:maintainer [ foaf:name \"Qorv\" ] ;\n    lv2:minorVersion 2 ;\n    lv2:microVersion 0 ;\n"
                 "    lv2:requiredFeature urid:map ;\n    lv2:optionalFeature lv2:hardRTCapable ;\n    ui:ui <%s> ;\n"
                 "    lv2:port [\n",
                 lv2uri::kPlugin, lv2uri::kUi);
    // Parameter i is port i, which the UI relies on when it passes a parameter index to the host's
    // write function.
    for (int i = 0; i < kNumParams; ++i) {
        if (!parameterPort(out, i)) {
            std::fprintf(stderr, "kravnik-lv2-ttl: a scale point of parameter %d misses its text\n", i);
            std::fclose(out);
            return false;
        }
        // Also runs after the last parameter, where it opens the bracket for the left input.
        std::fputs("  ] , [\n", out);
    }
    audioPort(out, lv2port::kInputLeft, true, "in_l", "Input L");
    std::fputs("  ] , [\n", out);
    audioPort(out, lv2port::kInputRight, true, "in_r", "Input R");
    std::fputs("  ] , [\n", out);
    audioPort(out, lv2port::kOutputLeft, false, "out_l", "Output L");
    std::fputs("  ] , [\n", out);
    audioPort(out, lv2port::kOutputRight, false, "out_r", "Output R");
    // One sequence port takes both MIDI and transport position; the designation marks it as the
    // port for control events.
    std::fprintf(out,
                 "  ] , [\n    a lv2:InputPort, atom:AtomPort ;\n    atom:bufferType atom:Sequence ;\n"
                 "    atom:supports midi:MidiEvent, time:Position ;\n    lv2:designation lv2:control ;\n"
                 "    lv2:index %u ;\n    lv2:symbol \"control\" ;\n    lv2:name \"MIDI and time\" ;\n",
                 lv2port::kControl);
    for (std::uint32_t a = 0; a < lv2port::kNumLamps; ++a) {
        std::fprintf(out,
                     "  ] , [\n    a lv2:OutputPort, lv2:ControlPort ;\n    lv2:index %u ;\n    lv2:symbol \"%s\" ;\n"
                     "    lv2:name \"%s\" ;\n    lv2:default 0.0 ;\n    lv2:minimum 0.0 ;\n    lv2:maximum 1.0 ;\n"
                     "    lv2:portProperty lv2:toggled ;\n",
                     lv2port::kFirstLamp + a, kLampSymbols[a], kLampNames[a]);
    }
    // A second input for the position alone; being optional, it may be left unconnected by a host.
    std::fprintf(out,
                 "  ] , [\n    a lv2:InputPort, atom:AtomPort ;\n    atom:bufferType atom:Sequence ;\n"
                 "    atom:supports time:Position ;\n    lv2:index %u ;\n    lv2:symbol \"time\" ;\n"
                 "    lv2:name \"Time\" ;\n    lv2:portProperty lv2:connectionOptional ;\n",
                 lv2port::kTime);
    // Closes the last port and ends the plugin's statement.
    std::fputs("  ] .\n\n", out);

    // The parent is required because instantiate returns null without it. The statement stays open
    // after the extension data, so each notification below starts with its own semicolon.
    std::fprintf(out,
                 "<%s>\n    a ui:X11UI ;\n    lv2:requiredFeature ui:idleInterface, ui:parent ;\n"
                 "    lv2:optionalFeature ui:resize, ui:touch, urid:map, opts:options ;\n"
                 "    opts:supportedOption ui:scaleFactor ;\n    lv2:extensionData ui:idleInterface",
                 lv2uri::kUi);
    // Asks the host to send the lamp outputs to the UI as plain floats, which portEvent hands to
    // the panel's lamps.
    for (const char* symbol : kLampSymbols) {
        std::fprintf(out, " ;\n    ui:portNotification [ ui:plugin <%s> ; lv2:symbol \"%s\" ; ui:notifyType ui:floatProtocol ]",
                     lv2uri::kPlugin, symbol);
    }
    std::fputs(" .\n", out);
    return std::fclose(out) == 0;
}

bool writePresets(const std::string& dir) {
    std::FILE* out = openIn(dir, "presets.ttl");
    if (out == nullptr) return false;
    std::fputs(kPrefixes, out);
    bool first = true;
    for (const FactoryProgram& program : factoryPrograms) {
        // Stops after lv2:port; the 30 values follow as its comma-separated objects.
        std::fprintf(out, "%s<%s%s>\n    a pset:Preset ;\n    lv2:appliesTo <%s> ;\n    rdfs:label %s ;\n    lv2:port",
                     first ? "" : "\n", lv2uri::kPresetBase, presetSlug(program.name).c_str(), lv2uri::kPlugin,
                     quoted(program.name).c_str());
        first = false;
        for (int i = 0; i < kNumParams; ++i) {
            // Ports are matched by symbol, not by index, so this has to be the very text
            // parameterPort wrote.
            std::fprintf(out, "%s\n        [ lv2:symbol \"%s\" ; pset:value %s ]", i > 0 ? " ," : "",
                         portSymbol(i).c_str(), decimal(program.values[i]).c_str());
        }
        std::fputs(" .\n", out);
    }
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kravnik-lv2-ttl OUTPUT_DIR DSP_BINARY UI_BINARY\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The && skips the remaining files once one fails. The exit status is then 1, while 2 means
    // wrong arguments.
    const bool written = writeManifest(dir, argv[2], argv[3]) && writePlugin(dir) && writePresets(dir);
    return written ? 0 : 1;
}
