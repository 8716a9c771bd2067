// What a host learns before it runs the plug-in: the entry and factory, the descriptor, the
// ports and the latency, and that extensions it does not know are answered with none.
#include <clap/ext/audio-ports.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClapFixture.h"

using namespace claptest;

TEST(ClapEntry, OneFactoryWithOnePlugin) {
    const claphost::Module& m = module();
    EXPECT_TRUE(clap_version_is_compatible(m.entry().clap_version));
    // A longer id that begins like the real factory id must not match, so comparing only a prefix
    // would fail here.
    EXPECT_EQ(m.entry().get_factory("clap.plugin-factory.v2"), nullptr);
    EXPECT_EQ(m.entry().get_factory(""), nullptr);
    const clap_plugin_factory_t& f = m.factory();
    ASSERT_EQ(f.get_plugin_count(&f), 1u);
    // With a count of 1 only index 0 is valid. Index 1 is the first past the end, and UINT32_MAX
    // would turn into -1 and slip through a signed upper-bound check.
    EXPECT_EQ(f.get_plugin_descriptor(&f, 1), nullptr);
    EXPECT_EQ(f.get_plugin_descriptor(&f, UINT32_MAX), nullptr);
}

TEST(ClapEntry, DescriptorNamesTheEffect) {
    const clap_plugin_factory_t& f = module().factory();
    const clap_plugin_descriptor_t* d = f.get_plugin_descriptor(&f, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(clap_version_is_compatible(d->clap_version));
    EXPECT_STREQ(d->id, "example.qorv.kravnik-ii");
    EXPECT_STREQ(d->name, "Kravnik II");
    EXPECT_STREQ(d->vendor, "Qorv");
    EXPECT_STREQ(d->version, KRAVNIK_PROJECT_VERSION);
    std::vector<std::string> features;
    // The feature list ends with a null pointer. Comparing the collected vector as a whole also
    // fixes the order and rules out extra entries.
    for (const char* const* f = d->features; *f != nullptr; ++f) features.emplace_back(*f);
    EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "distortion", "stereo"}));
}

TEST(ClapEntry, OnlyItsOwnIdCreatesAPluginAndOnlyForACompatibleHost) {
    claphost::Host host;
    const clap_plugin_factory_t& f = module().factory();
    // This id is the real one without its ending, so only an exact comparison refuses it.
    EXPECT_EQ(f.create_plugin(&f, host.clapHost(), "example.qorv.kravnik"), nullptr);
    EXPECT_EQ(f.create_plugin(&f, host.clapHost(), ""), nullptr);
    EXPECT_EQ(f.create_plugin(&f, host.clapHost(), nullptr), nullptr);
    EXPECT_EQ(f.create_plugin(&f, nullptr, "example.qorv.kravnik-ii"), nullptr);
    // A copy of a working host with nothing but the version changed, so a refusal can only come
    // from the version check. CLAP counts versions below 1.0.0 as incompatible.
    clap_host_t old = *host.clapHost();
    old.clap_version = {0, 9, 0};
    EXPECT_EQ(f.create_plugin(&f, &old, "example.qorv.kravnik-ii"), nullptr);
    const clap_plugin_t* plugin = f.create_plugin(&f, host.clapHost(), "example.qorv.kravnik-ii");
    ASSERT_NE(plugin, nullptr);
    // Compares pointers, not contents: the instance must refer to the very descriptor the factory
    // hands out.
    EXPECT_EQ(plugin->desc, f.get_plugin_descriptor(&f, 0));
    // Created straight from the factory with no owning wrapper, so the test has to destroy it
    // itself, while the host is still alive.
    plugin->destroy(plugin);
}

TEST(ClapPorts, OneStereoInputAndOutputProcessedInPlace) {
    // Ports can be queried without activation, so the instance is left inactive.
    Plugin p(false);
    const auto* ports = p->extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE(ports, nullptr);
    for (bool input : {true, false}) {
        SCOPED_TRACE(input ? "input" : "output");
        ASSERT_EQ(ports->count(p.raw(), input), 1u);
        clap_audio_port_info_t info{};
        ASSERT_TRUE(ports->get(p.raw(), 0, input, &info));
        EXPECT_EQ(info.channel_count, 2u);
        EXPECT_STREQ(info.port_type, CLAP_PORT_STEREO);
        EXPECT_NE(info.flags & CLAP_AUDIO_PORT_IS_MAIN, 0u);
        EXPECT_EQ(info.flags & CLAP_AUDIO_PORT_SUPPORTS_64BITS, 0u);
        // The pair names a port of the opposite direction, so a port naming its own id relies on
        // input and output sharing one id.
        EXPECT_EQ(info.in_place_pair, info.id);
        EXPECT_GT(std::strlen(info.name), 0u);
        // Index 1 is past the single port, and a null info must be refused instead of written to.
        EXPECT_FALSE(ports->get(p.raw(), 1, input, &info));
        EXPECT_FALSE(ports->get(p.raw(), 0, input, nullptr));
    }
}

TEST(ClapPorts, OneMidiInputNoOutputAndNoLatency) {
    Plugin p(false);
    const auto* notes = p->extension<clap_plugin_note_ports_t>(CLAP_EXT_NOTE_PORTS);
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->count(p.raw(), true), 1u);
    EXPECT_EQ(notes->count(p.raw(), false), 0u);
    clap_note_port_info_t info{};
    ASSERT_TRUE(notes->get(p.raw(), 0, true, &info));
    EXPECT_NE(info.supported_dialects & CLAP_NOTE_DIALECT_MIDI, 0u);
    // The supported dialects are a bit mask that may hold more than MIDI, while the preferred one
    // must be exactly MIDI.
    EXPECT_EQ(info.preferred_dialect, static_cast<std::uint32_t>(CLAP_NOTE_DIALECT_MIDI));
    EXPECT_FALSE(notes->get(p.raw(), 0, false, &info));
    EXPECT_FALSE(notes->get(p.raw(), 1, true, &info));

    const auto* latency = p->extension<clap_plugin_latency_t>(CLAP_EXT_LATENCY);
    ASSERT_NE(latency, nullptr);
    EXPECT_EQ(latency->get(p.raw()), 0u);
}

TEST(ClapExtensions, KnownOnesAnsweredUnknownOnesNot) {
    Plugin p(false);
    for (const char* id : {"clap.audio-ports", "clap.note-ports", "clap.latency", "clap.params", "clap.state", "clap.gui"}) {
        EXPECT_NE(p.raw()->get_extension(p.raw(), id), nullptr) << id;
    }
#if defined(_WIN32)
    // Whether timer support is offered depends on the platform: absent on Windows, required
    // elsewhere, where the panel idles on the host's timer.
    EXPECT_EQ(p.raw()->get_extension(p.raw(), "clap.timer-support"), nullptr);
#else
    EXPECT_NE(p.raw()->get_extension(p.raw(), "clap.timer-support"), nullptr);
#endif
    // Mixes real CLAP extensions the plug-in does not offer with near misses of known ids: a
    // trailing dot, a longer name, upper case and a trailing newline. Each fails unless ids are
    // compared whole and case-sensitively.
    for (const char* id : {"", "clap.gui.", "clap.audio-ports-config", "clap.posix-fd-support", "clap.render",
                           "clap.tail", "clap.voice-info", "CLAP.GUI", "clap.params\n"}) {
        EXPECT_EQ(p.raw()->get_extension(p.raw(), id), nullptr) << '"' << id << '"';
    }
    // A null id must get the same answer as an unknown one, without being read as a string.
    EXPECT_EQ(p.raw()->get_extension(p.raw(), nullptr), nullptr);
}
