// The effect object: parameters, programs, the MIDI event queue and the audio engine behind
// the VST 2 record.
//
// Threads: process, processReplacing and processEvents come on the host's audio thread;
// parameter and program requests on any thread. Values the audio thread reads while another
// thread writes them (program values, the current program, the engine's direct targets and
// the oscillator settings) are atomic words; nothing takes a lock.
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
    void process(float** inputs, float** outputs, vst::VstInt32 sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, vst::VstInt32 sampleFrames) override;
    vst::VstInt32 getProgram() override;
    void setProgram(vst::VstInt32 program) override;
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;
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

private:
    void applyToEngine(vst::VstInt32 index, float value);
    void applyLfoSetting(vst::VstInt32 index, float value);

    // engine::BlockClient
    const engine::Transport* hostTransport() override;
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
