// Every dispatcher opcode 0..127 with hostile index, value and opt, and a ptr that is null or
// points to a guarded buffer of the size the opcode's published meaning gives it. Nothing may
// crash, nothing may be written past what the opcode allows, unknown opcodes answer 0.
#include "KravnikTestAccess.h"
#include "TortureSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>

namespace torture {
namespace {

using vst::VstInt32;
using vst::VstIntPtr;

// What ptr means for an opcode.
enum class Ptr {
    none,       // unused: null and a guarded buffer that must stay untouched
    textOut,    // the effect writes a terminated text of at most `size` bytes
    textIn,     // the effect reads a terminated text and writes nothing
    structOut,  // the effect may fill a record of `size` bytes
    structIn,   // the effect reads a record of `size` bytes and writes nothing
    rectOut,    // an ERect* the effect sets (effEditGetRect)
    events,     // a VstEvents list (effProcessEvents); an empty one here, MidiFuzzTest does more
};

struct Meaning {
    Ptr ptr;
    std::size_t size;
};

// Opcodes left out, and why:
//   effClose (1): destroys the effect; Lifecycle covers it.
//   effEditOpen (14) with a buffer: ptr is the host's window handle; it is sent with null only
//     (headless), which opens the panel in the middle of the fuzz on purpose.
//   effSetChunk (24): ptr is `value` bytes of chunk data; a hostile value cannot be sized. The
//     effect keeps no chunks, so it is sent with a value matching its buffer.
//   effOfflineNotify, effOfflinePrepare, effOfflineRun (38..40): ptr is an array of VstAudioFile
//     or VstOfflineTask records whose length is `value`; they carry buffers the effect writes.
//   effProcessVarIo (41): ptr is a VstVariableIo with pointers to the host's buffers.
//   effSetSpeakerArrangement (42), effGetSpeakerArrangement (69): value and ptr are pointers to
//     (pointers to) variable-length VstSpeakerArrangement records.
const std::map<VstInt32, Meaning>& meanings() {
    using namespace vst;
    static const std::map<VstInt32, Meaning> m = {
        {effSetProgramName, {Ptr::textIn, 0}},
        {effGetProgramName, {Ptr::textOut, kVstMaxProgNameLen}},
        {effGetParamLabel, {Ptr::textOut, kVstMaxParamStrLen}},
        {effGetParamDisplay, {Ptr::textOut, kVstMaxParamStrLen}},
        {effGetParamName, {Ptr::textOut, kVstMaxParamStrLen}},
        {effEditGetRect, {Ptr::rectOut, sizeof(ERect*)}},
        {effEditDraw, {Ptr::structIn, sizeof(ERect)}},
        {effGetChunk, {Ptr::structOut, sizeof(void*)}},
        {effSetChunk, {Ptr::structIn, 64}},
        {effProcessEvents, {Ptr::events, 0}},
        {effString2Parameter, {Ptr::textIn, 0}},
        {effGetProgramNameIndexed, {Ptr::textOut, kVstMaxProgNameLen}},
        {effGetInputProperties, {Ptr::structOut, 128}},   // VstPinProperties
        {effGetOutputProperties, {Ptr::structOut, 128}},  // VstPinProperties
        {effGetEffectName, {Ptr::textOut, kVstMaxEffectNameLen}},
        {effGetErrorText, {Ptr::textOut, 256}},
        {effGetVendorString, {Ptr::textOut, kVstMaxVendorStrLen}},
        {effGetProductString, {Ptr::textOut, kVstMaxProductStrLen}},
        {effCanDo, {Ptr::textIn, 0}},
        {effGetParameterProperties, {Ptr::structOut, 152}},  // VstParameterProperties
        {effGetMidiProgramName, {Ptr::structOut, 80}},       // MidiProgramName
        {effGetCurrentMidiProgram, {Ptr::structOut, 80}},    // MidiProgramName
        {effGetMidiProgramCategory, {Ptr::structOut, 76}},   // MidiProgramCategory
        {effGetMidiKeyName, {Ptr::structOut, 80}},           // MidiKeyName
        {effShellGetNextPlugin, {Ptr::textOut, kVstMaxProductStrLen}},
        {effBeginLoadBank, {Ptr::structIn, 64}},     // VstPatchChunkInfo
        {effBeginLoadProgram, {Ptr::structIn, 64}},  // VstPatchChunkInfo
    };
    return m;
}

bool skipped(VstInt32 opcode) {
    using namespace vst;
    return opcode == effClose || (opcode >= effOfflineNotify && opcode <= effProcessVarIo) ||
           opcode == effSetSpeakerArrangement || opcode == effGetSpeakerArrangement;
}

// Requests past the last one the interface defines.
constexpr VstInt32 kFirstUnknown = vst::effGetNumMidiOutputChannels + 1;

constexpr VstInt32 kIntMin = std::numeric_limits<VstInt32>::min();
constexpr VstInt32 kIntMax = std::numeric_limits<VstInt32>::max();
const VstInt32 kIndices[] = {kIntMin, -1, 0, 1, 15, 16, 29, 30, kIntMax};
// One past the 32-bit range on 64-bit hosts; it wraps to the minimum where pointers have 32 bits.
constexpr VstIntPtr kPastInt = static_cast<VstIntPtr>(static_cast<std::uint64_t>(kIntMax) + 1);
const VstIntPtr kValues[] = {std::numeric_limits<VstIntPtr>::min(), -1, 0, 1, 16, kIntMax, kPastInt,
                             std::numeric_limits<VstIntPtr>::max()};
const float kOpts[] = {0.0f, 44100.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity(), 1e30f};

std::string describe(VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt, bool withPtr) {
    return "opcode " + std::to_string(opcode) + " index " + std::to_string(index) + " value " + std::to_string(value) +
           " opt " + std::to_string(opt) + (withPtr ? " ptr buffer" : " ptr null");
}

// One request, checked against what its meaning allows.
void request(testhost::Instance& fx, VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt, bool withPtr) {
    const auto found = meanings().find(opcode);
    const Meaning meaning = found != meanings().end() ? found->second : Meaning{Ptr::none, 256};
    const std::string what = describe(opcode, index, value, opt, withPtr);
    if (opcode == vst::effEditOpen && withPtr) return;
    if (opcode == vst::effSetChunk) value = static_cast<VstIntPtr>(meaning.size);

    if (!withPtr) {
        const VstIntPtr answer = fx.dispatch(opcode, index, value, nullptr, opt);
        if (opcode >= kFirstUnknown) {
            ASSERT_EQ(answer, 0) << what;
        }
        return;
    }
    if (meaning.ptr == Ptr::events) {
        struct {
            VstInt32 numEvents = 0;
            VstIntPtr reserved = 0;
        } empty;
        fx.dispatch(opcode, index, value, &empty, opt);
        return;
    }
    std::size_t size = meaning.size;
    std::string input;
    if (meaning.ptr == Ptr::textIn) {
        input = "a text of the host's";
        size = input.size() + 1;
    }
    GuardedBuffer buffer(size);
    if (meaning.ptr == Ptr::textIn) std::memcpy(buffer.data(), input.c_str(), size);
    if (meaning.ptr == Ptr::rectOut) std::memset(buffer.data(), 0, size);
    const VstIntPtr answer = fx.dispatch(opcode, index, value, buffer.data(), opt);
    ASSERT_TRUE(buffer.guardsIntact()) << what << ": wrote past the " << size << " bytes it may";
    switch (meaning.ptr) {
        case Ptr::none:
            ASSERT_TRUE(buffer.untouched()) << what << ": wrote through a ptr it has no use for";
            if (opcode >= kFirstUnknown) {
                ASSERT_EQ(answer, 0) << what;
            }
            break;
        case Ptr::textOut:
            if (!buffer.untouched()) {
                ASSERT_TRUE(buffer.terminated()) << what << ": unterminated text";
            }
            break;
        case Ptr::textIn:
            ASSERT_EQ(std::string(buffer.data()), input) << what << ": wrote into the host's text";
            break;
        case Ptr::structIn:
            ASSERT_TRUE(buffer.untouched()) << what << ": wrote into a record it only reads";
            break;
        case Ptr::rectOut: {
            vst::ERect* rect = nullptr;
            std::memcpy(&rect, buffer.data(), sizeof rect);
            if (answer != 0) {
                ASSERT_NE(rect, nullptr) << what;
                ASSERT_EQ(rect->right - rect->left, 512) << what;
                ASSERT_EQ(rect->bottom - rect->top, 237) << what;
            }
            break;
        }
        case Ptr::structOut:
        case Ptr::events:
            break;
    }
}

TEST(DispatcherFuzz, EveryOpcodeWithHostileArguments) {
    Plugin p;
    Stereo in = harshSignal(256, 5);
    Stereo out(256);
    for (VstInt32 opcode = 0; opcode < 128; ++opcode) {
        if (skipped(opcode)) continue;
        for (const VstInt32 index : kIndices) {
            for (const VstIntPtr value : kValues) {
                for (const float opt : kOpts) {
                    for (const bool withPtr : {false, true}) {
                        ASSERT_NO_FATAL_FAILURE(request(*p, opcode, index, value, opt, withPtr));
                    }
                }
            }
            // Audio after every batch: whatever the requests left behind must not break it.
            p->processReplacing(in.ptrs(), out.ptrs(), 256);
        }
    }
    p->editClose();
    // Back to sane settings, the effect works.
    p->setSampleRate(44100.0f);
    p->setProgram(0);
    Stereo again = harshSignal(44100, 6);
    const int sizes[] = {512};
    EXPECT_EQ(firstNonFinite(renderReplacing(*p, again, sizes)), -1);
    EXPECT_EQ(p->text(vst::effGetEffectName), "Kravnik II");
}

TEST(DispatcherFuzz, CanDoWithNullEmptyAndHugeTexts) {
    Plugin p;
    EXPECT_EQ(p->canDo(nullptr), 0);
    EXPECT_EQ(p->canDo(""), -1);
    std::string huge(10 * 1024, 'x');
    EXPECT_EQ(p->canDo(huge.c_str()), -1);
    std::string hugeCapability = "receiveVstEvents" + std::string(10 * 1024, 's');
    EXPECT_EQ(p->canDo(hugeCapability.c_str()), -1);
    EXPECT_EQ(p->canDo("receiveVstEvents"), 1);
}

TEST(DispatcherFuzz, SetProgramNameWithTenKilobytes) {
    Plugin p;
    p->setProgram(6);
    const std::string neighbour = p->programName();
    p->setProgram(5);
    std::string huge;
    for (int i = 0; i < 10 * 1024; ++i) huge.push_back(static_cast<char>('A' + i % 26));
    p->setProgramName(huge.c_str());
    GuardedBuffer name(vst::kVstMaxProgNameLen);
    p->dispatch(vst::effGetProgramName, 0, 0, name.data());
    EXPECT_TRUE(name.guardsIntact());
    EXPECT_EQ(std::string(name.data()), huge.substr(0, vst::kVstMaxProgNameLen - 1));
    // The neighbours' names are intact.
    p->setProgram(4);
    EXPECT_EQ(p->programName(), "Simple low-pass");
    p->setProgram(6);
    EXPECT_EQ(p->programName(), neighbour);
}

TEST(DispatcherFuzz, EditorRequestsInCarelessOrder) {
    Plugin p;
    const auto* access = reinterpret_cast<const KravnikTestAccess*>(
        p->dispatch(vst::effVendorSpecific, KRAVNIK_TEST_ACCESS_MAGIC, KRAVNIK_TEST_ACCESS_VERSION));
    ASSERT_NE(access, nullptr);

    // Size before open, idle and close with no editor open.
    const auto rect = p->editGetRect();
    EXPECT_EQ(rect.answer, 1);
    ASSERT_NE(rect.rect, nullptr);
    EXPECT_EQ(rect.rect->right - rect.rect->left, 512);
    EXPECT_EQ(rect.rect->bottom - rect.rect->top, 237);
    EXPECT_EQ(p->dispatch(vst::effEditIdle), 0);
    p->editClose();
    EXPECT_EQ(access->isHeadless(p->effect()), 0);
    EXPECT_EQ(p->dispatch(vst::effEditGetRect, 0, 0, nullptr), 0);

    // Open twice without a close, then idle, close, close again.
    EXPECT_EQ(p->editOpen(nullptr), 1);
    EXPECT_EQ(p->editOpen(nullptr), 1);
    EXPECT_EQ(access->isHeadless(p->effect()), 1);
    p->editIdle();
    EXPECT_GT(access->drawCount(p->effect()), 0);
    p->editClose();
    p->editClose();
    EXPECT_EQ(access->isHeadless(p->effect()), 0);
    EXPECT_EQ(access->drawCount(p->effect()), -1);
    p->editIdle();
}

}  // namespace
}  // namespace torture
