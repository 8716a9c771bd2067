// Reading and writing audio files through libsndfile, always as two channels of floats.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace render {

struct StereoAudio {
    int sampleRate = 44100;
    std::vector<float> left;
    std::vector<float> right;

    std::size_t frames() const { return left.size(); }
};

struct ReadResult {
    StereoAudio audio;
    std::string error;  // empty on success
};

// Mono files feed both channels; more than two channels is an error.
ReadResult readAudioFile(const std::string& path);

struct OutputFormat {
    int sndfileFormat = 0;  // 0 when the path's extension names no format we write
    std::string error;
};

// The format OUTPUT's extension asks for; no extension means 32-bit float WAV.
OutputFormat outputFormatFor(const std::string& path);

// Writes `audio` in the format `path`'s extension asks for, as writeOutputFile writes files.
// Answers an error text, empty on success.
std::string writeAudioFile(const std::string& path, const StereoAudio& audio);

}  // namespace render
