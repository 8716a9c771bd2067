/*
 * Converts between audio files and separate left and right float vectors, with libsndfile doing
 * the decoding and encoding. Reading loads the whole file at once and splits its interleaved
 * samples. Writing picks a format from the extension, fills a temporary file through its
 * descriptor and renames it over the target once everything, including both closes, has succeeded.
 * Errors travel as text, and the writer adds the path to whatever the inner step answered.
 */
#include "AudioFile.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace render {

namespace {

// Lets unique_ptr close the file on every early return; the result of sf_close is lost this way,
// so the writer closes by hand on success.
struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Integer formats would wrap overs; clipping is what a listener expects.
void clipOnConversion(SNDFILE* file) { sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE); }

// libsndfile takes frames as left, right, left, right: frame 3 lands at indices 6 and 7.
std::vector<float> interleave(const StereoAudio& audio) {
    std::vector<float> samples(audio.frames() * 2);
    for (std::size_t i = 0; i < audio.frames(); ++i) {
        samples[2 * i] = audio.left[i];
        samples[2 * i + 1] = audio.right[i];
    }
    return samples;
}

// A file created by mkstemp is private; the output gets the permissions a new file would.
void applyUmask(int fd) {
    // The mask can only be read by setting it, so the second call puts the old one back. A mask of
    // 022 turns 0666 into 0644.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

std::string writeToDescriptor(int fd, int format, const StereoAudio& audio) {
    SF_INFO info{};
    info.samplerate = audio.sampleRate;
    info.channels = 2;
    info.format = format;
    // SF_FALSE leaves the descriptor open when the SNDFILE closes; writeAudioFile owns it and
    // closes it itself.
    SndfileHandle file(sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE));
    if (!file) return sf_strerror(nullptr);
    clipOnConversion(file.get());
    const std::vector<float> samples = interleave(audio);
    const auto frames = static_cast<sf_count_t>(audio.frames());
    if (sf_writef_float(file.get(), samples.data(), frames) != frames)
        return sf_strerror(file.get());
    // Closing can still write buffered data and header fields, so its result counts as part of the
    // write. release() gives up ownership first, or the deleter would close the file a second
    // time.
    if (sf_close(file.release()) != 0) return "the file could not be finished";
    return {};
}

}  // namespace

ReadResult readAudioFile(const std::string& path) {
    ReadResult result;
    SF_INFO info{};
    SndfileHandle file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        result.error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return result;
    }
    if (info.channels < 1 || info.channels > 2) {
        result.error = path + " has " + std::to_string(info.channels) + " channels; only mono and stereo are supported";
        return result;
    }
    std::vector<float> samples(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    if (sf_readf_float(file.get(), samples.data(), info.frames) != info.frames) {
        result.error = "cannot read " + path + ": the file ends early";
        return result;
    }
    StereoAudio& audio = result.audio;
    audio.sampleRate = info.samplerate;
    audio.left.resize(static_cast<std::size_t>(info.frames));
    audio.right.resize(audio.left.size());
    const std::size_t step = static_cast<std::size_t>(info.channels);
    for (std::size_t i = 0; i < audio.frames(); ++i) {
        audio.left[i] = samples[i * step];
        // Stereo has step 2 and reads 2i and 2i + 1; mono has step 1, so the offset is 0 and both
        // channels get sample i.
        audio.right[i] = samples[i * step + step - 1];
    }
    return result;
}

OutputFormat outputFormatFor(const std::string& path) {
    const std::string extension = lowercase(std::filesystem::path(path).extension().string());
    if (extension.empty() || extension == ".wav") return {SF_FORMAT_WAV | SF_FORMAT_FLOAT, {}};
    if (extension == ".aif" || extension == ".aiff") return {SF_FORMAT_AIFF | SF_FORMAT_FLOAT, {}};
    if (extension == ".flac") return {SF_FORMAT_FLAC | SF_FORMAT_PCM_24, {}};
    if (extension == ".ogg") return {SF_FORMAT_OGG | SF_FORMAT_VORBIS, {}};
    return {0, "cannot write " + path + ": unknown output extension '" + extension +
                   "' (use .wav, .aif, .aiff, .flac or .ogg)"};
}

std::string writeAudioFile(const std::string& path, const StereoAudio& audio) {
    const OutputFormat format = outputFormatFor(path);
    if (format.sndfileFormat == 0) return format.error;
    const std::filesystem::path target(path);
    // For "out/song.wav" the pattern is "out/.song.wav.XXXXXX". Staying in the target's directory
    // keeps the rename within one file system, where it can replace the target in a single step.
    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkstemp overwrites the X's in place, so from here on `temporary` holds the real name that
    // the rename and the removal need.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return "cannot create a file beside " + path;
    applyUmask(fd);
    std::string error = writeToDescriptor(fd, format.sndfileFormat, audio);
    // The descriptor is closed whether or not writing failed, but an earlier error is kept because
    // it says more.
    if (close(fd) != 0 && error.empty()) error = "the file could not be finished";
    if (!error.empty()) error = "cannot write " + path + ": " + error;
    if (error.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) error = "cannot create " + path;
    if (!error.empty()) std::remove(temporary.c_str());
    return error;
}

}  // namespace render
