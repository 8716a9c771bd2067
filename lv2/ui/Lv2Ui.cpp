// The UI binary's entry: the LV2 UI descriptor. The panel is the VST 2 editor's, embedded in
// the host's window (ui:parent), sized through ui:resize and serviced by the host's idle calls
// (ui:idleInterface); it starts no thread. A host's ui:scaleFactor option counts as the scale
// factor a VST 2 host sends: the panel opens at the whole zoom nearest to it, unless the user's
// override says otherwise. Every call comes on the host's UI thread.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "CrushEditor.h"
#include "EditorHost.h"
#include "PortLayout.h"
#include "X11Backend.h"

namespace {

struct Features {
    void* parent = nullptr;
    const LV2UI_Resize* resize = nullptr;
    const LV2UI_Touch* touch = nullptr;
    const LV2_URID_Map* map = nullptr;
    const LV2_Options_Option* options = nullptr;
};

// The host's ui:scaleFactor, or 0 when it sends none (a float is all the option may be).
float scaleFactorOf(const Features& found) {
    if (found.map == nullptr || found.options == nullptr) return 0.0f;
    const LV2_URID key = found.map->map(found.map->handle, LV2_UI__scaleFactor);
    const LV2_URID floatType = found.map->map(found.map->handle, LV2_ATOM__Float);
    for (const LV2_Options_Option* o = found.options; o->key != 0 || o->value != nullptr; ++o) {
        if (o->key == key && o->type == floatType && o->size == sizeof(float) && o->value != nullptr) {
            float factor;
            std::memcpy(&factor, o->value, sizeof factor);
            return factor;
        }
    }
    return 0.0f;
}

Features featuresOf(const LV2_Feature* const* features) {
    Features found;
    for (int i = 0; features != nullptr && features[i] != nullptr; ++i) {
        const char* uri = features[i]->URI;
        void* data = features[i]->data;
        if (std::strcmp(uri, LV2_UI__parent) == 0) {
            found.parent = data;
        } else if (std::strcmp(uri, LV2_UI__resize) == 0) {
            found.resize = static_cast<const LV2UI_Resize*>(data);
        } else if (std::strcmp(uri, LV2_UI__touch) == 0) {
            found.touch = static_cast<const LV2UI_Touch*>(data);
        } else if (std::strcmp(uri, LV2_URID__map) == 0) {
            found.map = static_cast<const LV2_URID_Map*>(data);
        } else if (std::strcmp(uri, LV2_OPTIONS__options) == 0) {
            found.options = static_cast<const LV2_Options_Option*>(data);
        }
    }
    return found;
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) {
    if (pluginUri == nullptr || std::strcmp(pluginUri, lv2uri::kPlugin) != 0 || widget == nullptr) return nullptr;
    const Features found = featuresOf(features);
    if (found.parent == nullptr) return nullptr;
    std::unique_ptr<EditorHost> host(new (std::nothrow) EditorHost(write, controller, found.touch));
    if (host == nullptr) return nullptr;
    CrushEditor* panel = host->panel();
    panel->setHostScale(scaleFactorOf(found));
    panel->open(found.parent);
    // Without an X display the panel would fall back to drawing nowhere: no UI, then.
    auto* window = dynamic_cast<X11Backend*>(panel->getBackend());
    if (window == nullptr) return nullptr;
    vst::ERect* rect = nullptr;
    panel->getRect(&rect);
    if (found.resize != nullptr && found.resize->ui_resize != nullptr) {
        found.resize->ui_resize(found.resize->handle, rect->right - rect->left, rect->bottom - rect->top);
    }
    *widget = reinterpret_cast<LV2UI_Widget>(static_cast<std::uintptr_t>(window->windowId()));
    return host.release();
}

void cleanup(LV2UI_Handle handle) {
    auto* host = static_cast<EditorHost*>(handle);
    host->panel()->close();
    delete host;
}

// Parameters move their knob, button and readout; lamps light or darken. Other ports and
// protocols carry nothing the panel shows.
void portEvent(LV2UI_Handle handle, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
               const void* buffer) {
    if (protocol != 0 || size != sizeof(float) || buffer == nullptr) return;
    float value;
    std::memcpy(&value, buffer, sizeof value);
    auto* host = static_cast<EditorHost*>(handle);
    if (lv2port::isParameter(port)) {
        host->hostValue(static_cast<std::int32_t>(port), value);
    } else if (lv2port::isLamp(port)) {
        host->panel()->setLfoLamp(static_cast<vst::VstInt32>(port - lv2port::kFirstLamp), value);
    }
}

int idle(LV2UI_Handle handle) {
    static_cast<EditorHost*>(handle)->panel()->idle();
    return 0;
}

const LV2UI_Idle_Interface kIdle = {idle};

const void* extensionData(const char* uri) {
    return uri != nullptr && std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdle : nullptr;
}

const LV2UI_Descriptor kDescriptor = {lv2uri::kUi, instantiate, cleanup, portEvent, extensionData};

}  // namespace

extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}
