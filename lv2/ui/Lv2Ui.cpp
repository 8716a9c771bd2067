// The UI binary's entry: the LV2 UI descriptor and the panel host's listener. The panel is the
// VST 2 editor's, hosted by the format layer: embedded in the host's window (ui:parent), sized
// through ui:resize and serviced by the host's idle calls (ui:idleInterface); it starts no
// thread. Its edits reach the host through the write function (float protocol, port =
// parameter), knob gestures through ui:touch where the host offers it. A host's ui:scaleFactor option counts as the scale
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

#include "PanelHost.h"
#include "PortLayout.h"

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

constexpr std::uint32_t kFloatProtocol = 0;

class Ui final : public PanelHost::Listener {
public:
    Ui(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch)
        : write(write), controller(controller), touchFeature(touch) {}

    std::unique_ptr<PanelHost> panel;

    // PanelHost::Listener, on the host's UI thread.
    void valueEdited(std::int32_t index, float value) override {
        if (write != nullptr) write(controller, static_cast<std::uint32_t>(index), sizeof value, kFloatProtocol, &value);
    }
    void gestureBegan(std::int32_t index) override { touch(index, true); }
    void gestureEnded(std::int32_t index) override { touch(index, false); }
    // The size goes to the host through ui:resize right after the panel opened.
    void resizeRequested(int, int) override {}

private:
    void touch(std::int32_t index, bool grabbed) {
        if (touchFeature != nullptr && touchFeature->touch != nullptr) {
            touchFeature->touch(touchFeature->handle, static_cast<std::uint32_t>(index), grabbed);
        }
    }

    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* touchFeature;
};

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) {
    if (pluginUri == nullptr || std::strcmp(pluginUri, lv2uri::kPlugin) != 0 || widget == nullptr) return nullptr;
    const Features found = featuresOf(features);
    if (found.parent == nullptr) return nullptr;
    std::unique_ptr<Ui> ui(new (std::nothrow) Ui(write, controller, found.touch));
    if (ui == nullptr) return nullptr;
    ui->panel = PanelHost::create(*ui);
    if (ui->panel == nullptr) return nullptr;
    ui->panel->setScaleFactor(scaleFactorOf(found));
    // Without an X display the panel would fall back to drawing nowhere: no UI, then.
    if (!ui->panel->open(reinterpret_cast<std::uintptr_t>(found.parent))) return nullptr;
    const PanelSize size = ui->panel->size();
    if (found.resize != nullptr && found.resize->ui_resize != nullptr) {
        found.resize->ui_resize(found.resize->handle, size.width, size.height);
    }
    *widget = reinterpret_cast<LV2UI_Widget>(ui->panel->window());
    return ui.release();
}

void cleanup(LV2UI_Handle handle) {
    auto* ui = static_cast<Ui*>(handle);
    ui->panel->close();
    delete ui;
}

// Parameters move their knob, button and readout; lamps light or darken. Other ports and
// protocols carry nothing the panel shows.
void portEvent(LV2UI_Handle handle, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
               const void* buffer) {
    if (protocol != kFloatProtocol || size != sizeof(float) || buffer == nullptr) return;
    float value;
    std::memcpy(&value, buffer, sizeof value);
    PanelHost& panel = *static_cast<Ui*>(handle)->panel;
    if (lv2port::isParameter(port)) {
        panel.setValue(static_cast<std::int32_t>(port), value);
    } else if (lv2port::isLamp(port)) {
        panel.setLamp(static_cast<std::int32_t>(port - lv2port::kFirstLamp), value);
    }
}

int idle(LV2UI_Handle handle) {
    static_cast<Ui*>(handle)->panel->idle();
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
