/*
 * Connects VST 2 host calls to the parameter programs and the audio engine. A parameter change is
 * stored in the current program and then converted into the engine's atomic targets; program
 * changes, engine starts and drained MIDI events all take this same path through setParameter.
 * Audio calls go from the record's static entries to the block processor, which calls back through
 * BlockClient for the clock, the queued events and program values. A current program must be
 * selected before the engine starts or a parameter is applied, since both read it through
 * current().
 */
#include "CrushEffect.h"

#include <cstring>

#include "Conversions.h"
#include "KravnikVersion.h"
#include "SyncRatio.h"
#include "TextCopy.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;
// The counts the formats share (params/) name what the engine counts itself.
static_assert(engine::kNumLfos == kNumOscillators);
// Shape numbers go from shapeIndex straight into the engine, so the engine's last shape must be
// number 4 of the 5 counted here.
static_assert(engine::kShapeRandom + 1 == kNumShapes);

// The four characters are packed high byte first into 0x4B52564E. Hosts use this number to
// recognise the plug-in in saved projects, so it must stay the same.
constexpr vst::VstInt32 kUniqueId = ('K' << 24) | ('R' << 16) | ('V' << 8) | 'N';
constexpr vst::VstInt32 kTimeFilter = vst::kVstPpqPosValid | vst::kVstTempoValid;
// Hosts send rates far below this; beyond it the hold counter could overflow.
constexpr double kMaxSampleRateHz = 1 << 30;

const char* const kCapabilities[] = {
    "receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo", "plugAsChannelInsert",
    "plugAsSend",       "1in1out",             "2in2out",            "mixDryWet"};

}  // namespace

CrushEffect::CrushEffect(vst::audioMasterCallback hostCallback)
    : AudioEffectX(hostCallback, kNumPrograms, kNumParams) {
    cEffect.process = processEntry;
    cEffect.processReplacing = processReplacingEntry;
    engine::buildEngine(engine);
    for (int i = 0; i < kNumPrograms; ++i) {
        loadProgram(programs[i], startingProgram(i));
    }
    // startEngine reads the values through current(), so the programs are filled and the first one
    // selected before it runs.
    currentProgramIndex.store(0, relaxed);
    currentProgram.store(&programs[0], relaxed);
    if (hostCallback != nullptr) {
        setNumInputs(2);
        setNumOutputs(2);
        canProcessReplacing();
        canMono();
        setUniqueID(kUniqueId);
    }
    startEngine();
}

void CrushEffect::startEngine() {
    engine::resetEngine(engine);
    events.clear();
    for (vst::VstInt32 i = 0; i < kNumParams; ++i) {
        // Stores each value over itself for the sake of applyToEngine, which refills the engine
        // after the reset. The qualified name keeps a subclass's override out of it, in restart as
        // well as during construction.
        CrushEffect::setParameter(i, current().values[i].load(relaxed));
    }
}

void CrushEffect::restart() {
    // The rate is the one engine setting that no program holds, so it is saved across buildEngine;
    // startEngine brings back the rest from the current program.
    const std::int32_t rateHz = engine.sampleRateHz.load(relaxed);
    engine::buildEngine(engine);
    engine.sampleRateHz.store(rateHz, relaxed);
    startEngine();
}

CrushEffect::~CrushEffect() = default;

void CrushEffect::setParameter(vst::VstInt32 index, float value) {
    if (!isParameterIndex(index)) return;
    current().values[index].store(value, relaxed);
    applyToEngine(index, value);
    if (editor != nullptr) editor->postUpdate();
}

// Expects a checked index and a value already stored in the current program, as setParameter
// arranges.
void CrushEffect::applyToEngine(vst::VstInt32 index, float value) {
    const ParameterDescriptor& parameter = parameterTable[index];
    switch (parameter.engine) {
        case EngineMapping::mix:
            engine.mixTarget.store(value, relaxed);
            return;
        case EngineMapping::filterSwitch: {
            // The three switches select one output together, so the stored values are read instead
            // of `value`. Applying before storing would use the old state of the switch that has
            // just changed.
            const Program& program = current();
            const int combination =
                engine::filterCombination(switchedOn(program.values[kLowPass].load(relaxed)),
                                          switchedOn(program.values[kBandPass].load(relaxed)),
                                          switchedOn(program.values[kHighPass].load(relaxed)));
            engine.filterOutput.store(engine.filterOutputTable[combination], relaxed);
            return;
        }
        case EngineMapping::filterSlope:
            engine.filter24db.store(switchedOn(value) ? 1 : 0, relaxed);
            return;
        case EngineMapping::controlRate:
            return;  // read by the next control update
        // Every mapping not named above counts as an oscillator setting, with parameter.section as
        // the oscillator's number.
        default:
            applyLfoSetting(parameter, value);
            return;
    }
}

void CrushEffect::applyLfoSetting(const ParameterDescriptor& parameter, float value) {
    engine::Lfo& lfo = engine.lfo[parameter.section];
    switch (parameter.engine) {
        case EngineMapping::lfoRate:
            if (freeRunning(value)) {
                // The step per update that runs the oscillator at the frequency the value texts
                // show (200 updates per second x r^2 cycles).
                const float r = 2.0f * (value - 0.5f);
                // The minus sign sets a free-running rate apart from a synced one, which is a
                // cycle length in bars. For example, 0.75 gives r = 0.5 and stores -0.25, which
                // stands for 200 x 0.25 = 50 Hz.
                lfo.rate.store(-(r * r), relaxed);
            } else {
                // The index falls as the knob rises: 0.5 picks entry 0, 0.25 entry 18 and 0 entry
                // 36.
                lfo.rate.store(syncRatioTable[syncRatioIndex(value)], relaxed);
            }
            return;
        case EngineMapping::lfoCubedDepth: {
            const double v = value;
            // Cubing gives finer control over small depths: a value of 0.5 becomes 0.125.
            lfo.depth.store(static_cast<float>(v * v * v), relaxed);
            return;
        }
        case EngineMapping::lfoDepth:
            lfo.depth.store(value, relaxed);
            return;
        case EngineMapping::lfoShape:
            lfo.shape.store(shapeIndex(value), relaxed);
            return;
        default:
            lfo.offset.store(value, relaxed);
            return;
    }
}

float CrushEffect::getParameter(vst::VstInt32 index) {
    return isParameterIndex(index) ? current().values[index].load(relaxed) : 0.0f;
}

void CrushEffect::process(float** inputs, float** outputs, vst::VstInt32 sampleFrames) {
    engine::process(engine, *this, inputs, outputs, sampleFrames);
}

void CrushEffect::processReplacing(float** inputs, float** outputs, vst::VstInt32 sampleFrames) {
    engine::processReplacing(engine, *this, inputs, outputs, sampleFrames);
}

// The record's object is the effect as the base class stored it.
CrushEffect& CrushEffect::of(vst::AEffect* e) {
    // The pointer must return to AudioEffect, the type it was stored as, before the downcast.
    // Casting it directly to CrushEffect would skip the address adjustment that a class with
    // several bases can need.
    return static_cast<CrushEffect&>(*static_cast<AudioEffect*>(e->object));
}

void CrushEffect::processEntry(vst::AEffect* e, float** inputs, float** outputs,
                               vst::VstInt32 frames) {
    of(e).process(inputs, outputs, frames);
}

void CrushEffect::processReplacingEntry(vst::AEffect* e, float** inputs, float** outputs,
                                        vst::VstInt32 frames) {
    of(e).processReplacing(inputs, outputs, frames);
}

vst::VstInt32 CrushEffect::getProgram() { return currentProgramIndex.load(relaxed); }

void CrushEffect::setProgram(vst::VstInt32 program) {
    if (program < 0 || program >= kNumPrograms) return;
    // The new program is selected before the loop because setParameter writes to current(); in the
    // other order the new values would overwrite the program being left.
    currentProgramIndex.store(program, relaxed);
    currentProgram.store(&programs[program], relaxed);
    for (vst::VstInt32 i = 0; i < kNumParams; ++i) {
        // This call is virtual, unlike the one in startEngine, so a subclass that overrides
        // setParameter sees all values of the new program.
        setParameter(i, programs[program].values[i].load(relaxed));
    }
}

// Longer names are cut to the 23 characters the record holds.
void CrushEffect::setProgramName(const char* name) {
    vst::copyText(current().name, name, kProgramNameSize);
}

void CrushEffect::renameProgram(std::int32_t index, const char* name) {
    if (index < 0 || index >= kNumPrograms) return;
    vst::copyText(programs[index].name, name, kProgramNameSize);
}

void CrushEffect::getProgramName(char* name) {
    vst::copyText(name, current().name, vst::kVstMaxProgNameLen);
}

// One flat category: whatever category the host names, `index` is the program number.
bool CrushEffect::getProgramNameIndexed(vst::VstInt32, vst::VstInt32 index, char* text) {
    if (index < 0 || index >= kNumPrograms) return false;
    vst::copyText(text, programs[index].name, vst::kVstMaxProgNameLen);
    return true;
}

void CrushEffect::getParameterLabel(vst::VstInt32 index, char* label) {
    // An index outside the set gives an empty text here and in getParameterName, while
    // getParameterDisplay leaves the host's buffer as it is.
    vst::copyText(label, isParameterIndex(index) ? paramLabels[index] : "",
                  vst::kVstMaxParamStrLen);
}

void CrushEffect::getParameterDisplay(vst::VstInt32 index, char* text) {
    if (!isParameterIndex(index)) return;
    formatParameterValue(index, current().values[index].load(relaxed), text,
                         vst::kVstMaxParamStrLen);
}

void CrushEffect::getParameterName(vst::VstInt32 index, char* text) {
    vst::copyText(text, isParameterIndex(index) ? paramNames[index] : "",
                  vst::kVstMaxParamStrLen);
}

void CrushEffect::setSampleRate(float rate) {
    AudioEffectX::setSampleRate(rate);
    // The engine keeps whole hertz, limited to 0..2^30, so a fractional rate such as 44100.5 is
    // stored as 44100.
    engine.sampleRateHz.store(
        engine::truncClamped(rate, 0, static_cast<std::int32_t>(kMaxSampleRateHz)), relaxed);
}

void CrushEffect::resume() { wantEvents(1); }

vst::VstInt32 CrushEffect::processEvents(vst::VstEvents* list) {
    // Events are only queued here; they change parameters when the block processor calls
    // drainEvents.
    if (list != nullptr) events.queueMidi(*list);
    return 1;
}

void CrushEffect::queueControlChange(std::int32_t controller, std::int32_t level) {
    events.queueController(controller, level);
}

void CrushEffect::followTransport(const engine::Transport* time, std::int32_t frames) {
    engine::followTransport(engine, time, frames);
}

bool CrushEffect::getEffectName(char* name) {
    vst::copyText(name, "Kravnik II", vst::kVstMaxEffectNameLen);
    return true;
}

bool CrushEffect::getVendorString(char* text) {
    vst::copyText(text, "Qorv", vst::kVstMaxVendorStrLen);
    return true;
}

bool CrushEffect::getProductString(char* text) {
    vst::copyText(text, "Kravnik II", vst::kVstMaxProductStrLen);
    return true;
}

vst::VstInt32 CrushEffect::getVendorVersion() { return KRAVNIK_VST2_VENDOR_VERSION; }

vst::VstInt32 CrushEffect::canDo(const char* text) {
    // In VST 2 terms -1 is a definite no, where 0 would mean "don't know". Names must match
    // exactly, including case.
    if (text == nullptr) return -1;
    for (const char* capability : kCapabilities) {
        if (std::strcmp(text, capability) == 0) return 1;
    }
    return -1;
}

void CrushEffect::setLfoLamp(vst::VstInt32, float) {}

const engine::Transport* CrushEffect::hostTransport() {
    const vst::VstTimeInfo* time = getTimeInfo(kTimeFilter);
    if (time == nullptr) return nullptr;
    // The fields are copied whether or not the host marked them valid, so tempo and position count
    // only when their flags are set. The returned record is a member that the next call
    // overwrites.
    transport.sampleRate = time->sampleRate;
    transport.tempo = time->tempo;
    transport.position = time->ppqPos;
    transport.tempoValid = (time->flags & vst::kVstTempoValid) != 0;
    transport.positionValid = (time->flags & vst::kVstPpqPosValid) != 0;
    return &transport;
}

void CrushEffect::drainEvents() {
    for (const QueuedEvent* entry = events.take(); entry != nullptr; entry = events.take()) {
        // The entry belongs to the queue, so it is read before release gives it up. Going through
        // setParameter also updates the program and the editor, as a host's change does.
        setParameter(entry->paramIndex, entry->value);
        events.release();
    }
}

// Does not check the index, unlike getParameter, so the caller must pass one inside the parameter
// set.
float CrushEffect::programValue(int index) { return current().values[index].load(relaxed); }
