/*
 * Feeds the input to the effect in blocks and collects an output of the same length and rate.
 * While it runs, the host's time record points at a local Transport, moved to each block's first
 * frame before the effect processes that block.
 */
#include "Render.h"

#include <algorithm>
#include <vector>

namespace render {

namespace {

class Transport {
public:
    Transport(double sampleRate, double tempo) {
        info_.sampleRate = sampleRate;
        info_.tempo = tempo;
        info_.timeSigNumerator = 4;
        info_.timeSigDenominator = 4;
        // The flags tell the effect which fields of the record it may rely on.
        info_.flags = vst::kVstTransportPlaying | vst::kVstPpqPosValid | vst::kVstTempoValid | vst::kVstTimeSigValid;
        moveTo(0);
    }

    void moveTo(std::size_t frame) {
        info_.samplePos = static_cast<double>(frame);
        // Seconds times beats per second: frame 44100 at 44100 Hz and tempo 120 is quarter note 2.
        info_.ppqPos = info_.samplePos / info_.sampleRate * info_.tempo / 60.0;
    }

    vst::VstTimeInfo* record() { return &info_; }

private:
    vst::VstTimeInfo info_{};
};

// Clears the host's time record when the render ends, so it never points at a dead Transport.
class TimeInfoScope {
public:
    TimeInfoScope(testhost::Host& host, vst::VstTimeInfo* info) : host_(host) { host_.setTimeInfo(info); }
    ~TimeInfoScope() { host_.setTimeInfo(nullptr); }
    TimeInfoScope(const TimeInfoScope&) = delete;
    TimeInfoScope& operator=(const TimeInfoScope&) = delete;

private:
    testhost::Host& host_;
};

}  // namespace

StereoAudio renderThrough(testhost::Instance& effect, const StereoAudio& input, const RenderSettings& settings,
                          const ProgressFunction& progress) {
    StereoAudio output;
    output.sampleRate = input.sampleRate;
    output.left.resize(input.frames());
    output.right.resize(input.frames());

    Transport transport(input.sampleRate, settings.tempo);
    // Declared after transport and so destroyed first: the host lets go of the record before it
    // dies.
    TimeInfoScope timeScope(effect.host(), transport.record());
    // The effect would also run in place; the inputs are copied per block only because the
    // audio entry takes writable pointers and the caller's input is const.
    const auto block = static_cast<std::size_t>(settings.blockSize);
    std::vector<float> inLeft(block), inRight(block);
    float* inputs[] = {inLeft.data(), inRight.data()};

    effect.mainsChanged(true);
    // The block size must be at least 1, or the loop would not advance. The last block may be
    // short: 1000 frames in blocks of 512 run as 512 and 488.
    for (std::size_t start = 0; start < input.frames(); start += block) {
        const std::size_t frames = std::min(block, input.frames() - start);
        std::copy_n(input.left.begin() + static_cast<std::ptrdiff_t>(start), frames, inLeft.begin());
        std::copy_n(input.right.begin() + static_cast<std::ptrdiff_t>(start), frames, inRight.begin());
        // The effect writes straight into the result, which was sized beforehand, so these
        // pointers stay valid.
        float* outputs[] = {output.left.data() + start, output.right.data() + start};
        transport.moveTo(start);
        effect.processReplacing(inputs, outputs, static_cast<vst::VstInt32>(frames));
        if (progress) progress(start + frames, input.frames());
    }
    effect.mainsChanged(false);
    return output;
}

}  // namespace render
