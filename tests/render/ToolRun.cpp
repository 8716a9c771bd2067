/*
 * Runs the tool as a child process and makes or reads back the audio and pictures that tests
 * compare. A `RunningTool` starts the child in its constructor, with stdout and stderr going to
 * files in a capture folder of its own; `wait` reaps the child and reads both files. The
 * destructor deletes that folder, so the result has to be taken before. A file size limit is set
 * on the test process itself, just around the spawn, for the child to inherit.
 */
#include "ToolRun.h"

#include <png.h>

#include <fcntl.h>
#include <sndfile.h>
#include <spawn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace toolrun {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> filesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare with a fixed list, which must be
    // sorted too.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// The limit and the ignored SIGXFSZ are this process's while posix_spawn copies them to the
// child; posix_spawn has no attribute for either.
class InheritedLimit {
public:
    explicit InheritedLimit(const std::optional<FileSizeLimit>& limit) : active_(limit.has_value()) {
        if (!active_) return;
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        // Only the soft limit goes down. The hard limit stays, as an unprivileged process could
        // not raise it again in the destructor.
        lowered.rlim_cur = static_cast<rlim_t>(limit->bytes);
        if (setrlimit(RLIMIT_FSIZE, &lowered) != 0) throw std::runtime_error("cannot set a file size limit");
        // By default SIGXFSZ kills a process that writes beyond the limit. Ignored, which lasts
        // through exec, it lets the write fail with EFBIG, so the tool can report it.
        previousAction_ = signal(SIGXFSZ, SIG_IGN);
    }
    ~InheritedLimit() {
        if (!active_) return;
        setrlimit(RLIMIT_FSIZE, &previous_);
        signal(SIGXFSZ, previousAction_);
    }
    InheritedLimit(const InheritedLimit&) = delete;
    InheritedLimit& operator=(const InheritedLimit&) = delete;

private:
    bool active_;
    rlimit previous_{};
    sighandler_t previousAction_ = SIG_DFL;
};

}  // namespace

// The temporary lives until the end of the full expression, so `wait` has read the captured files
// before the destructor removes them.
Result runTool(const std::vector<std::string>& args) { return RunningTool(args).wait(); }

Result runTool(const std::vector<std::string>& args, FileSizeLimit limit) { return RunningTool(args, limit).wait(); }

RunningTool::RunningTool(const std::vector<std::string>& args, std::optional<FileSizeLimit> limit) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kravnik-render-run.XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a capture directory");
    capture_ = pattern;
    const std::string outPath = (capture_ / "stdout").string(), errPath = (capture_ / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> command = {KRAVNIK_RENDER_PATH};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers go into the strings of `command`, which must not change or go away before the
    // spawn.
    for (auto& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);

    // Every signal at its default and none blocked, whatever the test was started with (a
    // shell's background job ignores SIGINT), so the tool meets signals as a user's would.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    // With a limit, SIGXFSZ must stay out of the set, or the child would start with it back at its
    // default and lose the inherited ignore.
    if (limit) sigdelset(&all, SIGXFSZ);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // The lambda's end restores the limit and signal right after the spawn, before this process
    // writes anything more. `posix_spawn` returns the error number itself, hence the test against
    // 0.
    const int spawned = [&] {
        const InheritedLimit inherited(limit);
        return posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    }();
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // No destructor runs for an object whose constructor throws, so the folder is removed
        // here.
        std::filesystem::remove_all(capture_);
        throw std::runtime_error("cannot start kravnik-render");
    }
}

RunningTool::~RunningTool() {
    // Blocks until a child that nobody waited for has ended, so it neither stays a zombie nor
    // writes on after the test.
    if (pid_ > 0 && !ended_) waitpid(pid_, &status_, 0);
    std::error_code ignored;
    std::filesystem::remove_all(capture_, ignored);
}

bool RunningTool::ended() {
    // WNOHANG makes `waitpid` answer 0 while the child runs. Once it is reaped the pid is no
    // longer ours to wait for, so `ended_` keeps later calls here and in `wait` from trying again.
    if (!ended_) ended_ = waitpid(pid_, &status_, WNOHANG) == pid_;
    return ended_;
}

Result RunningTool::wait() {
    if (!ended_) ended_ = waitpid(pid_, &status_, 0) == pid_;
    // A death by signal is reported as a shell does it: SIGTERM, 15, gives 143.
    const int exitCode = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    return {exitCode, fileBytes(capture_ / "stdout"), fileBytes(capture_ / "stderr")};
}

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kravnik-render-test.XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// The same arguments give the same samples. Each channel has its own base tone, 220 Hz for the
// first and 330 Hz for the second, so swapped channels show up; the sum stays within 0.6 of full
// scale.
Audio makeSignal(int channels, int sampleRate, long frames) {
    Audio audio{sampleRate, channels, SF_FORMAT_WAV | SF_FORMAT_FLOAT, {}};
    audio.samples.resize(static_cast<std::size_t>(frames * channels));
    for (long i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            const double t = static_cast<double>(i) / sampleRate;
            // Samples are interleaved: in stereo, frame 5 of channel 1 is at 5 * 2 + 1 = 11.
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
    // Writes float WAV whatever `audio.format` or the extension of `path` says.
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) throw std::runtime_error("cannot write " + path);
    sf_writef_float(file, audio.samples.data(), audio.frames());
    sf_close(file);
}

Audio readAudio(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // An unreadable file gives an empty `Audio` instead of an exception, so the caller's
    // comparison is what fails.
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
    image.format = PNG_FORMAT_RGB;
    // The size follows from the format set above, three bytes a pixel, so the format has to be
    // chosen first.
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    Picture out{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    // Written as `i + 2 < size` because `size - 2` would wrap around for an empty buffer.
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        // Packs a pixel as 0xRRGGBB: 255, 128, 0 becomes 0xFF8000.
        out.pixels.push_back((std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2]);
    }
    return out;
}

}  // namespace toolrun
