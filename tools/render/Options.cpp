/*
 * Turns the argument list into Options, or into the text of the first error met. parseOptions
 * walks the arguments once, setting positionals aside and passing options other than --help and
 * --version to applyOption. That finds the option in a table, runs its value parser and then
 * records the mode it implies. Checks that need the whole line, on positionals and --scale, wait
 * until the walk is over, so the order of options does not matter to them.
 */
#include "Options.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace render {

namespace {

constexpr int kMaxBlockSize = 1 << 16;
constexpr int kMaxScale = 3;
constexpr double kMaxTempo = 999.0;

template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number number{};
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be the number: "12x" stops at the x and is refused, as is empty text.
    // from_chars also takes no leading space or plus sign, and ignores the locale.
    if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

std::string parseBlock(std::string_view text, Options& options) {
    const auto block = parseNumber<int>(text);
    if (!block || *block < 1 || *block > kMaxBlockSize)
        return "--block needs a whole number of frames from 1 to " + std::to_string(kMaxBlockSize);
    options.blockSize = *block;
    return {};
}

std::string parseTempo(std::string_view text, Options& options) {
    const auto tempo = parseNumber<double>(text);
    // from_chars accepts "inf" and "nan" for a double, hence the isfinite test.
    if (!tempo || !std::isfinite(*tempo) || *tempo <= 0.0 || *tempo > kMaxTempo)
        return "--tempo needs beats per minute above 0 and at most 999";
    options.tempo = *tempo;
    return {};
}

std::string parseSetting(std::string_view text, Options& options) {
    const auto equals = text.find('=');
    // An equals sign in first place would leave the parameter without a name.
    if (equals == std::string_view::npos || equals == 0)
        return "--set needs PARAM=VALUE, got '" + std::string(text) + "'";
    const auto value = parseNumber<float>(text.substr(equals + 1));
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!value || !(*value >= 0.0f && *value <= 1.0f))
        return "--set " + std::string(text) + ": the value must be a number from 0 to 1";
    // Appended, not replaced: a parameter set twice stays in the list twice, in command-line
    // order. Whether the name exists is not checked here, since that takes the plug-in.
    options.settings.push_back({std::string(text.substr(0, equals)), *value});
    return {};
}

std::string parseProgram(std::string_view text, Options& options) {
    if (text.empty()) return "--program needs a number or a name";
    // Kept as text because a number and a name are told apart only once the plug-in is loaded.
    options.program = text;
    return {};
}

std::string parsePlugin(std::string_view text, Options& options) {
    if (text.empty()) return "--plugin needs a path";
    options.pluginPath = text;
    return {};
}

std::string parseSnapshot(std::string_view text, Options& options) {
    if (text.empty()) return "--snapshot needs a FILE.png";
    options.snapshotPath = text;
    return {};
}

std::string parseScale(std::string_view text, Options& options) {
    const auto scale = parseNumber<int>(text);
    if (!scale || *scale < 1 || *scale > kMaxScale) return "--scale needs a zoom of 1, 2 or 3";
    options.snapshotScale = *scale;
    return {};
}

std::string parseDemo(std::string_view text, Options& options) {
    if (text.empty()) return "--demo needs a directory";
    options.demoDirectory = text;
    return {};
}

// Fills the apply slot of an option without a value, so applyOption can call through the pointer
// without a null test.
std::string noValue(std::string_view, Options&) { return {}; }

struct OptionSpec {
    std::string_view name;
    bool takesValue;
    std::string (*apply)(std::string_view value, Options& options);
    Mode mode;  // Mode::render for options that do not choose what the tool does
};

// A new option needs a row here and a parser. At most one row should carry a given mode other than
// render, because optionOfMode answers the first match for its error messages.
const OptionSpec kOptions[] = {
    {"--program", true, parseProgram, Mode::render}, {"--set", true, parseSetting, Mode::render},
    {"--tempo", true, parseTempo, Mode::render},     {"--block", true, parseBlock, Mode::render},
    {"--plugin", true, parsePlugin, Mode::render},   {"--list", false, noValue, Mode::list},
    {"--demo", true, parseDemo, Mode::demo},         {"--snapshot", true, parseSnapshot, Mode::snapshot},
    {"--scale", true, parseScale, Mode::render},
};

// The pointer leads into the constant table, so it stays valid; null means the name is unknown.
const OptionSpec* findOption(std::string_view name) {
    for (const auto& option : kOptions)
        if (option.name == name) return &option;
    return nullptr;
}

// Meant for modes other than render: many rows carry that one, and the first of them would be
// answered.
std::string_view optionOfMode(Mode mode) {
    for (const auto& option : kOptions)
        if (option.mode == mode) return option.name;
    return {};
}

// Positional arguments must fit the mode the options chose.
std::string checkPositionals(const std::vector<std::string>& positionals, Options& options) {
    if (options.mode == Mode::render) {
        if (positionals.size() != 2) return "needs INPUT and OUTPUT (or --list or --demo DIR); try --help";
        options.input = positionals[0];
        options.output = positionals[1];
        return {};
    }
    if (!positionals.empty()) return "unexpected argument '" + positionals.front() + "'";
    return {};
}

std::string checkScale(const Options& options) {
    // Zero means --scale was not given, since parseScale accepts nothing below 1. Testing after
    // the walk lets --scale stand before --snapshot.
    if (options.snapshotScale != 0 && options.mode != Mode::snapshot) return "--scale only goes with --snapshot";
    return {};
}

std::string setMode(Mode mode, Options& options) {
    // Render is the default and marks options that choose no mode, so --tempo after --list must
    // not reset it.
    if (mode == Mode::render) return {};
    // Repeating the same mode is fine; only two different ones clash, as in --list with --demo
    // DIR.
    if (options.mode != Mode::render && options.mode != mode)
        return std::string(optionOfMode(options.mode)) + " and " + std::string(optionOfMode(mode)) +
               " cannot be combined";
    options.mode = mode;
    return {};
}

// One option at args[i], with its value inline (--tempo=90) or in the next argument.
std::string applyOption(std::span<const std::string> args, std::size_t& i, Options& options) {
    const std::string_view arg = args[i];
    const auto equals = arg.find('=');
    // Only the first equals sign splits: --set=Drive=0.5 gives the name --set and the value
    // Drive=0.5. Without one, substr takes the whole argument.
    const std::string_view name = arg.substr(0, equals);
    const OptionSpec* option = findOption(name);
    if (!option) return "unknown option '" + std::string(arg) + "'";
    std::string_view value;
    if (!option->takesValue) {
        if (equals != std::string_view::npos) return std::string(name) + " takes no value";
    } else if (equals != std::string_view::npos) {
        value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
        // Moves the caller's index too, so the loop in parseOptions skips the value. The next
        // argument is taken even if it starts with a dash, which lets --tempo -5 reach the range
        // check.
        value = args[++i];
    } else {
        return std::string(name) + " needs a value";
    }
    std::string error = option->apply(value, options);
    // The mode changes only after the value has been accepted.
    return error.empty() ? setMode(option->mode, options) : error;
}

}  // namespace

ParseResult parseOptions(std::span<const std::string> args) {
    ParseResult result;
    Options& options = result.options;
    std::vector<std::string> positionals;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size() && result.ok(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" and an empty argument count as positionals, as does everything after "--".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            positionals.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            // Returns at once, so missing positionals are no error here. A bad option earlier on
            // the line has already ended the loop and wins over the help.
            options.mode = Mode::help;
            return result;
        } else if (arg == "--version") {
            options.mode = Mode::version;
            return result;
        } else {
            result.error = applyOption(args, i, options);
        }
    }
    if (result.ok()) result.error = checkPositionals(positionals, options);
    if (result.ok()) result.error = checkScale(options);
    return result;
}

std::string_view usage() {
    return "usage: kravnik-render [options] INPUT OUTPUT\n"
           "       kravnik-render [options] --list\n"
           "       kravnik-render [options] --demo DIR\n"
           "       kravnik-render [options] --snapshot FILE.png [--scale 1|2|3]\n"
           "\n"
           "Runs an audio file through Kravnik II and writes the result. INPUT may be WAV, AIFF,\n"
           "FLAC or OGG, mono or stereo; OUTPUT's extension (.wav .aif .aiff .flac .ogg) picks its\n"
           "format, 32-bit float for WAV and AIFF.\n"
           "\n"
           "  --program N|NAME   program to start from (default 0)\n"
           "  --set PARAM=VALUE  set a parameter by name or index to VALUE in 0..1, after the\n"
           "                     program; repeatable\n"
           "  --tempo BPM        host tempo (default 120)\n"
           "  --block N          frames per processing call (default 512)\n"
           "  --plugin PATH      the VST 2 module to use (default: the one built with this tool)\n"
           "  --list             print the parameters and programs, then stop\n"
           "  --demo DIR         write a synthesised test signal DIR/dry.wav and its renders\n"
           "                     through the five factory programs\n"
           "  --snapshot FILE    write a PNG of the editor panel as it shows the program and\n"
           "                     settings given\n"
           "  --scale N          with --snapshot: the panel at zoom N (1, 2 or 3), each of its\n"
           "                     pixels an N x N block, as a window at that zoom shows it\n"
           "  --help             this text\n"
           "  --version          the version of the tool and plug-in it comes with\n";
}

}  // namespace render
