/*
 * Starts the built tool as a child process and provides the files that go in and come out of it.
 * runTool collects the child's output through files in a ScratchDir; makeSignal, writeWav and
 * readAudio handle test audio, and readPng unpacks pictures. Unreadable files give empty results,
 * while a failure to set up a test throws.
 */
#include "ToolRun.h"

#include <png.h>

#include <fcntl.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace toolrun {

namespace {

// A file that cannot be opened gives an empty string.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

Result runTool(const std::vector<std::string>& args) {
    // Declared first and removed on return, after the result has read both files.
    ScratchDir capture;
    const std::string outPath = capture.file("stdout"), errPath = capture.file("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Files instead of pipes: the child cannot block on a full pipe while the parent waits for it.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> command = {KRAVNIK_RENDER_PATH};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers go into the strings of command, so command must be complete before they are
    // collected.
    for (auto& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start kravnik-render");
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal is reported as a shell does, for example signal 11 as 139, so it counts as
    // a failure too.
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return {exitCode, slurp(outPath), slurp(errPath)};
}

ScratchDir::ScratchDir() {
    // mkdtemp writes the final name over the X characters, so it needs a string it can change.
    std::string pattern = (std::filesystem::temp_directory_path() / "kravnik-render-test.XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Audio makeSignal(int channels, int sampleRate, long frames) {
    Audio audio{sampleRate, channels, SF_FORMAT_WAV | SF_FORMAT_FLOAT, {}};
    audio.samples.resize(static_cast<std::size_t>(frames * channels));
    for (long i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            const double t = static_cast<double>(i) / sampleRate;
            // Channel 0 carries 220 Hz, channel 1 330 Hz and so on, plus 3100 Hz on each. The
            // amplitudes add up to 0.6, below full scale.
            audio.samples[static_cast<std::size_t>(i * channels + c)] =
                static_cast<float>(0.4 * std::sin(2 * M_PI * (220.0 + 110.0 * c) * t) + 0.2 * std::sin(2 * M_PI * 3100.0 * t));
        }
    }
    return audio;
}

void writeWav(const std::string& path, const Audio& audio) {
    SF_INFO info{};
    info.samplerate = audio.sampleRate;
    info.channels = audio.channels;
    // Writes float WAV whatever the format field of the audio says.
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) throw std::runtime_error("cannot write " + path);
    sf_writef_float(file, audio.samples.data(), audio.frames());
    sf_close(file);
}

Audio readAudio(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return {};
    Audio audio{info.samplerate, info.channels, info.format, {}};
    audio.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, audio.samples.data(), info.frames);
    sf_close(file);
    return audio;
}

Picture readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    // Must be set before the buffer is sized: it asks for three bytes per pixel, whatever the file
    // stores.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    Picture out{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        out.pixels.push_back((std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2]);
    }
    return out;
}

}  // namespace toolrun
