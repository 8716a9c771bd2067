// The effect as a plug-in format other than VST 2 drives it: no VST 2 host, no VST 2 types.
// An adapter (LV2, VST 3, CLAP) translates its format's calls into these and nothing else:
// parameters as the 30 values 0..1 in the VST 2 order, with their names, labels and texts;
// the 16 programs; MIDI control changes; the host's transport in the engine's own record;
// audio in stereo spans; the five lamps; the state record. Output is bit for bit what the
// VST 2 module renders for the same input, settings and blocks.
//
// Threads (the effect starts none and takes no lock):
// - Audio thread: beginBlock, process, changeParameter, renderSpans, controlChange. Nothing
//   there allocates, locks or logs.
// - Any thread, the audio thread included: setParameter, parameter, setProgram, program,
//   takeChangedParameters, lamp and the texts. Values cross threads as single atomic words,
//   as on VST 2.
// - Main thread, also while audio runs: setSampleRate, programName, renameProgram,
//   saveState and loadState (program names are read and written by main-thread calls only).
// - Main thread, never while audio runs: create, destruction and restart.
//
// A host block is handed as beginBlock, then process for its spans in order, so that changes
// at a frame inside the block (parameter points) fall between two spans: changeParameter
// between them. Spans with no change between them render bit for bit what one VST 2 call of
// the whole block renders: the transport is followed once for the block, the control-rate
// updates run on across calls, and spans that follow each other with no change between them
// are rendered as one call (the engine's smoothing runs through a call's left channel before
// its right one, so a call's length is part of the sound). Their output is therefore complete
// only when the span that ends the block, or the next changeParameter, returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "FactoryPrograms.h"
#include "ParameterTable.h"
#include "StateRecord.h"
#include "Transport.h"

class FormatEffect {
public:
    // Room for every parameter text, terminator included: the VST 2 display text is cut to
    // fit it, so a format's text equals what a VST 2 host shows.
    static constexpr std::size_t kTextSize = 16;

    // Program 0 in force, the engine as a newly loaded VST 2 module has it, at 44100 Hz
    // until setSampleRate says otherwise. Null when memory runs out.
    static std::unique_ptr<FormatEffect> create();
    ~FormatEffect();
    FormatEffect(const FormatEffect&) = delete;
    FormatEffect& operator=(const FormatEffect&) = delete;

    // Main thread. Hertz; rates beyond 2^30 Hz count as that, below 0 (and NaN) as 0.
    void setSampleRate(double rate);
    // Main thread, not while audio runs: the running state (filter, oscillator phases, clock,
    // lamps, queued control changes, unrendered spans) as a new effect has it; parameters,
    // programs and the rate stay. For a host's activation or reset.
    void restart();

    // Audio thread: the next block's length and the host's transport at its first frame;
    // null when the host gives none (the effect's own clock runs at 120 BPM, as with a VST 2
    // host that gives no time). The record need not outlive the call.
    void beginBlock(std::int32_t frames, const engine::Transport* transport);
    // Audio thread: frames `offset` to `offset + frames` of the block's channels, left and
    // right; inputs and outputs may be the same buffers. A null array or channel is skipped
    // as on VST 2. The buffers must stay as they are until the block is rendered (above).
    // Spans past the block's announced frames, or process without beginBlock, run as a block
    // of their own with no transport.
    void process(const float* const* inputs, float* const* outputs, std::int32_t offset,
                 std::int32_t frames);
    // Audio thread: a block with no change inside it, handed whole; the same as beginBlock
    // with `frames` and `transport`, then process of frames 0 to `frames`, in one call.
    void processBlock(std::int32_t frames, const engine::Transport* transport, const float* const* inputs,
                      float* const* outputs);
    // Audio thread, between the spans of a block: renders the spans before it, then sets the
    // parameter, so the change takes effect exactly between them. (setParameter there would
    // reach the spans still waiting to be rendered.)
    void changeParameter(std::int32_t index, float value);
    // Audio thread: renders the spans handed so far, for an adapter's change between spans
    // that is not a parameter's (a program selected, the rest of a block bypassed), and at the
    // end of a block it does not hand whole.
    void renderSpans();
    // Audio thread: a MIDI control change of any channel, `controller` 0..127 and `level`
    // 0..127; 68 to 97 set parameters 0 to 29 to level / 127 at the next control update
    // (every 5 ms of audio), as on VST 2. Others are ignored.
    void controlChange(std::int32_t controller, std::int32_t level);

    // Any thread. Index 0..29, value 0..1; other indices are ignored (and read as 0).
    void setParameter(std::int32_t index, float value);
    float parameter(std::int32_t index) const;
    // Parameters the effect changed itself since the last call, one bit per index: control
    // changes, program selection and state loads (not setParameter). For an adapter that
    // tells its host or panel.
    std::uint32_t takeChangedParameters();

    // The VST 2 name, label and display text of parameter `index` at value v, into `text` of
    // `size` bytes (at most kTextSize - 1 characters); indices outside the set give "".
    static const char* parameterName(std::int32_t index);
    static const char* parameterLabel(std::int32_t index);
    static void parameterText(std::int32_t index, float v, char* text, std::size_t size);
    // The value whose display text is `text` (the label may follow it); false, leaving
    // `value` as it is, for a text that names no value of the parameter.
    static bool parseParameterText(std::int32_t index, const char* text, float& value);

    // Any thread: selects program 0..15 (its values become the parameters); others ignored.
    void setProgram(std::int32_t index);
    std::int32_t program() const;
    // Main thread: program `index`'s name into `name` of `size` bytes (at most
    // kProgramNameSize - 1 characters); false for an index outside 0..15.
    bool programName(std::int32_t index, char* name, std::size_t size) const;
    // Main thread: renames program `index`; longer names are cut to 23 characters.
    void renameProgram(std::int32_t index, const char* name);

    // Lamp 0..4 (the oscillators of sample rate, cutoff, resonance, bit depth and drive):
    // 1 lit, 0 off, as the last audio call left it.
    float lamp(std::int32_t index) const;

    // Main thread: the current program, the program names and the 30 values.
    StateRecord saveState() const;
    // Main thread: applies a record (program, names, values); a record that is not valid
    // (isValidState) is refused and changes nothing.
    bool loadState(const StateRecord& record);

private:
    class Effect;
    explicit FormatEffect(std::unique_ptr<Effect> effect);

    // Audio thread: spans handed but not yet rendered, all of one stretch of the same buffers.
    struct Pending {
        float* inputs[2] = {};
        float* outputs[2] = {};
        bool hasInputs = false;
        bool hasOutputs = false;
        std::int32_t offset = 0;
        std::int32_t frames = 0;
    };
    bool continuesPending(const float* const* inputs, float* const* outputs, std::int32_t offset) const;
    void render();
    void chooseClock();
    void settleClock();

    std::unique_ptr<Effect> effect;
    // Audio thread: the block being handed. Its transport is followed at its first call, or
    // by the next block when it had none.
    Pending pending;
    engine::Transport blockTransport;
    bool hasBlockTransport = false;
    bool clockPending = false;
    std::int32_t blockFrames = 0;
    std::int32_t blockFramesLeft = 0;  // frames of the block not yet handed
};
