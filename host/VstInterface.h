// The VST 2 binary interface between a host and an effect: records, request and callback codes
// and flags, laid out as hosts expect them in memory. Written from the published interface; the
// static_asserts at the end pin every offset a host reads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vst {

using VstInt32 = std::int32_t;
using VstIntPtr = std::intptr_t;

// Declared ahead because the function types below take a pointer to the record, and the record in
// turn holds pointers of those types.
struct AEffect;

// The host's callback: (effect, opcode, index, value, ptr, opt) -> answer.
using audioMasterCallback = VstIntPtr (*)(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float);
using AEffectProcessProc = void (*)(AEffect*, float**, float**, VstInt32);
using AEffectProcessDoubleProc = void (*)(AEffect*, double**, double**, VstInt32);
using AEffectSetParameterProc = void (*)(AEffect*, VstInt32, float);
using AEffectGetParameterProc = float (*)(AEffect*, VstInt32);

// Packs four characters with the first in the highest byte. Each goes through unsigned char first,
// since a negative char would otherwise sign-extend and overwrite the bytes above it; the shifts
// are done unsigned to keep the top bit out of signed arithmetic.
constexpr VstInt32 fourCharCode(char a, char b, char c, char d) {
    return static_cast<VstInt32>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

// The bytes 0x56, 0x73, 0x74 and 0x50 give 0x56737450. A host compares this number to recognise a
// valid record.
constexpr VstInt32 kEffectMagic = fourCharCode('V', 's', 't', 'P');

// Shared memory between two separately built programs: order, width and padding of the fields are
// the contract. Adding, removing or reordering a field breaks hosts, and the asserts at the end
// stop such a build.
struct AEffect {
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;  // accumulating process, kept for old hosts
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    // A combination of AEffectFlags bits, which AudioEffect::setFlag changes one flag at a time.
    VstInt32 flags;
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    // Belongs to the effect side: AudioEffect keeps its own address here, and the entry functions
    // depend on it.
    void* object;
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    // Fills the record to its full size: 136 + 56 = 192 bytes on 64-bit targets and 88 + 56 = 144
    // on 32-bit ones.
    char future[56];
};

// Bit positions are fixed by the interface, and the gaps, such as bits 6 and 7, are not free for
// other uses.
enum AEffectFlags : VstInt32 {
    effFlagsHasEditor = 1 << 0,
    effFlagsHasClip = 1 << 1,
    effFlagsHasVu = 1 << 2,
    effFlagsCanMono = 1 << 3,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    // The constructor of AudioEffect fills processDoubleReplacing but leaves this bit clear, so
    // double precision is not announced by default.
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Requests from the host to the effect.
enum AEffectOpcodes : VstInt32 {
    // Only the first code is written out; the rest count up from it, so a line's position is its
    // value. effEditIdle, for example, is 19 and effProcessEvents 25. Entries the dispatchers do
    // not handle must stay in place, because removing one would shift every code after it.
    effOpen = 0,
    effClose,
    effSetProgram,
    effGetProgram,
    effSetProgramName,
    effGetProgramName,
    effGetParamLabel,
    effGetParamDisplay,
    effGetParamName,
    effGetVu,
    effSetSampleRate,
    effSetBlockSize,
    effMainsChanged,
    effEditGetRect,
    effEditOpen,
    effEditClose,
    effEditDraw,
    effEditMouse,
    effEditKey,
    effEditIdle,
    effEditTop,
    effEditSleep,
    effIdentify,
    effGetChunk,
    effSetChunk,
    effProcessEvents,
    effCanBeAutomated,
    effString2Parameter,
    effGetNumProgramCategories,
    effGetProgramNameIndexed,
    effCopyProgram,
    effConnectInput,
    effConnectOutput,
    effGetInputProperties,
    effGetOutputProperties,
    effGetPlugCategory,
    effGetCurrentPosition,
    effGetDestinationBuffer,
    effOfflineNotify,
    effOfflinePrepare,
    effOfflineRun,
    effProcessVarIo,
    effSetSpeakerArrangement,
    effSetBlockSizeAndSampleRate,
    effSetBypass,
    effGetEffectName,
    effGetErrorText,
    effGetVendorString,
    effGetProductString,
    effGetVendorVersion,
    effVendorSpecific,
    effCanDo,
    effGetTailSize,
    effIdle,
    effGetIcon,
    effSetViewPosition,
    effGetParameterProperties,
    effKeysRequired,
    effGetVstVersion,
    effEditKeyDown,
    effEditKeyUp,
    effSetEditKnobMode,
    effGetMidiProgramName,
    effGetCurrentMidiProgram,
    effGetMidiProgramCategory,
    effHasMidiProgramsChanged,
    effGetMidiKeyName,
    effBeginSetProgram,
    effEndSetProgram,
    effGetSpeakerArrangement,
    effShellGetNextPlugin,
    effStartProcess,
    effStopProcess,
    effSetTotalSampleToProcess,
    effSetPanLaw,
    effBeginLoadBank,
    effBeginLoadProgram,
    effSetProcessPrecision,
    effGetNumMidiInputChannels,
    effGetNumMidiOutputChannels,
};

// Callbacks from the effect to the host.
enum AudioMasterOpcodes : VstInt32 {
    // These codes have gaps, 5 and 9 to 12 among them, so each carries its number explicitly.
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterPinConnected = 4,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// The answer to effGetPlugCategory; AudioEffectX returns kPlugCategEffect unless an effect
// overrides it.
enum VstPlugCategory : VstInt32 {
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
};

// Sizes of the text buffers hosts pass, including the terminator. Parameter texts are officially
// 8 bytes but every current host passes more; 16 is what the effect relies on.
constexpr std::size_t kVstMaxProgNameLen = 24;
// Passed to copyText as the size, this leaves room for 15 characters and the terminator.
constexpr std::size_t kVstMaxParamStrLen = 16;
constexpr std::size_t kVstMaxEffectNameLen = 32;
constexpr std::size_t kVstMaxVendorStrLen = 64;
constexpr std::size_t kVstMaxProductStrLen = 64;

// Filled by the host and reached through AudioEffectX::getTimeInfo. A field covered by a
// kVst...Valid bit means something only when that bit is set in flags, so check flags before using
// the tempo or position.
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    VstInt32 flags;
};

// The Valid bits serve twice: combined as the filter that asks the host for fields, and in the
// returned flags to say which were supplied. Asking for tempo and time signature is 1024 + 8192 =
// 9216. A host may supply less than was asked for.
enum VstTimeInfoFlags : VstInt32 {
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

// The general form of an event. The first four fields are the same in VstMidiEvent, so read type
// first and only then treat the event as the specific record.
struct VstEvent {
    VstInt32 type;
    VstInt32 byteSize;
    // Offset of the event in samples from the start of the processing block, which lets a note
    // begin inside a block.
    VstInt32 deltaFrames;
    VstInt32 flags;
    char data[16];
};

enum VstEventTypes : VstInt32 {
    kVstMidiType = 1,
    kVstSysExType = 6,
};

// Has the same 32 bytes as VstEvent: four shared 32-bit fields, two more, then eight single bytes.
struct VstMidiEvent {
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    // Where char is signed, status bytes read as negative numbers: 0x90 becomes -112. Convert to
    // unsigned char before comparing or masking.
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// The list a host passes with effProcessEvents; `events` really holds numEvents pointers.
struct VstEvents {
    // This count bounds a walk over events, not the declared array length of 2. With five events
    // on a 64-bit target the list takes 16 + 5 * 8 = 56 bytes, more than sizeof(VstEvents), so
    // copying the struct by value would lose entries.
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[2];
};

// The order is top, left, bottom, right, not x, y, width, height. Width is right - left and height
// is bottom - top, and each edge must fit in 16 signed bits.
struct ERect {
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

// Hosts of both pointer sizes: every pointer-sized field moves, the 32-bit fields between them
// pack without padding on 32-bit targets.
constexpr std::size_t kPointerSize = sizeof(void*);
// byPointerSize treats whatever is not 8 as 4, so other pointer sizes are rejected here first.
static_assert(kPointerSize == 8 || kPointerSize == 4, "the layout checks below are for 64- and 32-bit hosts");
// Picks the expected offset for the target being built; being constexpr, it can be used inside the
// static_asserts.
constexpr std::size_t byPointerSize(std::size_t at64, std::size_t at32) {
    return kPointerSize == 8 ? at64 : at32;
}
static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == byPointerSize(8, 4));
static_assert(offsetof(AEffect, process) == byPointerSize(16, 8));
static_assert(offsetof(AEffect, setParameter) == byPointerSize(24, 12));
static_assert(offsetof(AEffect, getParameter) == byPointerSize(32, 16));
static_assert(offsetof(AEffect, numPrograms) == byPointerSize(40, 20));
static_assert(offsetof(AEffect, numParams) == byPointerSize(44, 24));
static_assert(offsetof(AEffect, numInputs) == byPointerSize(48, 28));
static_assert(offsetof(AEffect, numOutputs) == byPointerSize(52, 32));
static_assert(offsetof(AEffect, flags) == byPointerSize(56, 36));
// On 64-bit targets flags ends at 60 and the pointer-sized field is aligned up to 64, leaving 4
// bytes of padding; on 32-bit targets it follows directly at 36 + 4 = 40.
static_assert(offsetof(AEffect, resvd1) == byPointerSize(64, 40));
static_assert(offsetof(AEffect, resvd2) == byPointerSize(72, 44));
static_assert(offsetof(AEffect, initialDelay) == byPointerSize(80, 48));
static_assert(offsetof(AEffect, realQualities) == byPointerSize(84, 52));
static_assert(offsetof(AEffect, offQualities) == byPointerSize(88, 56));
static_assert(offsetof(AEffect, ioRatio) == byPointerSize(92, 60));
static_assert(offsetof(AEffect, object) == byPointerSize(96, 64));
static_assert(offsetof(AEffect, user) == byPointerSize(104, 68));
static_assert(offsetof(AEffect, uniqueID) == byPointerSize(112, 72));
static_assert(offsetof(AEffect, version) == byPointerSize(116, 76));
static_assert(offsetof(AEffect, processReplacing) == byPointerSize(120, 80));
static_assert(offsetof(AEffect, processDoubleReplacing) == byPointerSize(128, 84));
static_assert(offsetof(AEffect, future) == byPointerSize(136, 88));
// The total size also catches a change in the length of future, which the offset checks cannot
// see.
static_assert(sizeof(AEffect) == byPointerSize(192, 144));

static_assert(offsetof(VstTimeInfo, ppqPos) == 24);
static_assert(offsetof(VstTimeInfo, tempo) == 32);
// Eight doubles come first, 8 * 8 = 64 bytes, and no field is pointer-sized, so one set of numbers
// serves both targets.
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64);
static_assert(offsetof(VstTimeInfo, flags) == 84);
static_assert(sizeof(VstTimeInfo) == 88);

static_assert(sizeof(VstEvent) == 32);
// Equal sizes and matching leading fields are what let a MIDI event travel through the VstEvent
// pointers of the list.
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
// On 64-bit targets 4 bytes of padding follow numEvents, which moves reserved to 8 and the
// pointers to 16.
static_assert(offsetof(VstEvents, reserved) == byPointerSize(8, 4));
static_assert(offsetof(VstEvents, events) == byPointerSize(16, 8));
static_assert(sizeof(VstEvents) == byPointerSize(32, 16));
static_assert(sizeof(ERect) == 8);

}  // namespace vst
