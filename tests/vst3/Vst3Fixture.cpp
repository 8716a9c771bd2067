/*
 * Gives the VST 3 tests their shared bundle, new instances made from it, conversions for texts and
 * states, and renders of a whole signal. newPlugin depends on bundle(), which loads the module
 * once for the process. render and renderVst2 cut the input into the same blocks and take each
 * block's musical position from quartersAt, so their outputs can be compared directly. In the VST
 * 3 helpers a failed load, start, save or process call throws, which ends the test with the
 * reason.
 */
#include "Vst3Fixture.h"

#include <stdexcept>

namespace vst3test {

// The error text is declared first because the load writes into it. A failed load is kept as null,
// so later calls throw the same message without trying again.
const vst3host::Bundle& bundle() {
    static std::string error;
    static const std::unique_ptr<vst3host::Bundle> loaded = vst3host::Bundle::load(KRAVNIK_VST3_BUNDLE, error);
    if (loaded == nullptr) throw std::runtime_error(error);
    return *loaded;
}

std::unique_ptr<vst3host::Plugin> newPlugin(bool start, std::int32_t maxBlock) {
    std::string error;
    std::unique_ptr<vst3host::Plugin> plugin = vst3host::Plugin::create(bundle(), error);
    if (plugin == nullptr) throw std::runtime_error(error);
    if (start && !plugin->start(kRate, maxBlock)) throw std::runtime_error("the instance refuses to start");
    return plugin;
}

// Narrows each character to one byte, so it suits ASCII texts only, and it needs a terminating
// zero to stop.
std::string text(const vst3::char16* text16) {
    std::string out;
    for (std::size_t i = 0; text16[i] != 0; ++i) out += static_cast<char>(text16[i]);
    return out;
}

std::u16string text16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::vector<std::uint8_t> state(vst3::IComponent* component) {
    vst3host::MemoryStream stream;
    if (component->getState(&stream) != vst3::kResultOk) throw std::runtime_error("getState failed");
    return stream.contents();
}

namespace {

// One second into the signal at 120 BPM gives 2 quarters.
double quartersAt(std::size_t frame, double tempo) { return static_cast<double>(frame) / kRate * tempo / 60.0; }

}  // namespace

moduletest::Stereo render(vst3host::Plugin& plugin, moduletest::Stereo& input, int block,
                          vst3host::ParameterChanges* first, double tempo, bool withContext) {
    moduletest::Stereo output(input.frames());
    for (std::size_t at = 0; at < input.frames(); at += static_cast<std::size_t>(block)) {
        // The last block may be shorter: 1000 frames in blocks of 256 end with one of 232. The
        // block size must be above zero, or the loop would never advance.
        const auto frames = static_cast<std::int32_t>(std::min<std::size_t>(block, input.frames() - at));
        vst3::ProcessContext context = vst3host::playingContext(kRate, tempo, quartersAt(at, tempo));
        float* in[2] = {input.ch[0].data() + at, input.ch[1].data() + at};
        float* out[2] = {output.ch[0].data() + at, output.ch[1].data() + at};
        // The parameter changes go with the first block only, so their offsets count from the
        // start of the signal.
        if (plugin.process(in, out, frames, at == 0 ? first : nullptr, withContext ? &context : nullptr) !=
            vst3::kResultOk) {
            throw std::runtime_error("process failed");
        }
    }
    return output;
}

moduletest::Stereo renderVst2(moduletest::Plugin& plugin, moduletest::Stereo& input, int block, double tempo,
                              bool withContext) {
    moduletest::Stereo output(input.frames());
    vst::VstTimeInfo info{};
    info.sampleRate = kRate;
    info.tempo = tempo;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    info.flags = vst::kVstPpqPosValid | vst::kVstTempoValid | vst::kVstTransportPlaying;
    plugin.host().setTimeInfo(withContext ? &info : nullptr);
    for (std::size_t at = 0; at < input.frames(); at += static_cast<std::size_t>(block)) {
        const auto frames = static_cast<vst::VstInt32>(std::min<std::size_t>(block, input.frames() - at));
        // The position has to be set before the call, as the plug-in may ask the host for it while
        // processing.
        info.ppqPos = quartersAt(at, tempo);
        plugin->processReplacing(input.at(at), output.at(at), frames);
    }
    // info is a local variable, so the host must not be left with its address after the return.
    plugin.host().setTimeInfo(nullptr);
    return output;
}

}  // namespace vst3test
