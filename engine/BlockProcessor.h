// One host audio call: tempo and position, cutting at control-rate boundaries (200 per second
// of audio, counted across calls), the control-rate update with its oscillators, and the lamps.
#pragma once

#include <cstdint>

#include "EngineState.h"
#include "Transport.h"

namespace engine {

// What the block processor needs from the effect around it. All calls come on the audio
// thread, inside the audio call.
class BlockClient {
public:
    // The host's transport asked for position and tempo, or null when the host gives none.
    // The record stays valid until the next call.
    virtual const Transport* hostTransport() = 0;
    // Applies every queued MIDI parameter change through the effect's parameter setter.
    virtual void drainEvents() = 0;
    // The current program's value of a parameter.
    virtual float programValue(int index) = 0;
    // Oscillator 0..4, 1.0 lit, 0.0 off.
    virtual void showLfoLamp(std::int32_t lfo, float value) = 0;

protected:
    ~BlockClient() = default;
};

// `process` adds to the outputs, `processReplacing` writes them. A null buffer array counts
// as every channel of it missing; a channel whose input or output is null is skipped.
void process(EngineState& state, BlockClient& client, float** inputs, float** outputs,
             std::int32_t sampleFrames);
void processReplacing(EngineState& state, BlockClient& client, float** inputs,
                      float** outputs, std::int32_t sampleFrames);

// The clock of a call of `sampleFrames` frames, followed without running the call. A format
// that hands one host block to the effect in spans (split where its events fall) follows the
// block's transport once, for the whole block, and gives each span's call a record that leaves
// the clock where it stands (a position equal to the last, no rate, no tempo), so that the
// spans' control updates see the position one call of the block would give them.
void followTransport(EngineState& state, const Transport* time, std::int32_t sampleFrames);

// Exposed for tests: the control-rate update.
void controlUpdate(EngineState& state, BlockClient& client);

}  // namespace engine
