/*
 * Loads the plug-in module and drives it and its VST 2 counterpart over the same signal, so that
 * tests can compare the outputs. A Plugin takes the one module shared by the process, creates an
 * instance on its own host and, if asked, activates it before starting processing. Both render
 * functions cut the input into blocks and take each block's position from Song::at, so equal
 * arguments give both formats the same song positions. Failures while setting up are thrown as
 * exceptions.
 */
#include "ClapFixture.h"

#include <algorithm>
#include <stdexcept>

namespace claptest {

const std::string& modulePath() {
    static const std::string path = KRAVNIK_CLAP_PATH;
    return path;
}

const claphost::Module& module() {
    // Static like the module: a failed load is not tried again, and later calls still need its
    // message.
    static std::string error;
    static const std::unique_ptr<claphost::Module> loaded = claphost::Module::load(modulePath(), error);
    if (!loaded) throw std::runtime_error("the CLAP plug-in does not load: " + error);
    return *loaded;
}

Plugin::Plugin(bool running, claphost::Host::Offers offers) : host_(std::make_unique<claphost::Host>(offers)) {
    std::string error;
    fx_ = claphost::Instance::create(module(), *host_, error);
    if (!fx_) throw std::runtime_error("no instance: " + error);
    if (!running) return;
    if (!fx_->activate(kRate, 1, kMaxBlock)) throw std::runtime_error("activate refused");
    if (!fx_->startProcessing()) throw std::runtime_error("start_processing refused");
}

clap_event_transport_t Song::at(std::size_t frame) const {
    // From beat 6.5 at tempo 120, frame 22050 is half a second in and gives 7.5; a stopped song
    // stays at startBeats.
    const double beats = playing ? startBeats + static_cast<double>(frame) / kRate * tempo / 60.0 : startBeats;
    return claphost::transportAt(beats, tempo, playing);
}

Stereo renderClap(claphost::Instance& fx, Stereo& in, std::uint32_t block, const Song* song,
                  const BlockEvents& events) {
    Stereo out(in.frames());
    for (std::size_t done = 0; done < in.frames(); done += block) {
        // The last block may be shorter: 1000 frames in blocks of 512 give 512 and 488. A block of
        // 0 would never end the loop.
        const auto frames = static_cast<std::uint32_t>(std::min<std::size_t>(block, in.frames() - done));
        // Each block starts with an empty list, so anything queued before the render is dropped
        // too.
        fx.inputEvents().clear();
        if (events) events(done, frames, fx.inputEvents());
        clap_event_transport_t transport{};
        if (song != nullptr) transport = song->at(done);
        fx.process(in.at(done), out.at(done), frames, song != nullptr ? &transport : nullptr);
    }
    fx.inputEvents().clear();
    return out;
}

Stereo renderVst(moduletest::Plugin& fx, Stereo& in, std::uint32_t block, const Song* song) {
    Stereo out(in.frames());
    vst::VstTimeInfo info{};
    info.sampleRate = kRate;
    // The host gets a pointer to this local record, which is updated in place before each block
    // and must be withdrawn before returning.
    fx.host().setTimeInfo(song != nullptr ? &info : nullptr);
    for (std::size_t done = 0; done < in.frames(); done += block) {
        const auto frames = static_cast<std::int32_t>(std::min<std::size_t>(block, in.frames() - done));
        if (song != nullptr) {
            const clap_event_transport_t t = song->at(done);
            info.ppqPos = claphost::beatsOf(t);
            info.tempo = t.tempo;
            info.flags = vst::kVstPpqPosValid | vst::kVstTempoValid | (song->playing ? vst::kVstTransportPlaying : 0);
        }
        fx->processReplacing(in.at(done), out.at(done), frames);
    }
    fx.host().setTimeInfo(nullptr);
    return out;
}

void setAll(claphost::InputEvents& events, std::span<const float> values) {
    for (std::uint32_t i = 0; i < values.size(); ++i) events.paramValue(0, i, values[i]);
}

std::vector<double> values(claphost::Instance& fx) {
    std::vector<double> v(kParamCount);
    for (std::uint32_t i = 0; i < kParamCount; ++i) v[i] = fx.paramValue(i);
    return v;
}

}  // namespace claptest
