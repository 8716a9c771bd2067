// The controller side of the instance: parameters and their texts, the host's handler, the
// MIDI mapping, the program list and the editor's view. UI thread, as the interface assigns
// it; the values it shows cross to process as atomic words (Vst3Effect.h).
#include <cstring>

#include "Text16.h"
#include "Vst3Effect.h"
#include "Vst3View.h"

namespace vst3plugin {

namespace {

// Relaxed order makes each access atomic by itself but orders nothing around it, so reading one
// new value is no proof that another has arrived.
constexpr auto relaxed = std::memory_order_relaxed;
constexpr std::int16_t kFirstController = 68;
constexpr std::int32_t kNumMidiChannels = 16;
constexpr std::size_t kTextBytes = 128;

// The methods below index shown directly by ID, so an ID from outside has to pass this test first;
// 0 to 31 do.
bool knownId(vst3::ParamID id) { return id < static_cast<vst3::ParamID>(kNumParameterIds); }
bool effectParameter(vst3::ParamID id) { return id < static_cast<vst3::ParamID>(kNumParams); }

}  // namespace

vst3::tresult Vst3Effect::setComponentState(vst3::IBStream* state) { return readState(state); }

vst3::tresult Vst3Effect::getParameterInfo(std::int32_t paramIndex, vst3::ParameterInfo& info) {
    if (paramIndex < 0 || paramIndex >= kNumParameterIds) return vst3::kInvalidArgument;
    // Indices and IDs are the same numbers here. The range test has to come before the cast, which
    // would turn a negative index into a large ID.
    return describeParameter(static_cast<vst3::ParamID>(paramIndex), info) ? vst3::kResultOk : vst3::kInvalidArgument;
}

vst3::tresult Vst3Effect::getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                                vst3::String128 string) {
    if (!knownId(id) || string == nullptr) return vst3::kInvalidArgument;
    // The result of programName() is not looked at below, so the buffer starts as an empty,
    // terminated text.
    char text[kTextBytes] = {};
    if (effectParameter(id)) {
        FormatEffect::parameterText(static_cast<std::int32_t>(id), effectValue(valueNormalized), text, sizeof text);
    } else if (id == kProgramId) {
        dsp->programName(programOf(valueNormalized), text, sizeof text);
    } else {
        std::strcpy(text, bypassOn(valueNormalized) ? "On" : "Off");
    }
    toText16(text, string, 128);
    return vst3::kResultOk;
}

// The reverse of getParamStringByValue(). valueNormalized is written only when the text is
// understood, so a refused text leaves the host's value as it was.
vst3::tresult Vst3Effect::getParamValueByString(vst3::ParamID id, vst3::char16* string,
                                                vst3::ParamValue& valueNormalized) {
    char text[kTextBytes];
    if (!knownId(id) || !fromText16(string, text, sizeof text)) return vst3::kResultFalse;
    if (effectParameter(id)) {
        // Parsed into a local first, because the parser works in float and a failed parse must not
        // touch the caller's value.
        float value = 0.0f;
        if (!FormatEffect::parseParameterText(static_cast<std::int32_t>(id), text, value)) return vst3::kResultFalse;
        valueNormalized = value;
        return vst3::kResultOk;
    }
    if (id == kBypassId) {
        if (std::strcmp(text, "On") != 0 && std::strcmp(text, "Off") != 0) return vst3::kResultFalse;
        // The test above leaves only "On" and "Off", which already differ in their second
        // character.
        valueNormalized = text[1] == 'n' ? 1.0 : 0.0;
        return vst3::kResultOk;
    }
    // Names must match exactly, case included. Where two programs share a name, the lower number
    // wins.
    for (std::int32_t p = 0; p < kNumPrograms; ++p) {
        char name[kProgramNameSize];
        if (dsp->programName(p, name, sizeof name) && std::strcmp(name, text) == 0) {
            valueNormalized = normalizedProgram(p);
            return vst3::kResultOk;
        }
    }
    return vst3::kResultFalse;
}

// The effect's values are their own plain values; the selector's are program numbers, the
// bypass's 0 and 1.
vst3::ParamValue Vst3Effect::normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) {
    if (id == kProgramId) return programOf(valueNormalized);
    if (id == kBypassId) return bypassOn(valueNormalized) ? 1.0 : 0.0;
    return valueNormalized;
}

vst3::ParamValue Vst3Effect::plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) {
    // The fraction is cut off before normalizedProgram() clamps: 7.9 means program 7, and 20 ends
    // up as program 15, which is 1.0.
    if (id == kProgramId) return normalizedProgram(static_cast<std::int32_t>(plainValue));
    if (id == kBypassId) return plainValue >= 0.5 ? 1.0 : 0.0;
    return plainValue;
}

vst3::ParamValue Vst3Effect::getParamNormalized(vst3::ParamID id) {
    // The stored selector value may lie anywhere within a program's share of the range, so it is
    // snapped to that program's own value: 0.5 picks program 8 and is reported as 8/15, about
    // 0.533.
    if (id == kProgramId) return normalizedProgram(programOf(shown[id].load(relaxed)));
    return knownId(id) ? shown[id].load(relaxed) : 0.0;
}

// The host tells what it shows; the effect takes values from the points of process.
vst3::tresult Vst3Effect::setParamNormalized(vst3::ParamID id, vst3::ParamValue value) {
    if (!knownId(id)) return vst3::kInvalidArgument;
    // effectValue() limits the selector and the bypass as well, so a NaN or out-of-range value
    // from the host is not shown back to it.
    shown[id].store(effectValue(value), relaxed);
    return vst3::kResultOk;
}

vst3::tresult Vst3Effect::setComponentHandler(vst3::IComponentHandler* newHandler) {
    // The new reference is taken before the old one is dropped. If the host passes the same
    // handler again and ours is the last reference, the reverse order would destroy it before it
    // is stored. Passing null just gives up the handler held so far.
    if (newHandler != nullptr) newHandler->addRef();
    if (handler != nullptr) handler->release();
    handler = newHandler;
    return vst3::kResultOk;
}

vst3::IPlugView* Vst3Effect::createView(vst3::FIDString name) {
    if (name == nullptr || std::strcmp(name, "editor") != 0) return nullptr;
    return Vst3View::create(*this);
}

// Carries a change made on the panel to the host. The value is stored and sent as given, without
// the limiting of setParamNormalized(), so callers pass it already normalised.
void Vst3Effect::editFromPanel(vst3::ParamID id, float value) {
    if (!knownId(id)) return;
    // Stored before the host is told, so that a host asking for the value from within
    // performEdit() gets the new one.
    shown[id].store(value, relaxed);
    if (handler != nullptr) handler->performEdit(id, value);
}

// Hosts treat the edits between beginEdit and endEdit as one gesture, so editFromPanel() calls
// belong between a begin and an end for the same ID.
void Vst3Effect::gestureFromPanel(vst3::ParamID id, bool begin) {
    if (!knownId(id) || handler == nullptr) return;
    if (begin) {
        handler->beginEdit(id);
    } else {
        handler->endEdit(id);
    }
}

void Vst3Effect::reportMovedValues() {
    // The exchange reads and clears the mark in one step, so a move marked just afterwards is kept
    // for the next call; a separate load and store could wipe it out unreported.
    if (valuesMoved.exchange(false, relaxed) && handler != nullptr) {
        handler->restartComponent(vst3::IComponentHandler::kParamValuesChanged);
    }
}

vst3::tresult Vst3Effect::getMidiControllerAssignment(std::int32_t busIndex, std::int16_t channel,
                                                      std::int16_t midiControllerNumber, vst3::ParamID& id) {
    if (busIndex != 0 || channel < 0 || channel >= kNumMidiChannels) return vst3::kResultFalse;
    // Controllers map to consecutive IDs on every channel alike: 68 gives ID 0 and 75 gives ID 7.
    // The difference is signed, so 67 gives -1 and is left for isParameterIndex() to refuse.
    const std::int32_t index = midiControllerNumber - kFirstController;
    if (!isParameterIndex(index)) return vst3::kResultFalse;
    id = static_cast<vst3::ParamID>(index);
    return vst3::kResultTrue;
}

vst3::tresult Vst3Effect::getUnitInfo(std::int32_t unitIndex, vst3::UnitInfo& info) {
    if (unitIndex != 0) return vst3::kInvalidArgument;
    info = vst3::UnitInfo{};
    info.id = vst3::kRootUnitId;
    info.parentUnitId = vst3::kNoParentUnitId;
    // Ties the unit to its program list: getProgramListInfo() describes the list under this same
    // ID, and getProgramName() refuses other list IDs.
    info.programListId = kProgramListId;
    toText16("Root", info.name, 128);
    return vst3::kResultOk;
}

vst3::tresult Vst3Effect::getProgramListInfo(std::int32_t listIndex, vst3::ProgramListInfo& info) {
    if (listIndex != 0) return vst3::kInvalidArgument;
    info = vst3::ProgramListInfo{};
    info.id = kProgramListId;
    info.programCount = kNumPrograms;
    toText16("Programs", info.name, 128);
    return vst3::kResultOk;
}

// The programs' names as they stand: the five factory names and whatever a loaded state named
// the other slots (and those), as a VST 2 host renames them.
vst3::tresult Vst3Effect::getProgramName(std::int32_t listId, std::int32_t programIndex, vst3::String128 name) {
    char text[kProgramNameSize];
    // The tests run left to right, so programName() is asked only for the right list and a usable
    // destination; judging programIndex is left to it.
    if (listId != kProgramListId || name == nullptr || !dsp->programName(programIndex, text, sizeof text)) {
        return vst3::kInvalidArgument;
    }
    toText16(text, name, 128);
    return vst3::kResultOk;
}

// Programs offer no attributes beyond their names, so the answer is the same for any list, index
// or attribute, and the output text stays untouched.
vst3::tresult Vst3Effect::getProgramInfo(std::int32_t, std::int32_t, const char*, vst3::String128) {
    return vst3::kResultFalse;
}

vst3::tresult Vst3Effect::hasProgramPitchNames(std::int32_t, std::int32_t) { return vst3::kResultFalse; }

vst3::tresult Vst3Effect::getProgramPitchName(std::int32_t, std::int32_t, std::int16_t, vst3::String128) {
    return vst3::kResultFalse;
}

// The root is the only unit, so selecting it succeeds with nothing to change.
vst3::tresult Vst3Effect::selectUnit(std::int32_t unitId) {
    return unitId == vst3::kRootUnitId ? vst3::kResultOk : vst3::kInvalidArgument;
}

vst3::tresult Vst3Effect::getUnitByBus(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t& unitId) {
    // With a single unit, every bus and channel belongs to the root, so the arguments need no
    // checking.
    unitId = vst3::kRootUnitId;
    return vst3::kResultOk;
}

vst3::tresult Vst3Effect::setUnitProgramData(std::int32_t, std::int32_t, vst3::IBStream*) {
    return vst3::kNotImplemented;
}

}  // namespace vst3plugin
