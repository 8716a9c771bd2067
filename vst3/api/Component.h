// The processing side: the component with its buses and state, the audio processor with its
// set-up and process call, and what a process call carries (buffers, parameter changes,
// events, the host's transport).
#pragma once

#include "Base.h"

namespace vst3 {

// The enumerations here fix std::int32_t as their underlying type, while the records and methods
// below carry the values as plain std::int32_t. The compiler therefore does not check them: a
// receiver can be handed a number outside the list and has to decide what to do with it.
enum MediaType : std::int32_t { kAudio = 0, kEvent = 1 };
enum BusDirection : std::int32_t { kInput = 0, kOutput = 1 };
enum BusType : std::int32_t { kMain = 0, kAux = 1 };
enum IoMode : std::int32_t { kSimple = 0, kAdvanced = 1, kOfflineProcessing = 2 };
enum ProcessMode : std::int32_t { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
enum SymbolicSampleSize : std::int32_t { kSample32 = 0, kSample64 = 1 };

using SpeakerArrangement = std::uint64_t;
inline constexpr SpeakerArrangement kSpeakerL = 1 << 0;
inline constexpr SpeakerArrangement kSpeakerR = 1 << 1;
// An arrangement holds one bit per speaker, so its channel count is the number of bits set: 1 | 2
// gives 3, two channels.
inline constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;

KRAVNIK_VST3_PACK_PUSH

struct BusInfo {
    enum : std::uint32_t { kDefaultActive = 1 << 0 };
    std::int32_t mediaType;
    std::int32_t direction;
    std::int32_t channelCount;
    String128 name;
    std::int32_t busType;
    std::uint32_t flags;
};

struct RoutingInfo {
    std::int32_t mediaType;
    std::int32_t busIndex;
    std::int32_t channel;
};

struct ProcessSetup {
    std::int32_t processMode;
    std::int32_t symbolicSampleSize;
    std::int32_t maxSamplesPerBlock;
    double sampleRate;
};

struct AudioBusBuffers {
    std::int32_t numChannels;
    // One bit per channel, counted from bit 0, so a stereo bus with both channels silent carries
    // 3.
    std::uint64_t silenceFlags;
    // Both members occupy the same pointer. ProcessData::symbolicSampleSize tells which one to
    // read: kSample32 means channelBuffers32, kSample64 means channelBuffers64. Reading the other
    // would take the samples for the wrong width.
    union {
        float** channelBuffers32;
        double** channelBuffers64;
    };
};

struct Chord {
    std::uint8_t keyNote;
    std::uint8_t rootNote;
    std::int16_t chordMask;
};

struct FrameRate {
    std::uint32_t framesPerSecond;
    std::uint32_t flags;
};

struct ProcessContext {
    // The first three bits report what the transport is doing; those ending in Valid say whether
    // the matching fields below hold something meaningful. Test the bit before reading: tempo
    // counts only with kTempoValid, and the two time signature fields only with kTimeSigValid.
    enum : std::uint32_t {
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kProjectTimeMusicValid = 1 << 9,
        kTempoValid = 1 << 10,
        kBarPositionValid = 1 << 11,
        kCycleValid = 1 << 12,
        kTimeSigValid = 1 << 13,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15,
        kContTimeValid = 1 << 17,
        kChordValid = 1 << 18,
    };
    std::uint32_t state;
    double sampleRate;
    std::int64_t projectTimeSamples;
    std::int64_t systemTime;
    std::int64_t continousTimeSamples;
    double projectTimeMusic;  // quarter notes
    double barPositionMusic;
    double cycleStartMusic;
    double cycleEndMusic;
    double tempo;  // beats per minute
    std::int32_t timeSigNumerator;
    std::int32_t timeSigDenominator;
    Chord chord;
    std::int32_t smpteOffsetSubframes;
    FrameRate frameRate;
    std::int32_t samplesToNextClock;
};

KRAVNIK_VST3_PACK_POP

class IParamValueQueue : public FUnknown {
public:
    // As in the other interfaces, declaration order is the order of slots in the virtual table.
    // Inserting, removing or moving a method shifts the slots after it, and the other side of the
    // binary boundary would then call the wrong function.
    virtual ParamID KRAVNIK_VST3_API getParameterId() = 0;
    virtual std::int32_t KRAVNIK_VST3_API getPointCount() = 0;
    // Offset and value come back through the references, so check the result code before using
    // them. The offset counts samples from the start of the block being processed.
    virtual tresult KRAVNIK_VST3_API getPoint(std::int32_t index, std::int32_t& sampleOffset, ParamValue& value) = 0;
    virtual tresult KRAVNIK_VST3_API addPoint(std::int32_t sampleOffset, ParamValue value, std::int32_t& index) = 0;
    static constexpr Uid iid = Uid::of(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

protected:
    ~IParamValueQueue() = default;
};

class IParameterChanges : public FUnknown {
public:
    virtual std::int32_t KRAVNIK_VST3_API getParameterCount() = 0;
    // A bare pointer is returned instead of a result code, so null is the one way to report that
    // there is no queue for this index. Callers must test it.
    virtual IParamValueQueue* KRAVNIK_VST3_API getParameterData(std::int32_t index) = 0;
    // The id travels by reference, which is an address in the binary call. Taking it by value
    // would look equivalent in source but break the calling convention shared with the host.
    virtual IParamValueQueue* KRAVNIK_VST3_API addParameterData(const ParamID& id, std::int32_t& index) = 0;
    static constexpr Uid iid = Uid::of(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

protected:
    ~IParameterChanges() = default;
};

// The events themselves never reach the effect here (MIDI controllers arrive as parameter
// changes through the MIDI mapping), so the list stays opaque.
struct Event;

class IEventList : public FUnknown {
public:
    virtual std::int32_t KRAVNIK_VST3_API getEventCount() = 0;
    // A reference to the incomplete type is enough to keep this slot in the table; code that reads
    // or copies an event would need the full definition.
    virtual tresult KRAVNIK_VST3_API getEvent(std::int32_t index, Event& e) = 0;
    virtual tresult KRAVNIK_VST3_API addEvent(Event& e) = 0;
    static constexpr Uid iid = Uid::of(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);

protected:
    ~IEventList() = default;
};

KRAVNIK_VST3_PACK_PUSH

struct ProcessData {
    std::int32_t processMode;
    std::int32_t symbolicSampleSize;
    std::int32_t numSamples;
    std::int32_t numInputs;
    std::int32_t numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

KRAVNIK_VST3_PACK_POP

class IComponent : public IPluginBase {
public:
    // No length is passed: the identifier is 16 raw bytes, as in Uid, not text ended by a zero, so
    // the buffer must have room for 16 and string functions must not touch it.
    virtual tresult KRAVNIK_VST3_API getControllerClassId(char* classId) = 0;
    virtual tresult KRAVNIK_VST3_API setIoMode(std::int32_t mode) = 0;
    virtual std::int32_t KRAVNIK_VST3_API getBusCount(std::int32_t type, std::int32_t dir) = 0;
    virtual tresult KRAVNIK_VST3_API getBusInfo(std::int32_t type, std::int32_t dir, std::int32_t index,
                                                BusInfo& bus) = 0;
    virtual tresult KRAVNIK_VST3_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult KRAVNIK_VST3_API activateBus(std::int32_t type, std::int32_t dir, std::int32_t index,
                                                 TBool state) = 0;
    virtual tresult KRAVNIK_VST3_API setActive(TBool state) = 0;
    virtual tresult KRAVNIK_VST3_API setState(IBStream* state) = 0;
    virtual tresult KRAVNIK_VST3_API getState(IBStream* state) = 0;
    static constexpr Uid iid = Uid::of(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

protected:
    ~IComponent() = default;
};

// A host calls setupProcessing while the component is inactive, then IComponent::setActive, then
// setProcessing, and then process for block after block. Buffers that depend on maxSamplesPerBlock
// or sampleRate can thus be prepared before the first block.
class IAudioProcessor : public FUnknown {
public:
    virtual tresult KRAVNIK_VST3_API setBusArrangements(SpeakerArrangement* inputs, std::int32_t numIns,
                                                        SpeakerArrangement* outputs, std::int32_t numOuts) = 0;
    virtual tresult KRAVNIK_VST3_API getBusArrangement(std::int32_t dir, std::int32_t index,
                                                       SpeakerArrangement& arrangement) = 0;
    // The answer is a tresult, not a bool: kResultTrue is 0 and kResultFalse is 1, so using it
    // directly as a condition would invert it. Compare with kResultTrue.
    virtual tresult KRAVNIK_VST3_API canProcessSampleSize(std::int32_t symbolicSampleSize) = 0;
    virtual std::uint32_t KRAVNIK_VST3_API getLatencySamples() = 0;
    virtual tresult KRAVNIK_VST3_API setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult KRAVNIK_VST3_API setProcessing(TBool state) = 0;
    virtual tresult KRAVNIK_VST3_API process(ProcessData& data) = 0;
    virtual std::uint32_t KRAVNIK_VST3_API getTailSamples() = 0;
    static constexpr Uid iid = Uid::of(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

protected:
    ~IAudioProcessor() = default;
};

class IProcessContextRequirements : public FUnknown {
public:
    // These bits are numbered independently of ProcessContext::state and must not be mixed with
    // them: 1 << 10 is kNeedTransportState here but kTempoValid there.
    enum : std::uint32_t {
        kNeedProjectTimeMusic = 1 << 2,
        kNeedTempo = 1 << 6,
        kNeedTransportState = 1 << 10,
    };
    virtual std::uint32_t KRAVNIK_VST3_API getProcessContextRequirements() = 0;
    static constexpr Uid iid = Uid::of(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);

protected:
    ~IProcessContextRequirements() = default;
};

// The offsets hosts read, for 64-bit and 32-bit builds alike.
static_assert(offsetof(ProcessSetup, sampleRate) == 16 && sizeof(ProcessSetup) == 24);
// numChannels takes 4 bytes, 4 of padding follow, and silenceFlags fills 8 to 15, which puts the
// union at 16.
static_assert(offsetof(AudioBusBuffers, channelBuffers32) == 16);
// state is followed by 4 bytes of padding; from offset 8 on, eight 8-byte fields lead to tempo at
// 8 + 8 * 8 = 72.
static_assert(offsetof(ProcessContext, sampleRate) == 8 && offsetof(ProcessContext, tempo) == 72);
// After tempo come the time signature at 80, chord at 88, the SMPTE offset at 92 and frameRate at
// 96. samplesToNextClock ends at 108, and the 8-byte alignment rounds the size up to 112.
static_assert(offsetof(ProcessContext, samplesToNextClock) == 104 && sizeof(ProcessContext) == 112);
// Five 32-bit fields end at 20. 64-bit pointers need 4 bytes of padding to start at 24; 32-bit
// ones follow directly.
static_assert(offsetof(ProcessData, inputs) == (sizeof(void*) == 8 ? 24 : 20));
// Six pointers precede processContext: 24 + 6 * 8 = 72, or 20 + 6 * 4 = 44.
static_assert(offsetof(ProcessData, processContext) == (sizeof(void*) == 8 ? 72 : 44));
// Three integers (12), 128 UTF-16 units (256) and two more integers (8) make 276, with no padding.
static_assert(sizeof(BusInfo) == 276);

}  // namespace vst3
