// The gui extension: the panel embedded in the host's window (X11 on Linux, win32 on Windows;
// no floating window), sized at its zoom, the host's set_scale counting as the scale factor a
// VST 2 host sends. The panel's size follows its zoom only, so the host cannot resize it.
// Every call is the main thread's; called from another, it is refused.
#include <cstring>

#include "ClapPanel.h"
#include "ClapPlugin.h"
#include "Extensions.h"
#include "ZoomChoice.h"

namespace kravnikclap {

namespace {

ClapPlugin* mainThreadPlugin(const clap_plugin_t* plugin) {
    ClapPlugin& self = ClapPlugin::of(plugin);
    return self.onMainThread() ? &self : nullptr;
}

// The panel of a main-thread call, or null.
ClapPanel* panelOf(const clap_plugin_t* plugin) {
    ClapPlugin* self = mainThreadPlugin(plugin);
    return self != nullptr ? self->panel() : nullptr;
}

bool supported(const char* api, bool floating) {
    return !floating && api != nullptr && std::strcmp(api, ClapPanel::kWindowApi) == 0;
}

bool isApiSupported(const clap_plugin_t*, const char* api, bool floating) { return supported(api, floating); }

bool preferredApi(const clap_plugin_t*, const char** api, bool* floating) {
    if (api == nullptr || floating == nullptr) return false;
    *api = ClapPanel::kWindowApi;
    *floating = false;
    return true;
}

bool create(const clap_plugin_t* plugin, const char* api, bool floating) {
    ClapPlugin* self = mainThreadPlugin(plugin);
    if (self == nullptr || self->panel() != nullptr || !supported(api, floating)) return false;
    std::unique_ptr<ClapPanel> panel = ClapPanel::create(*self);
    if (panel == nullptr) return false;
    self->setPanel(std::move(panel));
    return true;
}

void destroy(const clap_plugin_t* plugin) {
    if (ClapPlugin* self = mainThreadPlugin(plugin)) self->setPanel(nullptr);
}

// A factor that names a zoom counts from the next set_parent; others leave the zoom to the
// display's density.
bool setScale(const clap_plugin_t* plugin, double scale) {
    ClapPanel* panel = panelOf(plugin);
    if (panel == nullptr) return false;
    const bool namesZoom = zoom::zoomOfFactor(scale).has_value();
    panel->host().setScaleFactor(namesZoom ? static_cast<float>(scale) : 0.0f);
    return namesZoom;
}

bool size(const clap_plugin_t* plugin, std::uint32_t* width, std::uint32_t* height) {
    ClapPanel* panel = panelOf(plugin);
    if (panel == nullptr || width == nullptr || height == nullptr) return false;
    const PanelSize s = panel->host().size();
    *width = static_cast<std::uint32_t>(s.width);
    *height = static_cast<std::uint32_t>(s.height);
    return true;
}

bool canResize(const clap_plugin_t*) { return false; }

bool resizeHints(const clap_plugin_t*, clap_gui_resize_hints_t*) { return false; }

bool adjustSize(const clap_plugin_t*, std::uint32_t*, std::uint32_t*) { return false; }

// Only the size the panel has.
bool setSize(const clap_plugin_t* plugin, std::uint32_t width, std::uint32_t height) {
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    return size(plugin, &w, &h) && w == width && h == height;
}

bool setParent(const clap_plugin_t* plugin, const clap_window_t* window) {
    ClapPanel* panel = panelOf(plugin);
    if (panel == nullptr || window == nullptr || !supported(window->api, false)) return false;
    return panel->open(window->uptr);
}

bool setTransient(const clap_plugin_t*, const clap_window_t*) { return false; }

void suggestTitle(const clap_plugin_t*, const char*) {}

// The embedded window shows and hides with the host's.
bool show(const clap_plugin_t* plugin) { return panelOf(plugin) != nullptr; }
bool hide(const clap_plugin_t* plugin) { return panelOf(plugin) != nullptr; }

#if !defined(_WIN32)
void onTimer(const clap_plugin_t* plugin, clap_id id) {
    ClapPanel* panel = panelOf(plugin);
    if (panel != nullptr && panel->ownsTimer(id)) panel->idle();
}
#endif

}  // namespace

const clap_plugin_gui_t guiExtension = {isApiSupported, preferredApi, create,    destroy,      setScale,
                                        size,           canResize,    resizeHints, adjustSize, setSize,
                                        setParent,      setTransient, suggestTitle, show,      hide};

#if !defined(_WIN32)
const clap_plugin_timer_support_t timerSupportExtension = {onTimer};
#endif

}  // namespace kravnikclap
