// The component and processor side of the instance; the controller side is in
// Vst3Controller.cpp.
#include "Vst3Effect.h"

#include <cmath>
#include <cstring>
#include <new>

#include "ChangePoints.h"
#include "StateRecord.h"
#include "Text16.h"

namespace vst3plugin {

namespace {

constexpr auto relaxed = std::memory_order_relaxed;
constexpr std::int32_t kNumChannels = 2;

bool validBus(std::int32_t type, std::int32_t dir, std::int32_t index) {
    if (index != 0) return false;
    if (type == vst3::kAudio) return dir == vst3::kInput || dir == vst3::kOutput;
    return type == vst3::kEvent && dir == vst3::kInput;
}

// The transport as the engine takes it; null without a context.
const engine::Transport* transportOf(const vst3::ProcessContext* context, double setupRate,
                                     engine::Transport& transport) {
    if (context == nullptr) return nullptr;
    transport = engine::Transport{};
    transport.sampleRate = context->sampleRate > 0.0 && std::isfinite(context->sampleRate) ? context->sampleRate
                                                                                           : setupRate;
    if ((context->state & vst3::ProcessContext::kTempoValid) != 0 && std::isfinite(context->tempo) &&
        context->tempo > 0.0) {
        transport.tempo = context->tempo;
        transport.tempoValid = true;
    }
    // A position before the song's start (a pre-roll, a count-in) counts as the start: the
    // synced oscillators wait there until the song begins. Ardour shows VST 2 position 0 while
    // it rolls towards the start and VST 3 the negative time itself; so both render alike.
    if ((context->state & vst3::ProcessContext::kProjectTimeMusicValid) != 0 &&
        std::isfinite(context->projectTimeMusic)) {
        transport.position = context->projectTimeMusic > 0.0 ? context->projectTimeMusic : 0.0;
        transport.positionValid = true;
    }
    return &transport;
}

// The two channels of a process call's first bus of one direction, or nulls.
void channelsOf(std::int32_t buses, const vst3::AudioBusBuffers* buffers, float* (&channels)[kNumChannels]) {
    channels[0] = channels[1] = nullptr;
    if (buses < 1 || buffers == nullptr || buffers[0].numChannels < kNumChannels ||
        buffers[0].channelBuffers32 == nullptr) {
        return;
    }
    for (std::int32_t c = 0; c < kNumChannels; ++c) channels[c] = buffers[0].channelBuffers32[c];
}

}  // namespace

Vst3Effect* Vst3Effect::create() {
    std::unique_ptr<FormatEffect> effect = FormatEffect::create();
    if (effect == nullptr) return nullptr;
    return new (std::nothrow) Vst3Effect(std::move(effect));
}

Vst3Effect::Vst3Effect(std::unique_ptr<FormatEffect> effect) : dsp(std::move(effect)) {
    showEffectValues();
    shown[kProgramId].store(static_cast<float>(normalizedProgram(dsp->program())), relaxed);
}

Vst3Effect::~Vst3Effect() {
    if (handler != nullptr) handler->release();
}

vst3::tresult Vst3Effect::queryInterface(const char* iid, void** object) {
    // The plug-in base of both the component and the controller: the component answers.
    if (vst3::IPluginBase::iid.matches(iid)) iid = vst3::IComponent::iid.id();
    return answerQuery<vst3::IComponent, vst3::IAudioProcessor, vst3::IProcessContextRequirements,
                       vst3::IEditController, vst3::IMidiMapping, vst3::IUnitInfo>(this, iid, object);
}

std::uint32_t Vst3Effect::addRef() { return references.add(); }

std::uint32_t Vst3Effect::release() {
    const std::uint32_t left = references.drop();
    if (left == 0) delete this;
    return left;
}

// The host's context offers nothing this effect uses.
vst3::tresult Vst3Effect::initialize(vst3::FUnknown*) { return vst3::kResultOk; }

vst3::tresult Vst3Effect::terminate() {
    setComponentHandler(nullptr);
    return vst3::kResultOk;
}

// The controller is this object: there is no other class to name.
vst3::tresult Vst3Effect::getControllerClassId(char*) { return vst3::kResultFalse; }

vst3::tresult Vst3Effect::setIoMode(std::int32_t) { return vst3::kResultOk; }

std::int32_t Vst3Effect::getBusCount(std::int32_t type, std::int32_t dir) {
    return validBus(type, dir, 0) ? 1 : 0;
}

vst3::tresult Vst3Effect::getBusInfo(std::int32_t type, std::int32_t dir, std::int32_t index, vst3::BusInfo& bus) {
    if (!validBus(type, dir, index)) return vst3::kInvalidArgument;
    bus = vst3::BusInfo{};
    bus.mediaType = type;
    bus.direction = dir;
    bus.busType = vst3::kMain;
    bus.flags = vst3::BusInfo::kDefaultActive;
    if (type == vst3::kEvent) {
        bus.channelCount = 16;
        toText16("MIDI In", bus.name, 128);
    } else {
        bus.channelCount = kNumChannels;
        toText16(dir == vst3::kInput ? "Stereo In" : "Stereo Out", bus.name, 128);
    }
    return vst3::kResultOk;
}

vst3::tresult Vst3Effect::getRoutingInfo(vst3::RoutingInfo&, vst3::RoutingInfo&) { return vst3::kResultFalse; }

vst3::tresult Vst3Effect::activateBus(std::int32_t type, std::int32_t dir, std::int32_t index, vst3::TBool) {
    return validBus(type, dir, index) ? vst3::kResultOk : vst3::kInvalidArgument;
}

// Activation starts the sound over, as a newly loaded VST 2 module starts.
vst3::tresult Vst3Effect::setActive(vst3::TBool state) {
    if (state != 0) dsp->restart();
    return vst3::kResultOk;
}

vst3::tresult Vst3Effect::setBusArrangements(vst3::SpeakerArrangement* inputs, std::int32_t numIns,
                                             vst3::SpeakerArrangement* outputs, std::int32_t numOuts) {
    const bool stereo = numIns == 1 && numOuts == 1 && inputs != nullptr && outputs != nullptr &&
                        inputs[0] == vst3::kStereo && outputs[0] == vst3::kStereo;
    return stereo ? vst3::kResultTrue : vst3::kResultFalse;
}

vst3::tresult Vst3Effect::getBusArrangement(std::int32_t dir, std::int32_t index, vst3::SpeakerArrangement& arrangement) {
    if (index != 0 || (dir != vst3::kInput && dir != vst3::kOutput)) return vst3::kInvalidArgument;
    arrangement = vst3::kStereo;
    return vst3::kResultOk;
}

// 64-bit samples are refused, so hosts convert.
vst3::tresult Vst3Effect::canProcessSampleSize(std::int32_t symbolicSampleSize) {
    return symbolicSampleSize == vst3::kSample32 ? vst3::kResultTrue : vst3::kResultFalse;
}

vst3::tresult Vst3Effect::setupProcessing(vst3::ProcessSetup& setup) {
    if (setup.symbolicSampleSize != vst3::kSample32) return vst3::kResultFalse;
    if (!std::isfinite(setup.sampleRate) || setup.sampleRate <= 0.0) return vst3::kInvalidArgument;
    sampleRate.store(setup.sampleRate, relaxed);
    dsp->setSampleRate(setup.sampleRate);
    prepared.store(true, std::memory_order_release);
    return vst3::kResultOk;
}

vst3::tresult Vst3Effect::setProcessing(vst3::TBool) { return vst3::kResultOk; }

std::uint32_t Vst3Effect::getProcessContextRequirements() {
    return vst3::IProcessContextRequirements::kNeedProjectTimeMusic | vst3::IProcessContextRequirements::kNeedTempo |
           vst3::IProcessContextRequirements::kNeedTransportState;
}

// Audio thread: a parameter point as the effect takes it.
void Vst3Effect::applyPoint(vst3::ParamID id, double value) {
    if (id == kBypassId) {
        // The effect's spans so far are rendered before the input passes through.
        if (bypassOn(value)) dsp->renderSpans();
        bypassed = bypassOn(value);
        shown[id].store(bypassed ? 1.0f : 0.0f, relaxed);
    } else if (id == kProgramId) {
        const std::int32_t program = programOf(value);
        shown[id].store(static_cast<float>(normalizedProgram(program)), relaxed);
        if (program == dsp->program()) return;
        dsp->renderSpans();
        dsp->setProgram(program);
        showEffectValues();
        valuesMoved.store(true, relaxed);
    } else {
        const float v = effectValue(value);
        dsp->changeParameter(static_cast<std::int32_t>(id), v);
        shown[id].store(v, relaxed);
    }
}

// Audio thread: frames [offset, offset + frames) of the call, through the effect or, bypassed,
// straight from input to output. An output channel without its input is silent.
void Vst3Effect::render(const vst3::ProcessData& data, std::int32_t offset, std::int32_t frames) {
    float* in[kNumChannels];
    float* out[kNumChannels];
    channelsOf(data.numInputs, data.inputs, in);
    channelsOf(data.numOutputs, data.outputs, out);
    for (std::int32_t c = 0; c < kNumChannels; ++c) {
        if (out[c] == nullptr) continue;
        if (in[c] == nullptr) {
            std::memset(out[c] + offset, 0, sizeof(float) * static_cast<std::size_t>(frames));
        } else if (bypassed && in[c] != out[c]) {
            std::memmove(out[c] + offset, in[c] + offset, sizeof(float) * static_cast<std::size_t>(frames));
        }
    }
    if (!bypassed) dsp->process(in, out, offset, frames);
}

// Audio thread. Points at offset 0 apply before the first frame, so a block without later
// points is one call of the effect, as a VST 2 host's processReplacing; a later point cuts the
// block there.
vst3::tresult Vst3Effect::process(vst3::ProcessData& data) {
    if (!prepared.load(std::memory_order_acquire)) return vst3::kNotInitialized;
    if (data.symbolicSampleSize != vst3::kSample32 || data.numSamples < 0) return vst3::kInvalidArgument;
    ChangePoints points(data.inputParameterChanges);
    const std::int32_t frames = data.numSamples;
    auto apply = [this](vst3::ParamID id, double value) { applyPoint(id, value); };
    points.takeUpTo(0, apply);
    if (frames > 0) {
        engine::Transport transport;
        dsp->beginBlock(frames, transportOf(data.processContext, sampleRate.load(relaxed), transport));
        for (std::int32_t done = 0; done < frames;) {
            const std::int32_t next = points.nextOffset(frames);
            const std::int32_t end = next > done ? next : frames;
            render(data, done, end - done);
            done = end;
            points.takeUpTo(done, apply);
        }
        dsp->renderSpans();
    }
    // Points at or past the block's end apply after it, before the next block.
    points.takeUpTo(INT32_MAX, apply);
    return vst3::kResultOk;
}

// Reads a whole record from the host's stream: exactly the record's size, no byte more.
vst3::tresult Vst3Effect::readState(vst3::IBStream* state) {
    if (state == nullptr) return vst3::kInvalidArgument;
    std::uint8_t bytes[kStateSize + 1];
    std::int32_t total = 0;
    while (total < static_cast<std::int32_t>(sizeof bytes)) {
        std::int32_t read = 0;
        if (state->read(bytes + total, static_cast<std::int32_t>(sizeof bytes) - total, &read) != vst3::kResultOk ||
            read <= 0) {
            break;
        }
        total += read;
    }
    StateRecord record;
    if (!deserialiseState(bytes, static_cast<std::size_t>(total), record) || !dsp->loadState(record)) {
        return vst3::kResultFalse;
    }
    showEffectValues();
    shown[kProgramId].store(static_cast<float>(normalizedProgram(dsp->program())), relaxed);
    return vst3::kResultOk;
}

vst3::tresult Vst3Effect::setState(vst3::IBStream* state) { return readState(state); }

vst3::tresult Vst3Effect::getState(vst3::IBStream* state) {
    if (state == nullptr) return vst3::kInvalidArgument;
    std::uint8_t bytes[kStateSize];
    serialiseState(dsp->saveState(), bytes);
    std::int32_t total = 0;
    while (total < static_cast<std::int32_t>(kStateSize)) {
        std::int32_t written = 0;
        if (state->write(bytes + total, static_cast<std::int32_t>(kStateSize) - total, &written) != vst3::kResultOk ||
            written <= 0) {
            return vst3::kResultFalse;
        }
        total += written;
    }
    return vst3::kResultOk;
}

void Vst3Effect::showEffectValues() {
    for (std::int32_t i = 0; i < kNumParams; ++i) shown[i].store(dsp->parameter(i), relaxed);
}

}  // namespace vst3plugin
