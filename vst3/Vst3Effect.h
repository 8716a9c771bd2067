// The VST 3 instance: one object that is both the component (buses, processing, state) and the
// edit controller (parameters, texts, MIDI mapping, program list, editor), over one
// FormatEffect. Hosts that ask the component for its controller find it here; the component
// names no separate controller class.
//
// Threads, as the interface assigns them:
// - The host's audio thread calls process (and setProcessing). It alone drives the effect's
//   audio and applies the block's parameter points.
// - The main (UI) thread calls everything else: set-up, activation, state, the controller's
//   requests, views. setupProcessing and setActive never overlap process.
// - What crosses: the values the controller shows (`shown`, one atomic word per parameter ID,
//   written by the host's setParamNormalized, by state loads and by process), the bypass
//   switch (audio thread only), and a flag telling the UI side that the effect moved its own
//   values (a program change inside process). The effect's own values are atomic words too.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "ComObject.h"
#include "FormatEffect.h"
#include "ParameterList.h"
#include "api/Component.h"
#include "api/Controller.h"

namespace vst3plugin {

class Vst3Effect final : public vst3::IComponent,
                         public vst3::IAudioProcessor,
                         public vst3::IProcessContextRequirements,
                         public vst3::IEditController,
                         public vst3::IMidiMapping,
                         public vst3::IUnitInfo {
public:
    // Null when memory runs out. The caller holds the one reference.
    static Vst3Effect* create();

    // FUnknown
    vst3::tresult KRAVNIK_VST3_API queryInterface(const char* iid, void** object) override;
    std::uint32_t KRAVNIK_VST3_API addRef() override;
    std::uint32_t KRAVNIK_VST3_API release() override;

    // IPluginBase
    vst3::tresult KRAVNIK_VST3_API initialize(vst3::FUnknown* context) override;
    vst3::tresult KRAVNIK_VST3_API terminate() override;

    // IComponent
    vst3::tresult KRAVNIK_VST3_API getControllerClassId(char* classId) override;
    vst3::tresult KRAVNIK_VST3_API setIoMode(std::int32_t mode) override;
    std::int32_t KRAVNIK_VST3_API getBusCount(std::int32_t type, std::int32_t dir) override;
    vst3::tresult KRAVNIK_VST3_API getBusInfo(std::int32_t type, std::int32_t dir, std::int32_t index,
                                              vst3::BusInfo& bus) override;
    vst3::tresult KRAVNIK_VST3_API getRoutingInfo(vst3::RoutingInfo& inInfo, vst3::RoutingInfo& outInfo) override;
    vst3::tresult KRAVNIK_VST3_API activateBus(std::int32_t type, std::int32_t dir, std::int32_t index,
                                               vst3::TBool state) override;
    vst3::tresult KRAVNIK_VST3_API setActive(vst3::TBool state) override;
    // The component's state and the controller's are one record (StateRecord.h), read and
    // written by the same two functions: hosts that keep only one of the two restore the whole.
    vst3::tresult KRAVNIK_VST3_API setState(vst3::IBStream* state) override;
    vst3::tresult KRAVNIK_VST3_API getState(vst3::IBStream* state) override;

    // IAudioProcessor
    vst3::tresult KRAVNIK_VST3_API setBusArrangements(vst3::SpeakerArrangement* inputs, std::int32_t numIns,
                                                      vst3::SpeakerArrangement* outputs, std::int32_t numOuts) override;
    vst3::tresult KRAVNIK_VST3_API getBusArrangement(std::int32_t dir, std::int32_t index,
                                                     vst3::SpeakerArrangement& arrangement) override;
    vst3::tresult KRAVNIK_VST3_API canProcessSampleSize(std::int32_t symbolicSampleSize) override;
    std::uint32_t KRAVNIK_VST3_API getLatencySamples() override { return 0; }
    vst3::tresult KRAVNIK_VST3_API setupProcessing(vst3::ProcessSetup& setup) override;
    vst3::tresult KRAVNIK_VST3_API setProcessing(vst3::TBool state) override;
    vst3::tresult KRAVNIK_VST3_API process(vst3::ProcessData& data) override;
    std::uint32_t KRAVNIK_VST3_API getTailSamples() override { return 0; }

    // IProcessContextRequirements
    std::uint32_t KRAVNIK_VST3_API getProcessContextRequirements() override;

    // IEditController
    vst3::tresult KRAVNIK_VST3_API setComponentState(vst3::IBStream* state) override;
    std::int32_t KRAVNIK_VST3_API getParameterCount() override { return kNumParameterIds; }
    vst3::tresult KRAVNIK_VST3_API getParameterInfo(std::int32_t paramIndex, vst3::ParameterInfo& info) override;
    vst3::tresult KRAVNIK_VST3_API getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                                         vst3::String128 string) override;
    vst3::tresult KRAVNIK_VST3_API getParamValueByString(vst3::ParamID id, vst3::char16* string,
                                                         vst3::ParamValue& valueNormalized) override;
    vst3::ParamValue KRAVNIK_VST3_API normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
    vst3::ParamValue KRAVNIK_VST3_API plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
    vst3::ParamValue KRAVNIK_VST3_API getParamNormalized(vst3::ParamID id) override;
    vst3::tresult KRAVNIK_VST3_API setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult KRAVNIK_VST3_API setComponentHandler(vst3::IComponentHandler* handler) override;
    vst3::IPlugView* KRAVNIK_VST3_API createView(vst3::FIDString name) override;

    // IMidiMapping: control changes 68 to 97 of any channel move parameters 0 to 29.
    vst3::tresult KRAVNIK_VST3_API getMidiControllerAssignment(std::int32_t busIndex, std::int16_t channel,
                                                               std::int16_t midiControllerNumber,
                                                               vst3::ParamID& id) override;

    // IUnitInfo: the root unit with the 16 programs as its program list.
    std::int32_t KRAVNIK_VST3_API getUnitCount() override { return 1; }
    vst3::tresult KRAVNIK_VST3_API getUnitInfo(std::int32_t unitIndex, vst3::UnitInfo& info) override;
    std::int32_t KRAVNIK_VST3_API getProgramListCount() override { return 1; }
    vst3::tresult KRAVNIK_VST3_API getProgramListInfo(std::int32_t listIndex, vst3::ProgramListInfo& info) override;
    vst3::tresult KRAVNIK_VST3_API getProgramName(std::int32_t listId, std::int32_t programIndex,
                                                  vst3::String128 name) override;
    vst3::tresult KRAVNIK_VST3_API getProgramInfo(std::int32_t listId, std::int32_t programIndex,
                                                  const char* attributeId, vst3::String128 attributeValue) override;
    vst3::tresult KRAVNIK_VST3_API hasProgramPitchNames(std::int32_t listId, std::int32_t programIndex) override;
    vst3::tresult KRAVNIK_VST3_API getProgramPitchName(std::int32_t listId, std::int32_t programIndex,
                                                       std::int16_t midiPitch, vst3::String128 name) override;
    std::int32_t KRAVNIK_VST3_API getSelectedUnit() override { return vst3::kRootUnitId; }
    vst3::tresult KRAVNIK_VST3_API selectUnit(std::int32_t unitId) override;
    vst3::tresult KRAVNIK_VST3_API getUnitByBus(std::int32_t type, std::int32_t dir, std::int32_t busIndex,
                                                std::int32_t channel, std::int32_t& unitId) override;
    vst3::tresult KRAVNIK_VST3_API setUnitProgramData(std::int32_t listOrUnitId, std::int32_t programIndex,
                                                      vst3::IBStream* data) override;

    // For the editor's view (UI thread): the value shown for parameter `id`, a change made on
    // the panel (shown, and sent to the host as an edit), and the panel's gestures.
    float shownValue(vst3::ParamID id) const { return shown[id].load(std::memory_order_relaxed); }
    void editFromPanel(vst3::ParamID id, float value);
    void gestureFromPanel(vst3::ParamID id, bool begin);
    // Tells the host when process moved the effect's own values; the view's timer calls it.
    void reportMovedValues();
    FormatEffect& effect() { return *dsp; }

private:
    explicit Vst3Effect(std::unique_ptr<FormatEffect> effect);
    ~Vst3Effect();

    vst3::tresult readState(vst3::IBStream* state);
    void showEffectValues();
    void applyPoint(vst3::ParamID id, double value);
    void render(const vst3::ProcessData& data, std::int32_t offset, std::int32_t frames);

    ReferenceCount references;
    std::unique_ptr<FormatEffect> dsp;
    vst3::IComponentHandler* handler = nullptr;  // UI thread
    // Set up on the UI thread before processing, read by process.
    std::atomic<double> sampleRate{44100.0};
    std::atomic<bool> prepared{false};  // setupProcessing has accepted a set-up
    bool bypassed = false;              // audio thread
    std::atomic<bool> valuesMoved{false};
    std::atomic<float> shown[kNumParameterIds] = {};
};

}  // namespace vst3plugin
