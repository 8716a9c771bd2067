/*
 * Takes a plug-in instance through its life: create gathers its interfaces into one Plugin, start
 * readies it for audio, process wraps raw channel pointers in the structures the interface wants,
 * and the destructor takes it all down. process does not check that start came first; that is up
 * to the caller. The interface pointers are released only in the destructor, so a create that
 * gives up partway cleans up through it too.
 */
#include "Plugin.h"

namespace vst3host {

std::unique_ptr<Plugin> Plugin::create(const Bundle& bundle, std::string& error) {
    std::unique_ptr<Plugin> plugin(new Plugin);
    vst3::PClassInfo info{};
    if (bundle.factory()->getClassInfo(0, &info) != vst3::kResultOk) {
        error = "the factory describes no class";
        return nullptr;
    }
    void* object = nullptr;
    if (bundle.factory()->createInstance(reinterpret_cast<const char*>(info.cid), vst3::IComponent::iid.id(),
                                         &object) != vst3::kResultOk ||
        object == nullptr) {
        error = "the factory makes no component of its class";
        return nullptr;
    }
    plugin->component_ = static_cast<vst3::IComponent*>(object);
    // The plug-in may keep this pointer, so the application object is a member of the Plugin,
    // which can be neither copied nor moved and so keeps its address.
    if (plugin->component_->initialize(&plugin->application_) != vst3::kResultOk) {
        error = "the component refuses to initialise";
        return nullptr;
    }
    plugin->processor_ = vst3::queryAs<vst3::IAudioProcessor>(plugin->component_);
    plugin->controller_ = vst3::queryAs<vst3::IEditController>(plugin->component_);
    // A component that is its own controller was initialised above; only a controller of a
    // separate class has to be made and initialised by itself.
    if (plugin->controller_ == nullptr) {
        char cid[16] = {};
        if (plugin->component_->getControllerClassId(cid) == vst3::kResultOk &&
            bundle.factory()->createInstance(cid, vst3::IEditController::iid.id(), &object) == vst3::kResultOk) {
            plugin->controller_ = static_cast<vst3::IEditController*>(object);
            plugin->separateController_ = true;
            plugin->controller_->initialize(&plugin->application_);
        }
    }
    // Also catches a controller class that could not be named or made above, since controller_ is
    // then still null.
    if (plugin->processor_ == nullptr || plugin->controller_ == nullptr) {
        error = "the class has no audio processor or no edit controller";
        return nullptr;
    }
    plugin->controller_->setComponentHandler(&plugin->handler_);
    plugin->midiMapping_ = vst3::queryAs<vst3::IMidiMapping>(plugin->controller_);
    plugin->unitInfo_ = vst3::queryAs<vst3::IUnitInfo>(plugin->controller_);
    return plugin;
}

Plugin::~Plugin() {
    if (started_) stop();
    // These are further interfaces of the component or the controller, so they are given back
    // while both still exist.
    for (vst3::FUnknown* unknown : {static_cast<vst3::FUnknown*>(unitInfo_), static_cast<vst3::FUnknown*>(midiMapping_),
                                    static_cast<vst3::FUnknown*>(processor_)}) {
        if (unknown != nullptr) unknown->release();
    }
    if (controller_ != nullptr) {
        // handler_ dies with this Plugin, so the controller has to let go of it first.
        controller_->setComponentHandler(nullptr);
        // A controller that is the component itself is terminated below; doing it here as well
        // would terminate one object twice.
        if (separateController_) controller_->terminate();
        controller_->release();
    }
    if (component_ != nullptr) {
        component_->terminate();
        component_->release();
    }
}

bool Plugin::start(double sampleRate, std::int32_t maxBlock) {
    sampleRate_ = sampleRate;
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, maxBlock, sampleRate};
    // The set-up has to precede setActive, because the interface takes a new one only while the
    // component is inactive.
    if (processor_->setupProcessing(setup) != vst3::kResultOk) return false;
    // Bus 0 in each direction matches the single input and output bus that process passes.
    component_->activateBus(vst3::kAudio, vst3::kInput, 0, 1);
    component_->activateBus(vst3::kAudio, vst3::kOutput, 0, 1);
    if (component_->setActive(1) != vst3::kResultOk) return false;
    // Hosts go on when a plug-in answers that it has nothing to do here.
    const vst3::tresult processing = processor_->setProcessing(1);
    started_ = processing == vst3::kResultOk || processing == vst3::kNotImplemented;
    return started_;
}

void Plugin::stop() {
    // The reverse of start: processing ends before the component is deactivated.
    processor_->setProcessing(0);
    component_->setActive(0);
    started_ = false;
}

vst3::tresult Plugin::process(float** inputs, float** outputs, std::int32_t frames, vst3::IParameterChanges* changes,
                              vst3::ProcessContext* context) {
    // The bus structures live on the stack, so they hold only for this call. inputs and outputs
    // must each point to two channels of at least `frames` samples, and `frames` must not exceed
    // the maxBlock given to start.
    vst3::AudioBusBuffers in{};
    in.numChannels = 2;
    in.channelBuffers32 = inputs;
    vst3::AudioBusBuffers out{};
    out.numChannels = 2;
    out.channelBuffers32 = outputs;
    // Zeroed first, so whatever is not set below reaches the plug-in as zero or null.
    vst3::ProcessData data{};
    data.processMode = vst3::kRealtime;
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    data.inputParameterChanges = changes;
    data.processContext = context;
    return processor_->process(data);
}

// The position is taken as given, so the caller moves it on between blocks: after 512 frames at
// 48000 Hz and tempo 120 the next block starts 512 / 48000 * 120 / 60, about 0.0213 quarters,
// later.
vst3::ProcessContext playingContext(double sampleRate, double tempo, double quarters) {
    vst3::ProcessContext context{};
    context.state = vst3::ProcessContext::kPlaying | vst3::ProcessContext::kTempoValid |
                    vst3::ProcessContext::kProjectTimeMusicValid;
    context.sampleRate = sampleRate;
    context.tempo = tempo;
    context.projectTimeMusic = quarters;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    return context;
}

}  // namespace vst3host
