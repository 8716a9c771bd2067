// Running the built kravnik-render as a separate process, and the audio files it works on.
#pragma once

#include <cstdint>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace toolrun {

struct Result {
    int exitCode;
    std::string out;
    std::string err;
};

Result runTool(const std::vector<std::string>& args);

// What the tool may write to any one file, as `ulimit -f` sets it; with SIGXFSZ ignored, a
// write beyond it falls short and fails with EFBIG, as on a full disk.
struct FileSizeLimit {
    std::uintmax_t bytes;
};
Result runTool(const std::vector<std::string>& args, FileSizeLimit limit);

// A kravnik-render started and not yet waited for, to be watched or sent signals meanwhile.
class RunningTool {
public:
    explicit RunningTool(const std::vector<std::string>& args, std::optional<FileSizeLimit> limit = {});
    ~RunningTool();
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;

    pid_t pid() const { return pid_; }
    // Without waiting.
    bool ended();
    // Waits for the end; a signal's end is 128 + its number, as a shell shows it.
    Result wait();

private:
    std::filesystem::path capture_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

// A fresh directory under the system's temporary one, removed with the object.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The names in `dir`, hidden ones included, sorted.
std::vector<std::string> filesIn(const std::filesystem::path& dir);
// The file's bytes; empty when it cannot be read.
std::string fileBytes(const std::filesystem::path& path);

struct Audio {
    int sampleRate = 0;
    int channels = 0;
    int format = 0;
    std::vector<float> samples;  // interleaved

    long frames() const { return channels ? static_cast<long>(samples.size()) / channels : 0; }
};

// A busy signal of `channels` channels, each its own sine mix.
Audio makeSignal(int channels, int sampleRate, long frames);
void writeWav(const std::string& path, const Audio& audio);
// Empty audio (channels 0) when the file cannot be read.
Audio readAudio(const std::string& path);

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows top-down
};

// Empty (0 x 0) when the file is no readable PNG.
Picture readPng(const std::string& path);

}  // namespace toolrun
