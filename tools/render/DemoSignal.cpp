/*
 * Synthesises a short stereo drum and chord loop that comes out the same on each run. Bars are
 * laid out in beats, and each instrument passes a function of time to Canvas, which pans its
 * samples and adds them to the shared buffer. The buffer must therefore start zeroed, and the
 * level is set once at the end, when all sounds have been summed.
 */
#include "DemoSignal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace render {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kSecondsPerBeat = 60.0 / kDemoTempo;
constexpr float kPeak = 0.8f;

// The same noise on every platform, unlike std::rand.
class Noise {
public:
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The top 24 bits, 0 to
    // 2^24 - 1, divided by 2^23 and lowered by 1, give values from -1 up to just below 1.
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    std::uint32_t state_ = 12345u;
};

struct Canvas {
    StereoAudio& audio;

    // Adds a mono sound at `start` seconds with a pan from -1 (left) to 1 (right).
    template <typename Voice>
    void add(double start, double length, float pan, Voice voice) {
        const auto first = static_cast<std::size_t>(start * audio.sampleRate);
        const auto count = static_cast<std::size_t>(length * audio.sampleRate);
        // The squares of the two gains add up to 1, so power stays constant across the pan: 0
        // gives about 0.707 on both sides, -0.5 gives about 0.866 left and 0.5 right.
        const float leftGain = std::sqrt(0.5f * (1.0f - pan));
        const float rightGain = std::sqrt(0.5f * (1.0f + pan));
        // Sounds running past the end of the buffer are cut off. The voice is called once per
        // sample in rising time order, which the kick's phase and the hat's previous sample depend
        // on.
        for (std::size_t i = 0; i < count && first + i < audio.frames(); ++i) {
            const float sample = voice(static_cast<double>(i) / audio.sampleRate);
            audio.left[first + i] += leftGain * sample;
            audio.right[first + i] += rightGain * sample;
        }
    }
};

void addKick(Canvas& canvas, double start) {
    double phase = 0.0;
    double lastTime = 0.0;
    canvas.add(start, 0.35, 0.0f, [&](double t) {
        // The pitch falls from 155 Hz towards 45 Hz, so the phase is summed step by step;
        // multiplying the current frequency by the total time would bend the sweep.
        const double frequency = 45.0 + 110.0 * std::exp(-t * 30.0);
        phase += kTwoPi * frequency * (t - lastTime);
        lastTime = t;
        return static_cast<float>(0.9 * std::sin(phase) * std::exp(-t * 9.0));
    });
}

void addSnare(Canvas& canvas, Noise& noise, double start) {
    canvas.add(start, 0.25, 0.05f, [&](double t) {
        const double tone = 0.3 * std::sin(kTwoPi * 185.0 * t) * std::exp(-t * 25.0);
        const double rattle = 0.45 * noise.next() * std::exp(-t * 16.0);
        return static_cast<float>(tone + rattle);
    });
}

void addHat(Canvas& canvas, Noise& noise, double start, float level) {
    float previous = 0.0f;
    canvas.add(start, 0.06, 0.35f, [&](double t) {
        // The difference of white noise leans to the highs, as a hat does.
        const float white = noise.next();
        const float bright = white - previous;
        previous = white;
        return static_cast<float>(level * bright * std::exp(-t * 70.0));
    });
}

// A soft, slightly detuned saw pad for one bar.
void addChord(Canvas& canvas, double start, double length, const double (&midiNotes)[3]) {
    for (int voice = 0; voice < 3; ++voice) {
        // Equal temperament around note 69 at 440 Hz: note 57 is 12 semitones lower, so 440 * 2^-1
        // = 220 Hz.
        const double frequency = 440.0 * std::pow(2.0, (midiNotes[voice] - 69.0) / 12.0);
        const float pan = -0.5f + 0.5f * static_cast<float>(voice);
        canvas.add(start, length, pan, [=](double t) {
            double saw = 0.0;
            for (int harmonic = 1; harmonic <= 8; ++harmonic)
                saw += std::sin(kTwoPi * frequency * harmonic * t * 1.002) / harmonic;
            // Rises over 50 ms and falls over the last 100 ms, so the pad starts and ends near
            // silence and neighbouring bars join without a click.
            const double envelope = std::min(1.0, t / 0.05) * std::min(1.0, (length - t) / 0.1);
            return static_cast<float>(0.06 * saw * envelope);
        });
    }
}

// Kicks fall on beats 0, 2 and 2.5, snares on 1 and 3, hats on each beat and more softly halfway
// to the next. Snare and hats draw from the same noise, so reordering these calls changes the
// sound.
void addBar(Canvas& canvas, Noise& noise, double barStart, const double (&chord)[3]) {
    addChord(canvas, barStart, 4 * kSecondsPerBeat, chord);
    for (int beat = 0; beat < 4; ++beat) {
        const double at = barStart + beat * kSecondsPerBeat;
        if (beat % 2 == 0) addKick(canvas, at);
        if (beat % 2 == 1) addSnare(canvas, noise, at);
        addHat(canvas, noise, at, 0.35f);
        addHat(canvas, noise, at + 0.5 * kSecondsPerBeat, 0.2f);
    }
    addKick(canvas, barStart + 2.5 * kSecondsPerBeat);
}

void normalise(StereoAudio& audio) {
    float peak = 0.0f;
    for (std::size_t i = 0; i < audio.frames(); ++i)
        peak = std::max({peak, std::abs(audio.left[i]), std::abs(audio.right[i])});
    // Silence has no peak to scale by, and the division below would be by zero.
    if (peak == 0.0f) return;
    // One gain for both channels keeps the stereo balance: a peak of 1.6 gives 0.5.
    const float gain = kPeak / peak;
    for (std::size_t i = 0; i < audio.frames(); ++i) {
        audio.left[i] *= gain;
        audio.right[i] *= gain;
    }
}

}  // namespace

StereoAudio synthesiseDemo() {
    // A minor, F major, C major, G major.
    static constexpr double kChords[kDemoBars][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
    const double barSeconds = 4 * kSecondsPerBeat;
    StereoAudio audio;
    audio.sampleRate = kDemoSampleRate;
    audio.left.assign(static_cast<std::size_t>(kDemoBars * barSeconds * kDemoSampleRate), 0.0f);
    audio.right = audio.left;
    Canvas canvas{audio};
    Noise noise;
    for (int bar = 0; bar < kDemoBars; ++bar) addBar(canvas, noise, bar * barSeconds, kChords[bar]);
    normalise(audio);
    return audio;
}

}  // namespace render
