// One instance of the bundle's effect class, driven as a host drives it: created through the
// factory, initialised with the host's application object, its interfaces asked for, set up
// for processing and activated, given audio with parameter changes and a transport, and torn
// down in the reverse order. The Bundle must outlive the Plugin.
#pragma once

#include <memory>
#include <string>

#include "Bundle.h"
#include "HostContext.h"
#include "api/Component.h"
#include "api/Controller.h"

namespace vst3host {

class Plugin {
public:
    // Creates and initialises the first class of the factory. The controller is the component
    // itself when it answers for IEditController, else the class the component names.
    static std::unique_ptr<Plugin> create(const Bundle& bundle, std::string& error);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    vst3::IComponent* component() const { return component_; }
    vst3::IAudioProcessor* processor() const { return processor_; }
    vst3::IEditController* controller() const { return controller_; }
    // Either may be null when the plug-in lacks it.
    vst3::IMidiMapping* midiMapping() const { return midiMapping_; }
    vst3::IUnitInfo* unitInfo() const { return unitInfo_; }
    ComponentHandler& handler() { return handler_; }

    // setupProcessing, the buses' activation, setActive and setProcessing: what hosts do
    // before the first audio. False when the plug-in refuses any step.
    bool start(double sampleRate, std::int32_t maxBlock);
    // setProcessing(false) and setActive(false).
    void stop();

    // One process call over two input and two output channels; `changes` and `context` may
    // be null. Allocates nothing.
    vst3::tresult process(float** inputs, float** outputs, std::int32_t frames,
                          vst3::IParameterChanges* changes = nullptr, vst3::ProcessContext* context = nullptr);

private:
    Plugin() = default;

    HostApplication application_;
    ComponentHandler handler_;
    vst3::IComponent* component_ = nullptr;
    vst3::IAudioProcessor* processor_ = nullptr;
    vst3::IEditController* controller_ = nullptr;
    vst3::IMidiMapping* midiMapping_ = nullptr;
    vst3::IUnitInfo* unitInfo_ = nullptr;
    bool separateController_ = false;
    bool started_ = false;
    double sampleRate_ = 44100.0;
};

// A transport as a playing host gives it: tempo and position valid, the position at `quarters`.
vst3::ProcessContext playingContext(double sampleRate, double tempo, double quarters);

}  // namespace vst3host
