/*
 * Reads audio into two float channels and encodes them back, by way of libsndfile. Reading opens
 * the path directly and splits the interleaved samples into left and right. Writing first picks a
 * format from the extension, then lets writeOutputFile supply a descriptor, on which encodeTo runs
 * the encoder through a ByteSink. Failures travel as text, from the sink or from libsndfile, and
 * empty text means success.
 */
#include "AudioFile.h"

#include "ByteSink.h"
#include "OutputFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

namespace render {

namespace {

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

std::string lowercase(std::string text) {
    // tolower is undefined for negative values, so bytes above 127 must go through unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Integer formats would wrap overs; clipping is what a listener expects.
void clipOnConversion(SNDFILE* file) { sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE); }

// frames() counts the left channel alone, so right must be at least as long.
std::vector<float> interleave(const StereoAudio& audio) {
    std::vector<float> samples(audio.frames() * 2);
    for (std::size_t i = 0; i < audio.frames(); ++i) {
        samples[2 * i] = audio.left[i];
        samples[2 * i + 1] = audio.right[i];
    }
    return samples;
}

// Every write goes through the sink, so a failure in the final flush inside sf_close is seen too.
std::string encodeTo(int fd, int format, const StereoAudio& audio) {
    SF_INFO info{};
    info.samplerate = audio.sampleRate;
    info.channels = 2;
    info.format = format;
    ByteSink sink(fd);
    // Declared after the sink so that an early exit closes the file first; closing can still call
    // into the sink.
    SndfileHandle file(sf_open_virtual(&ByteSink::callbacks(), SFM_WRITE, &info, &sink));
    if (!file) return sink.failure().empty() ? sf_strerror(nullptr) : sink.failure();
    clipOnConversion(file.get());
    const std::vector<float> samples = interleave(audio);
    const auto frames = static_cast<sf_count_t>(audio.frames());
    const bool written = sf_writef_float(file.get(), samples.data(), frames) == frames;
    // The error text belongs to the open handle, so it is fetched before the close below.
    const std::string libraryError = written ? std::string() : sf_strerror(file.get());
    // Closed by hand because the handle's deleter would drop the result. It must come before
    // finish(), since closing may still write.
    const bool closed = sf_close(file.release()) == 0;
    // The sink's failure goes first: it tells the encoder that writes succeeded, so the library
    // may know nothing of it.
    if (std::string failure = sink.finish(); !failure.empty()) return failure;
    if (!written) return libraryError;
    if (!closed) return "the file could not be finished";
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
        // With mono, step is 1 and this is the left sample again; with stereo, step is 2 and frame
        // 3 reads samples 6 and 7.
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
    // Settled before the output is touched, so an unknown extension leaves an existing file as it
    // was.
    if (format.sndfileFormat == 0) return format.error;
    return writeOutputFile(path, [&](int fd) { return encodeTo(fd, format.sndfileFormat, audio); });
}

}  // namespace render
