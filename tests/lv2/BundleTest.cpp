// The bundle as lilv reads it: port order and properties against the VST 2 module's own
// parameter texts, the factory presets against its programs, the required feature checked.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/time/time.h>
#include <lv2/units/units.h>

#include "LilvHost.h"
#include "LoadedModule.h"

namespace {

// unitLabel looks this key up on the unit's own node, because the port only refers to that node
// and does not carry the text.
constexpr const char* kRdfsLabel = "http://www.w3.org/2000/01/rdf-schema#label";

// One World serves all the tests of this fixture: it is built at the first call of world() and the
// bundle is loaded once. The helpers make their query nodes with world().uri, which hands
// ownership to the caller, so each one frees its nodes before returning plain C++ values.
class Bundle : public ::testing::Test {
protected:
    static lv2test::World& world() {
        static lv2test::World shared;
        return shared;
    }
    const LilvPlugin* plugin() const { return world().plugin(); }
    // The port belongs to the plug-in's data and is not freed. An index past the last port gives
    // null, so a test checks the port count before it relies on indices.
    const LilvPort* port(std::uint32_t index) const { return lilv_plugin_get_port_by_index(plugin(), index); }

    bool is(const LilvPort* p, const char* classUri) const {
        LilvNode* node = world().uri(classUri);
        const bool yes = lilv_port_is_a(plugin(), p, node);
        lilv_node_free(node);
        return yes;
    }
    bool hasProperty(const LilvPort* p, const char* propertyUri) const {
        LilvNode* node = world().uri(propertyUri);
        const bool yes = lilv_port_has_property(plugin(), p, node);
        lilv_node_free(node);
        return yes;
    }
    // Goes in two steps, from the port to its unit node and from there to that node's label. A
    // port with no unit, or with more than one, gives an empty text, which is what a parameter
    // without a label is compared with.
    std::string unitLabel(const LilvPort* p) const {
        LilvNode* unitKey = world().uri(LV2_UNITS__unit);
        LilvNode* labelKey = world().uri(kRdfsLabel);
        LilvNodes* units = lilv_port_get_value(plugin(), p, unitKey);
        std::string label;
        if (units != nullptr && lilv_nodes_size(units) == 1) {
            LilvNode* text = lilv_world_get(world().world(), lilv_nodes_get_first(units), labelKey, nullptr);
            // The text is copied into the string before its node is freed. A unit without a label
            // leaves `text` null, which lilv_node_free accepts.
            if (text != nullptr) label = lilv_node_as_string(text);
            lilv_node_free(text);
        }
        lilv_nodes_free(units);
        lilv_node_free(labelKey);
        lilv_node_free(unitKey);
        return label;
    }
    // Scale points as value -> label.
    std::map<float, std::string> scalePoints(const LilvPort* p) const {
        // Keyed by the exact float, so two points with the same value fall into one entry and show
        // up as a wrong count. A port without scale points gives an empty map.
        std::map<float, std::string> points;
        LilvScalePoints* list = lilv_port_get_scale_points(plugin(), p);
        LILV_FOREACH(scale_points, i, list) {
            const LilvScalePoint* point = lilv_scale_points_get(list, i);
            points[lilv_node_as_float(lilv_scale_point_get_value(point))] =
                lilv_node_as_string(lilv_scale_point_get_label(point));
        }
        lilv_scale_points_free(list);
        return points;
    }
};

TEST_F(Bundle, has_thirty_parameters_then_stereo_audio_the_control_atom_port_five_lamps_and_the_time_port) {
    // Fatal on failure, because the checks below address ports by index: 30 parameters, 4 audio, 1
    // control, 5 lamps and 1 time port make 41, numbered 0 to 40.
    ASSERT_EQ(lilv_plugin_get_num_ports(plugin()), 41u);
    for (std::uint32_t i = 0; i < 30; ++i) {
        EXPECT_TRUE(is(port(i), LV2_CORE__InputPort) && is(port(i), LV2_CORE__ControlPort)) << "port " << i;
    }
    const struct {
        std::uint32_t index;
        const char* direction;
        const char* symbol;
    } audio[] = {{30, LV2_CORE__InputPort, "in_l"},
                 {31, LV2_CORE__InputPort, "in_r"},
                 {32, LV2_CORE__OutputPort, "out_l"},
                 {33, LV2_CORE__OutputPort, "out_r"}};
    for (const auto& a : audio) {
        EXPECT_TRUE(is(port(a.index), a.direction) && is(port(a.index), LV2_CORE__AudioPort)) << a.symbol;
        EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin(), port(a.index))), a.symbol);
    }
    const LilvPort* control = port(34);
    EXPECT_TRUE(is(control, LV2_CORE__InputPort) && is(control, LV2_ATOM__AtomPort));
    LilvNode* midi = world().uri(LV2_MIDI__MidiEvent);
    LilvNode* position = world().uri(LV2_TIME__Position);
    EXPECT_TRUE(lilv_port_supports_event(plugin(), control, midi));
    EXPECT_TRUE(lilv_port_supports_event(plugin(), control, position));
    // The host's transport also on a port without MIDI, which hosts feed on tracks that route
    // no MIDI to the plug-in (Ardour's audio tracks).
    const LilvPort* time = port(40);
    EXPECT_TRUE(is(time, LV2_CORE__InputPort) && is(time, LV2_ATOM__AtomPort));
    EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin(), time)), "time");
    EXPECT_TRUE(lilv_port_supports_event(plugin(), time, position));
    EXPECT_FALSE(lilv_port_supports_event(plugin(), time, midi));
    lilv_node_free(position);
    lilv_node_free(midi);
    for (std::uint32_t i = 35; i < 40; ++i) {
        EXPECT_TRUE(is(port(i), LV2_CORE__OutputPort) && is(port(i), LV2_CORE__ControlPort)) << "port " << i;
    }
}

TEST_F(Bundle, parameter_ports_carry_the_vst2_names_labels_and_program_0_defaults) {
    moduletest::Plugin reference;
    // The ranges are written for every port of the plug-in, so the arrays need all 41 entries
    // although only the first 30 are compared.
    std::vector<float> mins(41), maxs(41), defaults(41);
    lilv_plugin_get_port_ranges_float(plugin(), mins.data(), maxs.data(), defaults.data());
    std::vector<std::string> symbols;
    for (std::uint32_t i = 0; i < 30; ++i) {
        const auto index = static_cast<vst::VstInt32>(i);
        LilvNode* name = lilv_port_get_name(plugin(), port(i));
        EXPECT_EQ(lilv_node_as_string(name), reference->parameterName(index)) << "port " << i;
        // The name is a node of the caller's own and must be freed; the symbol read below belongs
        // to the port and must not be.
        lilv_node_free(name);
        EXPECT_EQ(unitLabel(port(i)), reference->parameterLabel(index)) << "port " << i;
        // Comparing bits is stricter than comparing floats: a default that lost its last digit in
        // the bundle's text fails, and 0.0 differs from -0.0.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(defaults[i]), std::bit_cast<std::uint32_t>(reference->getParameter(index)))
            << "port " << i;
        EXPECT_EQ(mins[i], 0.0f);
        EXPECT_EQ(maxs[i], 1.0f);
        symbols.push_back(lilv_node_as_string(lilv_port_get_symbol(plugin(), port(i))));
    }
    // Symbols have no counterpart in the reference module, so a few are pinned here as literals.
    EXPECT_EQ(symbols[0], "dry_wet");
    EXPECT_EQ(symbols[4], "flt_type");
    EXPECT_EQ(symbols[29], "lfo_dr_o");
}

TEST_F(Bundle, filter_switches_are_toggles_and_discrete_values_name_their_steps) {
    moduletest::Plugin reference;
    for (std::uint32_t i = 0; i < 30; ++i) {
        // From port 10 on the parameters come in five groups of four: rates at 10, 14, 18, 22 and
        // 26, shapes at 12, 16, 20, 24 and 28. The test for i >= 10 must come first, since the
        // subtraction is unsigned: at port 8 it would wrap to 4294967294, whose remainder by 4 is
        // 2, and the port would pass for a shape.
        const bool isSwitch = i >= 1 && i <= 4;
        const bool isShape = i >= 10 && (i - 10) % 4 == 2;
        const bool isRate = i >= 10 && (i - 10) % 4 == 0;
        const bool isBits = i == 8 || i == 23;
        EXPECT_EQ(hasProperty(port(i), LV2_CORE__toggled), isSwitch) << "port " << i;
        EXPECT_EQ(hasProperty(port(i), LV2_CORE__enumeration), isShape) << "port " << i;
        const auto points = scalePoints(port(i));
        // Bit depths run from 0.0 to 24.0 in tenths, which makes 241 points. Ports of none of
        // these kinds must have no points at all.
        const std::size_t expected = isSwitch ? 2 : isShape ? 5 : isRate ? 37 : isBits ? 241 : 0;
        EXPECT_EQ(points.size(), expected) << "port " << i;
        // Each point's label is the text the VST 2 module shows at that value.
        for (const auto& [value, label] : points) {
            reference->setParameter(static_cast<vst::VstInt32>(i), value);
            EXPECT_EQ(label, reference->parameterDisplay(static_cast<vst::VstInt32>(i))) << "port " << i << " at " << value;
        }
    }
    // The switches turn on where the engine does.
    const auto low = scalePoints(port(1));
    EXPECT_EQ(low.at(0.0f), "Off");
    EXPECT_EQ(low.at(1.0f), "On");
    // Bit depths are rounded to a tenth, not truncated: v x 24 lies just below 12.3 at 0.5125.
    for (std::uint32_t i : {8u, 23u}) {
        // Points lie 1/240 apart, so 0.5125 is step 123, or 12.3 bits. The lookup with at() needs
        // exactly this float and throws if the bundle's number parses to another one.
        const auto bits = scalePoints(port(i));
        EXPECT_EQ(bits.at(0.5125f), "12.3bits") << "port " << i;
        EXPECT_EQ(bits.at(0.2625f), "6.3bits") << "port " << i;
        EXPECT_EQ(bits.at(0.9625f), "23.1bits") << "port " << i;
        EXPECT_EQ(bits.at(1.0f), "24.0bits") << "port " << i;
    }
}

TEST_F(Bundle, the_dsp_needs_urid_map_and_a_host_without_it_gets_null) {
    // The collection is the caller's to free, and the URI compared below lives inside it, so it is
    // released only after the comparison.
    LilvNodes* required = lilv_plugin_get_required_features(plugin());
    ASSERT_EQ(lilv_nodes_size(required), 1u);
    EXPECT_STREQ(lilv_node_as_uri(lilv_nodes_get_first(required)), LV2_URID__map);
    lilv_nodes_free(required);
    lv2test::Instance without(world(), 44100.0, false);
    EXPECT_FALSE(without.ok());
    lv2test::Instance with(world(), 44100.0, true);
    EXPECT_TRUE(with.ok());
}

// Filled by collect through the untyped pointer that lilv_state_restore passes on. Keyed by port
// symbol, which is how a preset names its ports.
struct PresetValues {
    std::map<std::string, float> bySymbol;
};

// Called once for each port value in a preset. A value that is not the size of a float is kept as
// 0.0 under its symbol, so it still counts as present and the bit comparison judges it.
void collect(const char* symbol, void* data, const void* value, std::uint32_t size, std::uint32_t) {
    float v = 0.0f;
    if (size == sizeof v) std::memcpy(&v, value, sizeof v);
    static_cast<PresetValues*>(data)->bySymbol[symbol] = v;
}

TEST_F(Bundle, each_factory_program_is_a_preset_with_its_name_and_values) {
    LilvNode* presetClass = world().uri(LV2_PRESETS__Preset);
    LilvNodes* presets = lilv_plugin_get_related(plugin(), presetClass);
    ASSERT_EQ(lilv_nodes_size(presets), 5u);
    moduletest::Plugin reference;
    // Name to program index, over all 16 programs, so that a preset named after a later program is
    // reported by its index. emplace keeps the first entry, so a name used twice stands for the
    // lower program.
    std::map<std::string, int> programs;
    for (int k = 0; k < 16; ++k) {
        reference->setProgram(k);
        programs.emplace(reference->programName(), k);
    }
    lv2test::UridMap urids;
    std::map<std::string, int> seen;
    LILV_FOREACH(nodes, i, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, i);
        // The query above yields only the presets' identities; their contents must be loaded into
        // the world before a state can be built from them.
        lilv_world_load_resource(world().world(), preset);
        LilvState* state = lilv_state_new_from_world(world().world(), urids.feature(), preset);
        ASSERT_NE(state, nullptr);
        const std::string name = lilv_state_get_label(state);
        ASSERT_TRUE(programs.count(name)) << "no program is called " << name;
        const int k = programs[name];
        EXPECT_LT(k, 5) << name;
        seen[name] = k;
        PresetValues values;
        // Without an instance only the port values are delivered, through collect, and no plug-in
        // needs to run. The label was copied earlier because the state is freed right after this.
        lilv_state_restore(state, nullptr, collect, &values, 0, nullptr);
        lilv_state_free(state);
        ASSERT_EQ(values.bySymbol.size(), 30u) << name;
        // The reference still stands on the program selected last, at first number 15 from the
        // loop above, so this preset's program has to be selected before its values are read.
        reference->setProgram(k);
        for (std::uint32_t p = 0; p < 30; ++p) {
            const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin(), port(p)));
            ASSERT_TRUE(values.bySymbol.count(symbol)) << name << " lacks " << symbol;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(values.bySymbol[symbol]),
                      std::bit_cast<std::uint32_t>(reference->getParameter(static_cast<vst::VstInt32>(p))))
                << name << " " << symbol;
        }
    }
    // Five different names, each standing for a different program below 5, mean that programs 0 to
    // 4 each have their preset. Two presets of one name would leave fewer entries here.
    EXPECT_EQ(seen.size(), 5u);
    lilv_nodes_free(presets);
    lilv_node_free(presetClass);
}

// The five lamp ports follow the oscillators: free-running at 2 Hz (rate 0.55), each lamp
// lights at every cycle and goes dark after its quarter second: the wraps at 0.5, 1 and 1.5 s
// have gone dark within two seconds, the one at 2 s is still lit.
TEST_F(Bundle, lamp_ports_light_on_each_oscillator_cycle_and_go_dark_again) {
    lv2test::Instance fx(world(), 44100.0);
    // Sets the rate ports 10, 14, 18, 22 and 26. The values stay in the instance's control array,
    // so setting them once holds for all blocks.
    for (std::uint32_t a = 0; a < 5; ++a) fx.control(10 + 4 * a) = 0.55f;
    std::vector<float> in(441, 0.0f), outL(441), outR(441);
    int flashes[5] = {};
    float before[5] = {};
    for (int block = 0; block < 200; ++block) {  // 2 s in 10 ms blocks
        fx.run(in.data(), in.data(), outL.data(), outR.data(), 441);
        for (std::uint32_t a = 0; a < 5; ++a) {
            const float v = fx.lamp(a);
            EXPECT_TRUE(v == 0.0f || v == 1.0f) << "lamp " << a << " shows " << v;
            // Counts the change from lit to dark, seen from one block to the next. A lamp that is
            // still lit after the last block is therefore not counted, which is why three flashes
            // go with a final value of 1.
            if (before[a] == 1.0f && v == 0.0f) ++flashes[a];
            before[a] = v;
        }
    }
    for (std::uint32_t a = 0; a < 5; ++a) {
        EXPECT_EQ(flashes[a], 3) << "lamp " << a;
        EXPECT_EQ(before[a], 1.0f) << "lamp " << a;
    }
}

}  // namespace
