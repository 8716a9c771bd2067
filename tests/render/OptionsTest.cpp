/*
 * Tables of command lines go through `parseOptions`, and the tests compare the resulting
 * `Options`, or the error text, with what each row expects. A row for an accepted line carries its
 * own check, since rows look at different fields; a row for a refused line carries a part of the
 * message. `result.ok()` is asserted before the options or the error are looked at. The last table
 * does the same for `demoFileName`, which turns a program's number and name into a WAV file name.
 */
#include "Commands.h"
#include "Options.h"

#include <gtest/gtest.h>

#include <vector>

using render::Mode;
using render::Options;
using render::parseOptions;

namespace {

// Taking the vector by value lets a test write the command line as a braced list. The list holds
// the arguments alone, without the program's own name in front.
render::ParseResult parse(std::vector<std::string> args) { return parseOptions(args); }

}  // namespace

TEST(Options, DefaultsForAPlainRender) {
    const auto result = parse({"in.wav", "out.wav"});
    // ASSERT ends the test on a refused line and prints the parser's message, so the field checks
    // below don't pile up failures of their own.
    ASSERT_TRUE(result.ok()) << result.error;
    const Options& o = result.options;
    EXPECT_EQ(o.mode, Mode::render);
    EXPECT_EQ(o.input, "in.wav");
    EXPECT_EQ(o.output, "out.wav");
    // The program is kept as text, because `--program` takes a name as well as a number: the next
    // test passes both "Rubber band" and "3".
    EXPECT_EQ(o.program, "0");
    EXPECT_TRUE(o.settings.empty());
    EXPECT_EQ(o.tempo, 120.0);
    EXPECT_EQ(o.blockSize, 512);
    EXPECT_TRUE(o.pluginPath.empty());
}

// Covers `--name value` and `--name=value`, then the modes. `--help` and `--version` must win even
// with an unknown option after them, and after a bare `--` an argument that starts with dashes is
// a plain file name.
TEST(Options, AcceptsEachOptionInBothSpellings) {
    struct Case {
        std::vector<std::string> args;
        // A plain function pointer is enough because the lambdas in the table capture nothing; one
        // with a capture would not convert to it.
        void (*check)(const Options&);
    };
    // The tempos are exact in binary, so EXPECT_EQ can compare doubles without a tolerance. A
    // snapshot without `--scale` must leave 0, which keeps "not given" apart from an explicit 1.
    // `--scale` may also stand before `--snapshot`, so the check that the two belong together
    // cannot depend on their order.
    const Case cases[] = {
        {{"--program", "Rubber band", "a", "b"}, [](const Options& o) { EXPECT_EQ(o.program, "Rubber band"); }},
        {{"--program=3", "a", "b"}, [](const Options& o) { EXPECT_EQ(o.program, "3"); }},
        {{"--tempo", "92.5", "a", "b"}, [](const Options& o) { EXPECT_EQ(o.tempo, 92.5); }},
        {{"--tempo=60", "a", "b"}, [](const Options& o) { EXPECT_EQ(o.tempo, 60.0); }},
        {{"--block", "1", "a", "b"}, [](const Options& o) { EXPECT_EQ(o.blockSize, 1); }},
        {{"--block=4096", "a", "b"}, [](const Options& o) { EXPECT_EQ(o.blockSize, 4096); }},
        {{"--plugin", "x/y.so", "a", "b"}, [](const Options& o) { EXPECT_EQ(o.pluginPath, "x/y.so"); }},
        {{"--list"}, [](const Options& o) { EXPECT_EQ(o.mode, Mode::list); }},
        {{"--list", "--program", "2"},
         [](const Options& o) {
             EXPECT_EQ(o.mode, Mode::list);
             EXPECT_EQ(o.program, "2");
         }},
        {{"--demo", "out"},
         [](const Options& o) {
             EXPECT_EQ(o.mode, Mode::demo);
             EXPECT_EQ(o.demoDirectory, "out");
         }},
        {{"--demo=out/x"}, [](const Options& o) { EXPECT_EQ(o.demoDirectory, "out/x"); }},
        {{"--snapshot", "p.png", "--program", "3"},
         [](const Options& o) {
             EXPECT_EQ(o.mode, Mode::snapshot);
             EXPECT_EQ(o.snapshotPath, "p.png");
             EXPECT_EQ(o.program, "3");
         }},
        {{"--snapshot", "p.png"}, [](const Options& o) { EXPECT_EQ(o.snapshotScale, 0); }},
        {{"--snapshot", "p.png", "--scale", "2"}, [](const Options& o) { EXPECT_EQ(o.snapshotScale, 2); }},
        {{"--scale=3", "--snapshot", "p.png"}, [](const Options& o) { EXPECT_EQ(o.snapshotScale, 3); }},
        {{"--snapshot", "p.png", "--scale", "1"}, [](const Options& o) { EXPECT_EQ(o.snapshotScale, 1); }},
        {{"--help", "--bogus"}, [](const Options& o) { EXPECT_EQ(o.mode, Mode::help); }},
        {{"--version", "--bogus"}, [](const Options& o) { EXPECT_EQ(o.mode, Mode::version); }},
        {{"--", "--odd-name.wav", "-"},
         [](const Options& o) {
             EXPECT_EQ(o.input, "--odd-name.wav");
             EXPECT_EQ(o.output, "-");
         }},
    };
    for (const auto& c : cases) {
        // Adds the arguments to the failures in this pass, which the line number alone would not
        // tell apart as the rows share this loop.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto result = parse(c.args);
        // Leaves the whole test, not just this pass: rows after the first refused one are not
        // tried.
        ASSERT_TRUE(result.ok()) << result.error;
        c.check(result.options);
    }
}

TEST(Options, SettingsKeepTheirOrderAndSplitAtTheFirstEquals) {
    // In `--set=7=1` the first equals sign ends the option's name and the second splits the
    // setting, giving parameter "7" and value 1. The parameter stays text even when it is a
    // number.
    const auto result = parse({"--set", "Dry/Wet=0.5", "--set=7=1", "--set", "Cutoff=0", "a", "b"});
    ASSERT_TRUE(result.ok()) << result.error;
    const auto& s = result.options.settings;
    // Must be an ASSERT, since the lines below index three elements and would read past the end of
    // a shorter vector.
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].parameter, "Dry/Wet");
    EXPECT_EQ(s[0].value, 0.5f);
    EXPECT_EQ(s[1].parameter, "7");
    EXPECT_EQ(s[1].value, 1.0f);
    EXPECT_EQ(s[2].parameter, "Cutoff");
    EXPECT_EQ(s[2].value, 0.0f);
}

// Each row has one command line that must be refused, with a piece of the message that tells the
// user why. Besides missing and unknown arguments, the rows cover values just outside a range,
// modes that exclude each other, and `--scale` without `--snapshot`.
TEST(Options, RejectsBadCommandLinesWithAReason) {
    struct Case {
        std::vector<std::string> args;
        // Only a part of the message, so the wording around it may change without breaking the
        // row. Several rows ask for no more than the option's name.
        const char* errorPart;
    };
    // The "nan" rows matter because NaN compares false with everything: a check written as `value
    // < 0 || value > 1` would let it through. The values -90, -2 and -0.1 make sure that a leading
    // minus ends in the option's own error. An empty value is refused in both spellings, as
    // `--program=` and as `--plugin` followed by an empty string.
    const Case cases[] = {
        {{}, "needs INPUT and OUTPUT"},
        {{"only-input.wav"}, "needs INPUT and OUTPUT"},
        {{"a", "b", "c"}, "needs INPUT and OUTPUT"},
        {{"--frobnicate", "a", "b"}, "unknown option '--frobnicate'"},
        {{"a", "b", "--tempo"}, "--tempo needs a value"},
        {{"--tempo", "fast", "a", "b"}, "--tempo"},
        {{"--tempo", "0", "a", "b"}, "--tempo"},
        {{"--tempo", "-90", "a", "b"}, "--tempo"},
        {{"--tempo", "nan", "a", "b"}, "--tempo"},
        {{"--block", "0", "a", "b"}, "--block"},
        {{"--block", "12.5", "a", "b"}, "--block"},
        {{"--block", "100000", "a", "b"}, "--block"},
        {{"--set", "Cutoff", "a", "b"}, "PARAM=VALUE"},
        {{"--set", "=0.5", "a", "b"}, "PARAM=VALUE"},
        {{"--set", "Cutoff=1.5", "a", "b"}, "from 0 to 1"},
        {{"--set", "Cutoff=-0.1", "a", "b"}, "from 0 to 1"},
        {{"--set", "Cutoff=half", "a", "b"}, "from 0 to 1"},
        {{"--set", "Cutoff=nan", "a", "b"}, "from 0 to 1"},
        {{"--program=", "a", "b"}, "--program"},
        {{"--plugin", "", "a", "b"}, "--plugin"},
        {{"--list=yes"}, "takes no value"},
        {{"--list", "extra"}, "unexpected argument 'extra'"},
        {{"--demo", "d", "extra"}, "unexpected argument"},
        {{"--list", "--demo", "d"}, "cannot be combined"},
        {{"--snapshot", "p.png", "--demo", "d"}, "cannot be combined"},
        {{"--demo", "d", "--list"}, "cannot be combined"},
        {{"--snapshot", "p.png", "--scale", "0"}, "--scale needs a zoom of 1, 2 or 3"},
        {{"--snapshot", "p.png", "--scale", "4"}, "--scale needs a zoom of 1, 2 or 3"},
        {{"--snapshot", "p.png", "--scale", "-2"}, "--scale needs a zoom of 1, 2 or 3"},
        {{"--snapshot", "p.png", "--scale", "1.5"}, "--scale needs a zoom of 1, 2 or 3"},
        {{"--snapshot", "p.png", "--scale", "nan"}, "--scale needs a zoom of 1, 2 or 3"},
        {{"--snapshot", "p.png", "--scale", "two"}, "--scale needs a zoom of 1, 2 or 3"},
        {{"--snapshot", "p.png", "--scale"}, "--scale needs a value"},
        {{"--scale", "2", "a", "b"}, "--scale only goes with --snapshot"},
        {{"--list", "--scale", "2"}, "--scale only goes with --snapshot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto result = parse(c.args);
        ASSERT_FALSE(result.ok());
        // `find` answers `npos` when the text is absent, so this requires the part to be there,
        // and the next check requires that there is no line break.
        EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << result.error;
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << "errors are one line";
    }
}

// The number is the program's index plus one, padded to two digits: index 4 gives "05" and index 9
// gives "10". Letters become lowercase, and a run of other characters becomes a single hyphen
// between words, with none left at the ends, so "  Odd//Name!! " ends up as "odd-name". An empty
// name leaves the number alone, without a hyphen, and "../etc" loses its dots and slash, so the
// result stays a single file name.
TEST(DemoFileName, NumbersFromOneAndKeepsOnlyLowercaseWords) {
    struct Case {
        int program;
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {0, "Random Trash", "01-random-trash.wav"},
        {4, "Simple low-pass", "05-simple-low-pass.wav"},
        {9, "  Odd//Name!! ", "10-odd-name.wav"},
        {2, "", "03.wav"},
        {1, "../etc", "02-etc.wav"},
    };
    for (const auto& c : cases) EXPECT_EQ(render::demoFileName(c.program, c.name), c.file) << c.name;
}
