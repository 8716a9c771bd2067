// The effect object: parameters, programs, the MIDI event queue and the audio engine behind
// the VST 2 record.
//
// Threads, for the whole plug-in (the other headers point here). It starts no thread and
// takes no lock.
// - The host's audio thread calls process, processReplacing and processEvents. It owns the
//   engine's running state: smoothed values, filter and oscillator phases, position tracking
//   and lamp holds. processEvents fills the event queue, which the block processor drains;
//   hosts never run the two at once, so the queue needs no synchronisation of its own.
// - Parameter and program requests come on any thread, the audio thread included (the event
//   drain, automation played back). What they write and the audio thread reads is single
//   atomic words, relaxed, each seen whole at the next read: the values of every program, the
//   current program and its number, the engine's direct targets (mix, filter selector and
//   slope, sample rate) and the oscillator settings (rate, depth, shape, offset). Program
//   names are read and written by host requests only.
// - The editor's user-interface thread (open, close, idle, mouse) owns every control, bitmap
//   and pixel of the panel. The editor's setParameter and setLfoLamp may come on any thread:
//   they only record the change (RecordedChanges, atomic masks and lamp values), and the next
//   idle applies and draws it on the user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "AudioEffectX.h"
#include "BlockProcessor.h"
#include "EngineState.h"
#include "EventQueue.h"
#include "Program.h"

class CrushEffect : public AudioEffectX, private engine::BlockClient {
public:
    explicit CrushEffect(vst::audioMasterCallback hostCallback);
    ~CrushEffect() override;

    void setParameter(vst::VstInt32 index, float value) override;
    float getParameter(vst::VstInt32 index) override;
    // Final: the record's audio entries (processEntry) call these directly, past the virtual
    // dispatch, so no subclass may replace them.
    void process(float** inputs, float** outputs, vst::VstInt32 sampleFrames) final;
    void processReplacing(float** inputs, float** outputs, vst::VstInt32 sampleFrames) final;
    vst::VstInt32 getProgram() override;
    void setProgram(vst::VstInt32 program) override;
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(vst::VstInt32 category, vst::VstInt32 index, char* text) override;
    void getParameterLabel(vst::VstInt32 index, char* label) override;
    void getParameterDisplay(vst::VstInt32 index, char* text) override;
    void getParameterName(vst::VstInt32 index, char* text) override;
    void setSampleRate(float rate) override;
    void resume() override;
    vst::VstInt32 processEvents(vst::VstEvents* events) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    vst::VstInt32 getVendorVersion() override;
    vst::VstInt32 canDo(const char* text) override;

    // Oscillator 0..4 (sample rate, cutoff, resonance, bit depth, drive); 1.0 lit, 0.0 off.
    // Called on the audio thread.
    virtual void setLfoLamp(vst::VstInt32 lfo, float value);

    // Read access for tests and tools in the same process.
    const engine::EngineState& engineState() const { return engine; }
    const EventQueue& eventQueue() const { return events; }
    std::int32_t sampleRateHz() const { return engine.sampleRateHz.load(std::memory_order_relaxed); }

protected:
    Program& current() { return *currentProgram.load(std::memory_order_relaxed); }

    // What the format layer (format/FormatEffect.h) adds for formats that need no VST 2 host.
    // Audio thread: a control change of the MIDI mapping, 68 to 97, `level` 0..127, applied
    // at the next control update as a VST 2 host's event is.
    void queueControlChange(std::int32_t controller, std::int32_t level, std::int32_t sampleOffset);
    // Audio thread: the clock of a block handed in spans (engine::followTransport).
    void followTransport(const engine::Transport* time, std::int32_t frames);
    // Renames program `index`, the current one or another; longer names are cut as on VST 2.
    void renameProgram(std::int32_t index, const char* name);
    // Not while audio runs: the engine as a newly made effect has it, with the programs, the
    // current program and the sample rate kept.
    void restart();

    // engine::BlockClient: the time record the block processor asks for once per call.
    const engine::Transport* hostTransport() override;

private:
    // The record's audio entries, straight to the block processor: through the virtual
    // functions each host call took one more indirect hop, a measurable part of a 32-frame
    // call.
    static CrushEffect& of(vst::AEffect* e);
    static void processEntry(vst::AEffect* e, float** inputs, float** outputs,
                             vst::VstInt32 frames);
    static void processReplacingEntry(vst::AEffect* e, float** inputs, float** outputs,
                                      vst::VstInt32 frames);

    // The running state from its start and the current program's values in the engine.
    void startEngine();
    void applyToEngine(vst::VstInt32 index, float value);
    void applyLfoSetting(const ParameterDescriptor& parameter, float value);

    // engine::BlockClient
    void drainEvents() override;
    float programValue(int index) override;
    void showLfoLamp(std::int32_t lfo, float value) override { setLfoLamp(lfo, value); }

    Program programs[kNumPrograms];
    std::atomic<Program*> currentProgram{&programs[0]};
    std::atomic<std::int32_t> currentProgramIndex{0};
    engine::EngineState engine;
    engine::Transport transport;  // the host's last time record, audio thread only
    EventQueue events;
};
