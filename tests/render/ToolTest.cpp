// kravnik-render run as a separate process, as a user runs it.
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <fstream>
#include <cmath>
#include <regex>
#include <sstream>

using toolrun::Audio;
using toolrun::filesIn;
using toolrun::readAudio;
using toolrun::runTool;
using toolrun::ScratchDir;

namespace {

constexpr int kRate = 48000;
constexpr long kFrames = 12345;  // not a multiple of any block size

// Takes args by value, so a caller's list such as the shared settings stays unchanged. The
// additions go last, after the options already there.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Renders a stereo test signal with extra options and answers the output.
Audio renderWith(const ScratchDir& dir, const std::vector<std::string>& options, const std::string& name) {
    const std::string input = dir.file("in.wav");
    // Written once per directory, so the renders of one test share the same input and differ only
    // by their options.
    if (!std::filesystem::exists(input)) toolrun::writeWav(input, toolrun::makeSignal(2, kRate, kFrames));
    const auto result = runTool(with(options, {input, dir.file(name)}));
    // An EXPECT, because a gtest ASSERT can only return from a void function; a failed run still
    // marks the test as failed.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return readAudio(dir.file(name));
}

// Counts matches that do not overlap. A pattern that starts with a newline must therefore not
// consume the next row's newline, or every second row would be missed.
int countMatches(const std::string& text, const std::regex& pattern) {
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

}  // namespace

TEST(Render, WritesStereoOfTheSameLengthAndRateInEachFormat) {
    struct Case {
        int inputChannels;
        const char* output;
        int format;
    };
    // Upper case in the extension makes no difference, and a name with no extension becomes WAV.
    // WAV and AIFF hold float samples, FLAC 24-bit integers, and Ogg is Vorbis.
    const Case cases[] = {
        {1, "out.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {2, "out.WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {2, "out", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {2, "out.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
        {1, "out.aif", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
        {2, "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {2, "out.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        // A new directory for each case, so that the listing at the end shows what this run alone
        // left behind.
        ScratchDir dir;
        toolrun::writeWav(dir.file("in.wav"), toolrun::makeSignal(c.inputChannels, kRate, kFrames));
        const auto result = runTool({dir.file("in.wav"), dir.file(c.output)});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const Audio out = readAudio(dir.file(c.output));
        EXPECT_EQ(out.format, c.format);
        EXPECT_EQ(out.channels, 2);
        EXPECT_EQ(out.sampleRate, kRate);
        // The last block is a partial one, so output padded to whole blocks, or cut to them, would
        // fail here.
        EXPECT_EQ(out.frames(), kFrames);
        EXPECT_TRUE(std::all_of(out.samples.begin(), out.samples.end(), [](float s) { return std::isfinite(s); }));
        EXPECT_TRUE(std::any_of(out.samples.begin(), out.samples.end(), [](float s) { return s != 0.0f; }));
        // The listing is sorted and includes hidden names, so a temporary file left beside the
        // output would show up.
        EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"in.wav", c.output}));
    }
}

// Mono input must sound exactly like stereo input with the same signal on both sides.
TEST(Render, MonoInputFeedsBothChannels) {
    ScratchDir dir;
    const Audio mono = toolrun::makeSignal(1, kRate, kFrames);
    Audio doubled = toolrun::makeSignal(2, kRate, kFrames);
    // Samples are interleaved: frame i has its left sample at 2 * i and its right at 2 * i + 1.
    // This overwrites all of the generated stereo signal, which only supplies the size and the
    // rate.
    for (long i = 0; i < kFrames; ++i) doubled.samples[2 * i] = doubled.samples[2 * i + 1] = mono.samples[i];
    toolrun::writeWav(dir.file("mono.wav"), mono);
    toolrun::writeWav(dir.file("doubled.wav"), doubled);
    ASSERT_EQ(runTool({dir.file("mono.wav"), dir.file("from-mono.wav")}).exitCode, 0);
    ASSERT_EQ(runTool({dir.file("doubled.wav"), dir.file("from-doubled.wav")}).exitCode, 0);
    const Audio fromMono = readAudio(dir.file("from-mono.wav"));
    EXPECT_EQ(fromMono.channels, 2);
    // Exact equality is fair here, since WAV output holds float samples and no rounding to
    // integers comes between.
    EXPECT_EQ(fromMono.samples, readAudio(dir.file("from-doubled.wav")).samples);
}

// A name and its index are the same parameter or program, and either moves the sound.
TEST(Render, NamesAndIndicesSelectTheSameThing) {
    struct Case {
        std::vector<std::string> byName;
        std::vector<std::string> byIndex;
    };
    // Indices count from 0, and names match whatever their case: "dry/wet" finds Dry/Wet. The last
    // case also covers the form with an equals sign, where --set=9=0 is split at its first = into
    // the option and 9=0.
    const Case cases[] = {
        {{"--set", "Cutoff=0.9"}, {"--set", "6=0.9"}},
        {{"--set", "dry/wet=0.2"}, {"--set", "0=0.2"}},
        {{"--program", "Rubber band"}, {"--program", "1"}},
        {{"--program", "high trash", "--set", "Drive=0"}, {"--program=2", "--set=9=0"}},
    };
    ScratchDir dir;
    const Audio baseline = renderWith(dir, {}, "baseline.wav");
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.byName));
        const Audio byName = renderWith(dir, c.byName, "name.wav");
        const Audio byIndex = renderWith(dir, c.byIndex, "index.wav");
        ASSERT_EQ(byName.frames(), kFrames);
        EXPECT_EQ(byName.samples, byIndex.samples);
        // Without this, an option ignored in both spellings would pass, as both renders would
        // equal the baseline.
        EXPECT_NE(byName.samples, baseline.samples);
    }
}

TEST(Render, TempoMovesTheSyncedOscillators) {
    ScratchDir dir;
    // Holds only while the tempo used without the option is something other than 60 and the
    // default sound depends on tempo.
    EXPECT_NE(renderWith(dir, {"--tempo", "60"}, "slow.wav").samples, renderWith(dir, {}, "default.wav").samples);
}

TEST(Render, ExplicitPluginPathIsUsed) {
    ScratchDir dir;
    const Audio viaDefault = renderWith(dir, {}, "default.wav");
    const Audio viaPath = renderWith(dir, {"--plugin", KRAVNIK_MODULE_PATH}, "path.wav");
    EXPECT_EQ(viaDefault.samples, viaPath.samples);
}

TEST(Version, PrintsTheProjectVersionAndStops) {
    // The test writes neither file, so exit code 0 shows that --version is answered without
    // rendering.
    const auto result = runTool({"--version", "in.wav", "out.wav"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "kravnik-render " KRAVNIK_PROJECT_VERSION " (Kravnik II by Qorv)\n");
}

TEST(List, PrintsEveryParameterAndProgram) {
    // The --set is applied before the listing is printed, which the 0.500000 looked for below
    // confirms.
    const auto result = runTool({"--list", "--set", "Dry/Wet=0.5"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto programs = result.out.find("Programs:");
    ASSERT_NE(programs, std::string::npos) << result.out;
    // The two parts are counted apart because the looser program pattern would match parameter
    // rows as well.
    const std::string parameterPart = result.out.substr(0, programs);
    const std::string programPart = result.out.substr(programs);

    // index, name (may hold spaces), value, display text; the label may be empty
    const std::regex parameterLine(R"(\n +\d+  \S.*? +-?\d+\.\d{6}  \S)");
    const std::regex programLine(R"(\n +\d+ +\S)");
    // Thirty parameters have the indices 0 to 29, and sixteen programs 0 to 15, which is why the
    // Errors test expects 30 and 16 to be unknown.
    EXPECT_EQ(countMatches(parameterPart, parameterLine), 30) << parameterPart;
    EXPECT_EQ(countMatches(programPart, programLine), 16) << programPart;
    // The spaces are part of the match, so a change in the width of the name column fails here
    // too.
    EXPECT_NE(parameterPart.find("Dry/Wet      0.500000"), std::string::npos) << parameterPart;
    EXPECT_NE(parameterPart.find("LFO DR O"), std::string::npos);
    EXPECT_NE(programPart.find("Random Trash"), std::string::npos);
    EXPECT_NE(programPart.find("Simple low-pass"), std::string::npos);
}

TEST(Errors, OneLineNonZeroExitAndNoOutputLeft) {
    ScratchDir dir;
    const std::string stereo = dir.file("stereo.wav"), three = dir.file("three.wav"), out = dir.file("out.wav");
    toolrun::writeWav(stereo, toolrun::makeSignal(2, kRate, 2000));
    toolrun::writeWav(three, toolrun::makeSignal(3, kRate, 2000));
    {
        // The enclosing block closes the stream, so the text is on disk before the tool first
        // reads it.
        std::ofstream text(dir.file("text.wav"));
        text << "not audio at all\n";
    }
    struct Case {
        std::vector<std::string> args;
        const char* errorPart;
    };
    // Each case has one fault and is otherwise valid, so the message can be tied to that fault.
    // Plugin and parameter errors are also tried with --list and --demo, which have to report them
    // just as a render does.
    const Case cases[] = {
        {{dir.file("missing.wav"), out}, "cannot read"},
        {{dir.file("text.wav"), out}, "cannot read"},
        {{three, out}, "3 channels"},
        {{stereo, dir.file("out.mp3")}, "unknown output extension"},
        {{"--set", "Wobble=0.5", stereo, out}, "unknown parameter 'Wobble'"},
        {{"--set", "30=0.5", stereo, out}, "unknown parameter '30'"},
        {{"--program", "Nonexistent", stereo, out}, "unknown program 'Nonexistent'"},
        {{"--program", "16", stereo, out}, "unknown program '16'"},
        {{"--tempo", "0", stereo, out}, "--tempo"},
        {{"--plugin", dir.file("missing.so"), stereo, out}, "cannot load"},
        {{"--plugin", KRAVNIK_FAKE_NO_ENTRY, stereo, out}, "not a VST 2 module"},
        {{"--plugin", KRAVNIK_FAKE_NO_RECORD, stereo, out}, "no effect"},
        {{"--plugin", KRAVNIK_FAKE_BAD_MAGIC, stereo, out}, "not a VST 2 effect"},
        {{"--plugin", KRAVNIK_FAKE_BAD_MAGIC, "--list"}, "not a VST 2 effect"},
        {{"--plugin", KRAVNIK_FAKE_NO_ENTRY, "--demo", dir.file("demo")}, "not a VST 2 module"},
        {{"--set", "Wobble=1", "--demo", dir.file("demo")}, "unknown parameter 'Wobble'"},
        {{"--set", "Wobble=1", "--list"}, "unknown parameter 'Wobble'"},
        {{stereo, dir.file("no-such-dir/out.wav")}, "cannot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto result = runTool(c.args);
        EXPECT_NE(result.exitCode, 0);
        // Exactly one newline means one complete line, with no second message from a later step.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(result.err.rfind("kravnik-render: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.errorPart), std::string::npos) << result.err;
        // The cases share the directory, so it must hold just the three inputs after each one.
        // That rules out a partial output file, and also a demo directory created before the error
        // was found.
        EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"stereo.wav", "text.wav", "three.wav"}));
    }
}

TEST(Demo, WritesTheDrySignalAndFiveDifferentRenders) {
    ScratchDir dir;
    // The directory does not exist yet; the tool has to create it.
    const auto target = dir.path() / "demo";
    const auto result = runTool({"--demo", target.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // In sorted order, to match filesIn. Digits sort before letters, so dry.wav comes last, and
    // files.back() below relies on that.
    const std::vector<std::string> expected = {"01-random-trash.wav", "02-rubber-band.wav", "03-high-trash.wav",
                                               "04-dentists-trash.wav", "05-simple-low-pass.wav", "dry.wav"};
    ASSERT_EQ(filesIn(target), expected);
    // One line per file written, the dry signal first.
    std::string said;
    for (const auto& name : {"dry.wav", "01-random-trash.wav", "02-rubber-band.wav", "03-high-trash.wav",
                             "04-dentists-trash.wav", "05-simple-low-pass.wav"}) {
        said += "wrote " + (target / name).string() + "\n";
    }
    EXPECT_EQ(result.out, said);

    std::vector<Audio> files;
    for (const auto& name : expected) files.push_back(readAudio((target / name).string()));
    const Audio& dry = files.back();
    EXPECT_EQ(dry.sampleRate, 44100);
    EXPECT_EQ(dry.channels, 2);
    // More than 7 * 44100 = 308700 frames, that is, over seven seconds.
    EXPECT_GT(dry.frames(), 7 * 44100);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(files[i].frames(), dry.frames());
        // Starting at i + 1 compares each pair once, 15 pairs for six files. The dry signal is
        // among them, so a render that leaves the sound unchanged fails as well.
        for (std::size_t j = i + 1; j < files.size(); ++j) EXPECT_NE(files[i].samples, files[j].samples) << expected[j];
    }
}

// The panel as PNG: the signature and the 512 x 237 size in its header.
TEST(Snapshot, WritesThePanelAsPng) {
    ScratchDir dir;
    const std::string file = dir.file("panel.png");
    const auto result = runTool({"--snapshot", file, "--program", "2"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::ifstream png(file, std::ios::binary);
    // Enough for the 8-byte signature, the length and type of the first chunk, and then the width
    // at byte 16 and the height at byte 20. A shorter file sets the stream's fail bit, which the
    // check of good() catches.
    std::vector<unsigned char> head(24);
    png.read(reinterpret_cast<char*>(head.data()), 24);
    ASSERT_TRUE(png.good());
    EXPECT_EQ(std::vector<unsigned char>(head.begin(), head.begin() + 4),
              (std::vector<unsigned char>{0x89, 'P', 'N', 'G'}));
    // The most significant byte comes first: 0, 0, 2, 0 gives 2 << 8 = 512, and 0, 0, 0, 237 gives
    // 237.
    auto bigEndian = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    EXPECT_EQ(bigEndian(16), 512);
    EXPECT_EQ(bigEndian(20), 237);

    // The parent directories are missing, and the tool must report failure through its exit code.
    const auto failed = runTool({"--snapshot", dir.file("missing/dir/panel.png")});
    EXPECT_NE(failed.exitCode, 0);
}

// --scale N: the same panel with every pixel an N x N block.
TEST(Snapshot, ScaleWritesThePanelWithEachPixelRepeated) {
    ScratchDir dir;
    // Used for every picture in this test, since the panel shows the current settings and the
    // pixels are compared exactly.
    const std::vector<std::string> settings = {"--program", "3", "--set", "Cutoff=0.3", "--set", "Low-pass=0"};
    ASSERT_EQ(runTool(with({"--snapshot", dir.file("1.png")}, settings)).exitCode, 0);
    const toolrun::Picture one = toolrun::readPng(dir.file("1.png"));
    ASSERT_EQ(one.width, 512);
    ASSERT_EQ(one.height, 237);
    // Scale 1 is included to show that it gives the same picture as leaving the option out.
    for (int scale = 1; scale <= 3; ++scale) {
        SCOPED_TRACE(scale);
        const std::string file = dir.file("s" + std::to_string(scale) + ".png");
        const auto result = runTool(with({"--snapshot", file, "--scale", std::to_string(scale)}, settings));
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const toolrun::Picture zoomed = toolrun::readPng(file);
        ASSERT_EQ(zoomed.width, 512 * scale);
        ASSERT_EQ(zoomed.height, 237 * scale);
        std::vector<std::uint32_t> expected;
        for (int y = 0; y < zoomed.height; ++y) {
            // Integer division maps each block back to its source pixel. At scale 3, x = 7 and y =
            // 4 come from column 2 of row 1, which is index 1 * 512 + 2 = 514.
            for (int x = 0; x < zoomed.width; ++x) expected.push_back(one.pixels[(y / scale) * 512 + x / scale]);
        }
        EXPECT_EQ(zoomed.pixels, expected);
    }
    // The environment's zoom is for windows; the snapshot follows --scale alone.
    setenv("KRAVNIK_UI_SCALE", "3", 1);
    const auto overridden = runTool(with({"--snapshot", dir.file("env.png")}, settings));
    // Cleared before the assertion, which may leave the test early, so the variable cannot reach
    // tests run later in this process.
    unsetenv("KRAVNIK_UI_SCALE");
    ASSERT_EQ(overridden.exitCode, 0) << overridden.err;
    EXPECT_EQ(toolrun::readPng(dir.file("env.png")).pixels, one.pixels);
}
