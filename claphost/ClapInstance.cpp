/*
 * Drives one plug-in through its CLAP function table. create makes and initialises it, and from
 * then on active_ and processing_ record how far it is up, so that repeated lifecycle calls do
 * nothing and the destructor undoes only what was done. Calls that belong to the audio thread run
 * on the caller's thread inside a Host::AudioThreadScope. The parameter, state and timer helpers
 * look their extension up on every call and fall back to a plain result when the plug-in lacks it.
 */
#include "ClapInstance.h"

#include "ClapStreams.h"

namespace claphost {

std::unique_ptr<Instance> Instance::create(const Module& module, Host& host, const char* id, std::string& error) {
    const clap_plugin_factory_t& factory = module.factory();
    const clap_plugin_t* plugin = factory.create_plugin(&factory, host.clapHost(), id);
    if (plugin == nullptr) {
        error = module.path() + " creates no plug-in " + (id != nullptr ? id : "(null)");
        return nullptr;
    }
    if (!plugin->init(plugin)) {
        // CLAP wants destroy even after a refused init, and no Instance exists yet whose
        // destructor would call it.
        plugin->destroy(plugin);
        error = module.path() + ": the plug-in refused init";
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<Instance>(new Instance(plugin, host));
}

std::unique_ptr<Instance> Instance::create(const Module& module, Host& host, std::string& error) {
    const clap_plugin_factory_t& factory = module.factory();
    // Descriptor 0 is asked for only when the count is above zero; an empty factory and a null
    // descriptor end in the same error.
    const clap_plugin_descriptor_t* descriptor =
        factory.get_plugin_count(&factory) > 0 ? factory.get_plugin_descriptor(&factory, 0) : nullptr;
    if (descriptor == nullptr) {
        error = module.path() + " lists no plug-in";
        return nullptr;
    }
    return create(module, host, descriptor->id, error);
}

Instance::Instance(const clap_plugin_t* plugin, Host& host) : plugin_(plugin), host_(host) {}

Instance::~Instance() {
    // The order is fixed: stop, deactivate, destroy. The first two return at once if their stage
    // is not up.
    stopProcessing();
    deactivate();
    plugin_->destroy(plugin_);
}

bool Instance::activate(double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames) {
    // An active plug-in keeps its old sample rate and frame limits and the new ones are ignored;
    // deactivate first to change them.
    if (active_) return true;
    active_ = plugin_->activate(plugin_, sampleRate, minFrames, maxFrames);
    return active_;
}

void Instance::deactivate() {
    if (!active_) return;
    plugin_->deactivate(plugin_);
    active_ = false;
}

bool Instance::startProcessing() {
    // active_ is not checked here, so the caller must have activated the plug-in first.
    if (processing_) return true;
    Host::AudioThreadScope audio(host_);
    processing_ = plugin_->start_processing(plugin_);
    return processing_;
}

void Instance::stopProcessing() {
    if (!processing_) return;
    Host::AudioThreadScope audio(host_);
    plugin_->stop_processing(plugin_);
    processing_ = false;
}

clap_process_status Instance::process(float** inputs, float** outputs, std::uint32_t frames,
                                      const clap_event_transport_t* transport, const InputEvents* in,
                                      OutputEvents* out) {
    // Two channels of 32-bit samples; the null is the 64-bit pointer, and the zeros are latency
    // and constant mask.
    inputBuffer_ = {inputs, nullptr, 2, 0, 0};
    outputBuffer_ = {outputs, nullptr, 2, 0, 0};
    // Every field of the record is rewritten here, so edits made through processRecord() reach the
    // plug-in only by way of processRaw.
    record_.steady_time = steadyTime_;
    record_.frames_count = frames;
    record_.transport = transport;
    record_.audio_inputs = &inputBuffer_;
    record_.audio_outputs = &outputBuffer_;
    record_.audio_inputs_count = 1;
    record_.audio_outputs_count = 1;
    record_.in_events = (in != nullptr ? *in : inEvents_).list();
    record_.out_events = (out != nullptr ? *out : outEvents_).list();
    // The clock moves on whatever the plug-in returns: calls of 512 and 256 frames carry times 0
    // and 512, and the next one carries 768. processRaw leaves it alone.
    steadyTime_ += frames;
    return processRaw(&record_);
}

clap_process_status Instance::processRaw(const clap_process_t* record) {
    Host::AudioThreadScope audio(host_);
    return plugin_->process(plugin_, record);
}

std::uint32_t Instance::paramCount() const {
    const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    return params != nullptr ? params->count(plugin_) : 0;
}

bool Instance::paramInfo(std::uint32_t index, clap_param_info_t& info) const {
    const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    return params != nullptr && params->get_info(plugin_, index, &info);
}

double Instance::paramValue(clap_id id) const {
    const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    double value = -1.0;
    // -1.0 stands for a missing extension or a refused id, even if the plug-in wrote to value
    // before refusing.
    if (params == nullptr || !params->get_value(plugin_, id, &value)) return -1.0;
    return value;
}

std::string Instance::valueText(clap_id id, double value) const {
    const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    char text[CLAP_NAME_SIZE] = {};
    if (params == nullptr || !params->value_to_text(plugin_, id, value, text, sizeof text)) return "(refused)";
    return text;
}

bool Instance::textValue(clap_id id, const char* text, double& value) const {
    const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    return params != nullptr && params->text_to_value(plugin_, id, text, &value);
}

void Instance::flush() {
    const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    if (params == nullptr) return;
    auto call = [&] { params->flush(plugin_, inEvents_.list(), outEvents_.list()); };
    // CLAP puts flush on the audio thread only while the plug-in is active, so the inactive call
    // runs without the scope.
    if (!active_) return call();
    Host::AudioThreadScope audio(host_);
    call();
}

std::vector<std::uint8_t> Instance::saveState() const {
    const auto* state = extension<clap_plugin_state_t>(CLAP_EXT_STATE);
    OutputStream out;
    // Bytes written before a refused save are dropped with the stream.
    if (state == nullptr || !state->save(plugin_, out.stream())) return {};
    return out.bytes();
}

bool Instance::loadState(const std::vector<std::uint8_t>& bytes, std::uint64_t chunk) const {
    const auto* state = extension<clap_plugin_state_t>(CLAP_EXT_STATE);
    InputStream in(bytes, chunk);
    return state != nullptr && state->load(plugin_, in.stream());
}

void Instance::fireTimers() const {
    const auto* timers = extension<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
    if (timers == nullptr) return;
    // The loop reads the Host's live table, so a timer that on_timer removes before its turn is
    // skipped, and one added to a later slot fires in this same pass.
    for (const Host::Timer& t : host_.timers()) {
        if (t.id != Host::kNoTimer) timers->on_timer(plugin_, t.id);
    }
}

}  // namespace claphost
