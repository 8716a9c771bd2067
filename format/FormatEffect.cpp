#include "FormatEffect.h"

#include <atomic>
#include <cmath>
#include <new>

#include "CrushEffect.h"
#include "Parameters.h"
#include "TextCopy.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;
constexpr std::int32_t kMaxLevel = 127;
constexpr double kMaxRateHz = 1 << 30;

// The texts are the ones a VST 2 host reads, cut where its buffers cut them.
static_assert(FormatEffect::kTextSize == vst::kVstMaxParamStrLen);
static_assert(kProgramNameSize == vst::kVstMaxProgNameLen);

}  // namespace

// The effect the VST 2 module builds, without a host: it answers the block processor's time
// request itself and keeps the lamps and the changes it made for the adapter.
class FormatEffect::Effect final : public CrushEffect {
public:
    Effect() : CrushEffect(nullptr) {}

    using CrushEffect::followTransport;
    using CrushEffect::queueControlChange;
    using CrushEffect::renameProgram;
    using CrushEffect::restart;

    // The calls of a block whose transport was followed ahead find this record: a position
    // equal to the last one and no rate or tempo, which leaves the clock where it stands
    // (engine::followTransport).
    void holdClock() {
        held.position = engineState().lastHostPosition;
        held.positionValid = true;
        held.tempoValid = true;
        time = &held;
    }
    // A span of its own: the own clock, as from a VST 2 host without time.
    void ownClock() { time = nullptr; }
    // A block rendered in one call: the engine follows its transport itself, as on VST 2.
    void useTransport(const engine::Transport* transport) { time = transport; }

    // The adapter's own change: not reported back to it.
    void setQuietly(std::int32_t index, float value) { CrushEffect::setParameter(index, value); }

    // Every other change (drained control changes, program selection) is the effect's own.
    void setParameter(vst::VstInt32 index, float value) override {
        CrushEffect::setParameter(index, value);
        if (isParameterIndex(index)) changed.fetch_or(std::uint32_t{1} << index, relaxed);
    }
    // Asked once per host block: a plain load finds the usual nothing without the locked
    // exchange.
    std::uint32_t takeChanged() { return changed.load(relaxed) == 0 ? 0 : changed.exchange(0, relaxed); }

    void setLfoLamp(vst::VstInt32 lfo, float value) override {
        if (lfo >= 0 && lfo < kNumLamps) lamps[lfo].store(value, relaxed);
    }
    float lamp(std::int32_t index) const { return lamps[index].load(relaxed); }
    void darkenLamps() {
        for (std::atomic<float>& lamp : lamps) lamp.store(0.0f, relaxed);
    }

private:
    const engine::Transport* hostTransport() override { return time; }

    const engine::Transport* time = nullptr;
    engine::Transport held;  // sample rate and tempo 0: no clock advance
    std::atomic<std::uint32_t> changed{0};
    std::atomic<float> lamps[kNumLamps] = {};
};

std::unique_ptr<FormatEffect> FormatEffect::create() {
    std::unique_ptr<Effect> effect(new (std::nothrow) Effect());
    if (effect == nullptr) return nullptr;
    return std::unique_ptr<FormatEffect>(new (std::nothrow) FormatEffect(std::move(effect)));
}

FormatEffect::FormatEffect(std::unique_ptr<Effect> e) : effect(std::move(e)) {}

FormatEffect::~FormatEffect() = default;

void FormatEffect::setSampleRate(double rate) {
    if (!(rate > 0.0)) rate = 0.0;
    effect->setSampleRate(static_cast<float>(rate < kMaxRateHz ? rate : kMaxRateHz));
}

void FormatEffect::restart() {
    effect->restart();
    effect->darkenLamps();
    pending = Pending{};
    blockFramesLeft = 0;
    clockPending = false;
}

void FormatEffect::beginBlock(std::int32_t frames, const engine::Transport* transport) {
    // What a block left unfinished, before the clock moves on.
    render();
    settleClock();
    blockFrames = frames > 0 ? frames : 0;
    blockFramesLeft = blockFrames;
    hasBlockTransport = transport != nullptr;
    if (hasBlockTransport) blockTransport = *transport;
    clockPending = true;
}

void FormatEffect::settleClock() {
    if (!clockPending) return;
    clockPending = false;
    effect->followTransport(hasBlockTransport ? &blockTransport : nullptr, blockFrames);
}

// The block's first call: the block whole, which follows the transport as a VST 2 call does;
// or its first part, which follows it for the whole block and holds the clock for the rest.
void FormatEffect::chooseClock() {
    if (!clockPending) return;
    if (pending.frames == blockFrames) {
        clockPending = false;
        effect->useTransport(hasBlockTransport ? &blockTransport : nullptr);
        return;
    }
    settleClock();
    effect->holdClock();
}

bool FormatEffect::continuesPending(const float* const* inputs, float* const* outputs,
                                    std::int32_t offset) const {
    if (offset != pending.offset + pending.frames) return false;
    if ((inputs != nullptr) != pending.hasInputs || (outputs != nullptr) != pending.hasOutputs) return false;
    for (int c = 0; c < 2; ++c) {
        if (inputs != nullptr && inputs[c] != pending.inputs[c]) return false;
        if (outputs != nullptr && outputs[c] != pending.outputs[c]) return false;
    }
    return true;
}

void FormatEffect::process(const float* const* inputs, float* const* outputs, std::int32_t offset,
                           std::int32_t frames) {
    if (frames <= 0 || offset < 0) return;
    // Most calls: a block handed whole, straight to the engine with the host's arrays.
    if (clockPending && pending.frames == 0 && offset == 0 && frames == blockFrames) {
        clockPending = false;
        blockFramesLeft = 0;
        effect->useTransport(hasBlockTransport ? &blockTransport : nullptr);
        // The engine's signature takes writable inputs; it only reads them.
        effect->processReplacing(const_cast<float**>(inputs), const_cast<float**>(outputs), frames);
        return;
    }
    const bool inBlock = frames <= blockFramesLeft;
    if (!inBlock || pending.frames == 0 || !continuesPending(inputs, outputs, offset)) {
        render();
        pending.hasInputs = inputs != nullptr;
        pending.hasOutputs = outputs != nullptr;
        for (int c = 0; c < 2; ++c) {
            pending.inputs[c] = inputs != nullptr ? const_cast<float*>(inputs[c]) : nullptr;
            pending.outputs[c] = outputs != nullptr ? outputs[c] : nullptr;
        }
        pending.offset = offset;
    }
    pending.frames += frames;
    if (!inBlock) {
        settleClock();
        effect->ownClock();
        blockFramesLeft = 0;
        render();
        return;
    }
    blockFramesLeft -= frames;
    if (blockFramesLeft == 0) render();
}

void FormatEffect::processBlock(std::int32_t frames, const engine::Transport* transport, const float* const* inputs,
                                float* const* outputs) {
    beginBlock(frames, transport);
    process(inputs, outputs, 0, frames);
}

void FormatEffect::render() {
    if (pending.frames == 0) return;
    chooseClock();
    float* in[2] = {};
    float* out[2] = {};
    for (int c = 0; c < 2; ++c) {
        if (pending.inputs[c] != nullptr) in[c] = pending.inputs[c] + pending.offset;
        if (pending.outputs[c] != nullptr) out[c] = pending.outputs[c] + pending.offset;
    }
    effect->processReplacing(pending.hasInputs ? in : nullptr, pending.hasOutputs ? out : nullptr,
                             pending.frames);
    pending.frames = 0;
}

void FormatEffect::changeParameter(std::int32_t index, float value) {
    render();
    setParameter(index, value);
}

void FormatEffect::renderSpans() { render(); }

void FormatEffect::controlChange(std::int32_t controller, std::int32_t level) {
    if (level < 0 || level > kMaxLevel) return;
    effect->queueControlChange(controller, level);
}

void FormatEffect::setParameter(std::int32_t index, float value) {
    if (isParameterIndex(index)) effect->setQuietly(index, value);
}

float FormatEffect::parameter(std::int32_t index) const { return effect->getParameter(index); }

std::uint32_t FormatEffect::takeChangedParameters() { return effect->takeChanged(); }

const char* FormatEffect::parameterName(std::int32_t index) {
    return isParameterIndex(index) ? paramNames[index] : "";
}

const char* FormatEffect::parameterLabel(std::int32_t index) {
    return isParameterIndex(index) ? paramLabels[index] : "";
}

void FormatEffect::parameterText(std::int32_t index, float v, char* text, std::size_t size) {
    if (text == nullptr || size == 0) return;
    text[0] = '\0';
    formatParameterValue(index, v, text, size < kTextSize ? size : kTextSize);
}

bool FormatEffect::parseParameterText(std::int32_t index, const char* text, float& value) {
    return parseParameterValue(index, text, value);
}

void FormatEffect::setProgram(std::int32_t index) { effect->setProgram(index); }

std::int32_t FormatEffect::program() const { return effect->getProgram(); }

bool FormatEffect::programName(std::int32_t index, char* name, std::size_t size) const {
    if (index < 0 || index >= kNumPrograms || name == nullptr || size == 0) return false;
    char full[kProgramNameSize];
    if (!effect->getProgramNameIndexed(0, index, full)) return false;
    vst::copyText(name, full, size);
    return true;
}

void FormatEffect::renameProgram(std::int32_t index, const char* name) { effect->renameProgram(index, name); }

float FormatEffect::lamp(std::int32_t index) const {
    return index >= 0 && index < kNumLamps ? effect->lamp(index) : 0.0f;
}

StateRecord FormatEffect::saveState() const {
    StateRecord record;
    record.program = program();
    for (std::int32_t i = 0; i < kNumParams; ++i) record.values[i] = parameter(i);
    for (std::int32_t p = 0; p < kNumPrograms; ++p) programName(p, record.programNames[p], kProgramNameSize);
    return record;
}

bool FormatEffect::loadState(const StateRecord& record) {
    if (!isValidState(record)) return false;
    for (std::int32_t p = 0; p < kNumPrograms; ++p) effect->renameProgram(p, record.programNames[p]);
    effect->setProgram(record.program);
    for (std::int32_t i = 0; i < kNumParams; ++i) effect->setParameter(i, record.values[i]);
    return true;
}
