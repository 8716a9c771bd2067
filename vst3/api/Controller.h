// The editing side: parameters with their texts, the host's handler for edits, MIDI controller
// mapping, and the units with their program list.
#pragma once

#include "Base.h"

namespace vst3 {

// Declared but not defined, because createView just passes a pointer; this header need not include
// View.h.
class IPlugView;

KRAVNIK_VST3_PACK_PUSH

struct ParameterInfo {
    enum : std::int32_t {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16,
    };
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // The number of steps between values, not of values: 0 means continuous, 1 a switch with two
    // positions, and n a list of n + 1 entries.
    std::int32_t stepCount;
    // Normalized, in the range 0 to 1, and not in the parameter's own unit.
    ParamValue defaultNormalizedValue;
    std::int32_t unitId;
    std::int32_t flags;
};

// Zero is a real unit here, the root, so "none" has to be -1 for parents and program lists.
// Testing an id for zero does not tell whether it is missing.
inline constexpr std::int32_t kRootUnitId = 0;
inline constexpr std::int32_t kNoParentUnitId = -1;
inline constexpr std::int32_t kNoProgramListId = -1;

struct UnitInfo {
    std::int32_t id;
    std::int32_t parentUnitId;
    String128 name;
    std::int32_t programListId;
};

struct ProgramListInfo {
    std::int32_t id;
    String128 name;
    std::int32_t programCount;
};

KRAVNIK_VST3_PACK_POP

class IComponentHandler : public FUnknown {
public:
    // The flags combine by bitwise or: 4 for values and 16 for titles make 20 when both changed.
    enum RestartFlags : std::int32_t { kParamValuesChanged = 1 << 2, kParamTitlesChanged = 1 << 4 };
    // An edit is a gesture: beginEdit, then performEdit for the values passed through, then
    // endEdit with the same id. The host uses the brackets to group automation, so an unmatched
    // begin leaves the gesture open.
    virtual tresult KRAVNIK_VST3_API beginEdit(ParamID id) = 0;
    virtual tresult KRAVNIK_VST3_API performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult KRAVNIK_VST3_API endEdit(ParamID id) = 0;
    virtual tresult KRAVNIK_VST3_API restartComponent(std::int32_t flags) = 0;
    static constexpr Uid iid = Uid::of(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

protected:
    ~IComponentHandler() = default;
};

class IEditController : public IPluginBase {
public:
    // Takes the state written by the component's getState, so that the controller can bring its
    // parameters in line with the processor. setState and getState below deal with the
    // controller's own data instead.
    virtual tresult KRAVNIK_VST3_API setComponentState(IBStream* state) = 0;
    virtual tresult KRAVNIK_VST3_API setState(IBStream* state) = 0;
    virtual tresult KRAVNIK_VST3_API getState(IBStream* state) = 0;
    virtual std::int32_t KRAVNIK_VST3_API getParameterCount() = 0;
    virtual tresult KRAVNIK_VST3_API getParameterInfo(std::int32_t paramIndex, ParameterInfo& info) = 0;
    // As a parameter, String128 decays to a pointer: sizeof gives the pointer's size, not 256. The
    // caller provides 128 units, and the text including its terminating zero must fit in them.
    virtual tresult KRAVNIK_VST3_API getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                           String128 string) = 0;
    virtual tresult KRAVNIK_VST3_API getParamValueByString(ParamID id, char16* string,
                                                           ParamValue& valueNormalized) = 0;
    // This conversion and its inverse return the number itself, leaving no room for a result code;
    // an unknown id cannot be reported separately.
    virtual ParamValue KRAVNIK_VST3_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue KRAVNIK_VST3_API plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue KRAVNIK_VST3_API getParamNormalized(ParamID id) = 0;
    virtual tresult KRAVNIK_VST3_API setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult KRAVNIK_VST3_API setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* KRAVNIK_VST3_API createView(FIDString name) = 0;
    static constexpr Uid iid = Uid::of(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

protected:
    ~IEditController() = default;
};

class IMidiMapping : public FUnknown {
public:
    // The id is meaningful only when the answer is kResultTrue. The controller number is wider
    // than a MIDI data byte because VST 3 continues after 127, with channel pressure at 128 and
    // pitch bend at 129.
    virtual tresult KRAVNIK_VST3_API getMidiControllerAssignment(std::int32_t busIndex, std::int16_t channel,
                                                                 std::int16_t midiControllerNumber, ParamID& id) = 0;
    static constexpr Uid iid = Uid::of(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);

protected:
    ~IMidiMapping() = default;
};

class IUnitInfo : public FUnknown {
public:
    virtual std::int32_t KRAVNIK_VST3_API getUnitCount() = 0;
    virtual tresult KRAVNIK_VST3_API getUnitInfo(std::int32_t unitIndex, UnitInfo& info) = 0;
    virtual std::int32_t KRAVNIK_VST3_API getProgramListCount() = 0;
    virtual tresult KRAVNIK_VST3_API getProgramListInfo(std::int32_t listIndex, ProgramListInfo& info) = 0;
    // Programs are addressed by the list's id, as reported in ProgramListInfo, whereas
    // getProgramListInfo above takes a position from 0 to getProgramListCount() - 1. The two
    // numbers need not agree.
    virtual tresult KRAVNIK_VST3_API getProgramName(std::int32_t listId, std::int32_t programIndex,
                                                    String128 name) = 0;
    virtual tresult KRAVNIK_VST3_API getProgramInfo(std::int32_t listId, std::int32_t programIndex,
                                                    const char* attributeId, String128 attributeValue) = 0;
    virtual tresult KRAVNIK_VST3_API hasProgramPitchNames(std::int32_t listId, std::int32_t programIndex) = 0;
    virtual tresult KRAVNIK_VST3_API getProgramPitchName(std::int32_t listId, std::int32_t programIndex,
                                                         std::int16_t midiPitch, String128 name) = 0;
    virtual std::int32_t KRAVNIK_VST3_API getSelectedUnit() = 0;
    virtual tresult KRAVNIK_VST3_API selectUnit(std::int32_t unitId) = 0;
    virtual tresult KRAVNIK_VST3_API getUnitByBus(std::int32_t type, std::int32_t dir, std::int32_t busIndex,
                                                  std::int32_t channel, std::int32_t& unitId) = 0;
    virtual tresult KRAVNIK_VST3_API setUnitProgramData(std::int32_t listOrUnitId, std::int32_t programIndex,
                                                        IBStream* data) = 0;
    static constexpr Uid iid = Uid::of(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);

protected:
    ~IUnitInfo() = default;
};

// The id takes 4 bytes and the three texts 3 * 256 = 768, so stepCount lies at 772 and the double
// at 776, already a multiple of 8. No padding arises.
static_assert(offsetof(ParameterInfo, stepCount) == 772 && offsetof(ParameterInfo, defaultNormalizedValue) == 776);
static_assert(sizeof(ParameterInfo) == 792);
// 4 + 4 + 256 + 4 = 268 and 4 + 256 + 4 = 264. The widest member is 4 bytes, so no padding is
// added.
static_assert(sizeof(UnitInfo) == 268 && sizeof(ProgramListInfo) == 264);

}  // namespace vst3
