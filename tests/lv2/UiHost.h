// The UI binary hosted as lilv finds it, for the UI tests (run under xvfb-run): its descriptor,
// loaded once, and a host of one UI instance in a parent window of the test's own, which
// records what the UI writes, touches and asks to resize.
#pragma once

#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "LilvHost.h"

// Last: Xlib's macros (Bool, None) would break the LV2 headers.
#include <X11/Xlib.h>

namespace lv2test {

// The UI binary as lilv names it, loaded once.
inline const LV2UI_Descriptor& uiDescriptor() {
    // The static's initialiser runs on the first call only; if it throws, the static stays unset
    // and the next call tries again. The library is never closed, so the descriptor outlives the
    // World made here, which ends with the lambda.
    static const LV2UI_Descriptor* descriptor = [] {
        lv2test::World world;
        LilvUIs* uis = lilv_plugin_get_uis(world.plugin());
        if (uis == nullptr || lilv_uis_size(uis) != 1) throw std::runtime_error("the plug-in names no single UI");
        const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
        LilvNode* x11 = world.uri(LV2_UI__X11UI);
        const bool isX11 = lilv_ui_is_a(ui, x11);
        lilv_node_free(x11);
        if (!isX11) throw std::runtime_error("the UI is not an X11 UI");
        // The path is a copy that lilv allocates, so it stays valid until lilv_free, which has to
        // come after dlopen. The URI it is parsed from belongs to the UI list, hence lilv_uis_free
        // only afterwards.
        char* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
        void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        lilv_free(path);
        lilv_uis_free(uis);
        if (library == nullptr) throw std::runtime_error(dlerror());
        auto entry = reinterpret_cast<const LV2UI_Descriptor* (*)(std::uint32_t)>(dlsym(library, "lv2ui_descriptor"));
        if (entry == nullptr || entry(0) == nullptr) throw std::runtime_error("no lv2ui_descriptor");
        return entry(0);
    }();
    return *descriptor;
}

// What the UI told the host.
struct Written {
    std::uint32_t port;
    float value;
};
struct Touched {
    std::uint32_t port;
    bool grabbed;
};

// The features given to the UI point into this object (this, map_, options_, scale_), so it can be
// neither copied nor moved.
class UiHost {
public:
    // `scale` above 0 is sent as the ui:scaleFactor option.
    UiHost(Window parent, bool withTouch = true, bool withResize = true, float scale = 0.0f) : scale_(scale) {
        resize_ = {this, [](LV2UI_Feature_Handle h, int w, int hgt) {
                       static_cast<UiHost*>(h)->resized.push_back({w, hgt});
                       return 0;
                   }};
        touch_ = {this, [](LV2UI_Feature_Handle h, std::uint32_t port, bool grabbed) {
                      static_cast<UiHost*>(h)->touched.push_back({port, grabbed});
                  }};
        // The window id itself travels as the data pointer, not the address of a variable holding
        // it.
        features_.push_back({LV2_UI__parent, reinterpret_cast<void*>(parent)});
        features_.push_back({LV2_URID__map, map_.feature()});
        if (withResize) features_.push_back({LV2_UI__resize, &resize_});
        if (withTouch) features_.push_back({LV2_UI__touch, &touch_});
        if (scale > 0.0f) {
            options_[0] = {LV2_OPTIONS_INSTANCE, 0, map_.map(LV2_UI__scaleFactor), sizeof scale_,
                           map_.map(LV2_ATOM__Float), &scale_};
            // A zeroed entry ends the option array.
            options_[1] = {};
            features_.push_back({LV2_OPTIONS__options, options_});
        }
        // Addresses are taken only once features_ is complete: a later push_back could reallocate
        // it and leave them dangling. The null after them ends the list.
        for (auto& f : features_) pointers_.push_back(&f);
        pointers_.push_back(nullptr);
        const LV2UI_Descriptor& d = uiDescriptor();
        // The UI may call back during instantiate already, so the recording vectors are in place
        // before this body runs. A null handle means the UI refused; the caller has to check it
        // before portEvent() or idle().
        handle = d.instantiate(&d, lv2test::kPluginUri, KRAVNIK_LV2_BUNDLE "/", write, this, &widget, pointers_.data());
        idleInterface = static_cast<const LV2UI_Idle_Interface*>(d.extension_data(LV2_UI__idleInterface));
    }
    ~UiHost() {
        // The members are destroyed after this body, so the UI still finds its features, map and
        // options during cleanup.
        if (handle != nullptr) uiDescriptor().cleanup(handle);
    }
    UiHost(const UiHost&) = delete;
    UiHost& operator=(const UiHost&) = delete;

    void portEvent(std::uint32_t port, float value) {
        // Protocol 0 means a plain float, as write() expects in the other direction.
        uiDescriptor().port_event(handle, port, sizeof value, 0, &value);
    }
    int idle() { return idleInterface->idle(handle); }
    void idleFor(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        // Real time passes here: 30 ms gives at most six idle calls, 5 ms or more apart, and a
        // span of zero gives none.
        while (std::chrono::steady_clock::now() < end) {
            idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widget = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    std::vector<std::pair<int, int>> resized;
    std::vector<Written> written;
    std::vector<Touched> touched;

private:
    static void write(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                      const void* buffer) {
        float value = 0.0f;
        // A failed ASSERT returns from this callback only: the test is marked failed, nothing is
        // recorded, and the UI's call goes on.
        ASSERT_EQ(size, sizeof value);
        ASSERT_EQ(protocol, 0u);
        std::memcpy(&value, buffer, sizeof value);
        static_cast<UiHost*>(controller)->written.push_back({port, value});
    }

    lv2test::UridMap map_;
    float scale_;
    LV2_Options_Option options_[2] = {};
    LV2UI_Resize resize_;
    LV2UI_Touch touch_;
    std::vector<LV2_Feature> features_;
    std::vector<const LV2_Feature*> pointers_;
};

}  // namespace lv2test
