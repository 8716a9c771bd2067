#include "ClapPanel.h"

#include <bit>
#include <new>

#include "ClapPlugin.h"

namespace kravnikclap {

std::unique_ptr<ClapPanel> ClapPanel::create(ClapPlugin& plugin) {
    if (!canIdle(plugin)) return nullptr;
    std::unique_ptr<ClapPanel> made(new (std::nothrow) ClapPanel(plugin));
    if (made == nullptr) return nullptr;
    made->panel_ = PanelHost::create(*made);
    if (made->panel_ == nullptr) return nullptr;
    // The panel shows what the effect holds, whatever happened before it existed; what
    // changes from here on is marked for its idle.
    plugin.takeForPanel();
    for (std::int32_t i = 0; i < kNumParams; ++i) made->panel_->setValue(i, plugin.effect().parameter(i));
    return made;
}

ClapPanel::ClapPanel(ClapPlugin& plugin) : plugin_(plugin) {}

ClapPanel::~ClapPanel() {
    if (panel_ != nullptr) close();
}

bool ClapPanel::open(std::uintptr_t parent) {
    close();
    if (parent != 0 && panel_->open(parent) && startIdle()) return true;
    close();
    return false;
}

void ClapPanel::close() {
    stopIdle();
    panel_->close();
}

void ClapPanel::idle() {
    FormatEffect& effect = plugin_.effect();
    for (std::uint32_t bits = plugin_.takeForPanel(); bits != 0; bits &= bits - 1) {
        const auto index = static_cast<std::int32_t>(std::countr_zero(bits));
        panel_->setValue(index, effect.parameter(index));
    }
    for (std::int32_t lamp = 0; lamp < kNumLamps; ++lamp) panel_->setLamp(lamp, effect.lamp(lamp));
    panel_->idle();
}

// The effect takes the value at once, as from any other source; the host learns it at the next
// process or flush, which it is asked for when it is not processing.
void ClapPanel::valueEdited(std::int32_t index, float value) {
    plugin_.effect().setParameter(index, value);
    plugin_.panelEdits().push({PanelEdit::value, static_cast<std::uint8_t>(index), value});
    tellHost();
}

void ClapPanel::gestureBegan(std::int32_t index) {
    plugin_.panelEdits().push({PanelEdit::gestureBegin, static_cast<std::uint8_t>(index), 0.0f});
    tellHost();
}

void ClapPanel::gestureEnded(std::int32_t index) {
    plugin_.panelEdits().push({PanelEdit::gestureEnd, static_cast<std::uint8_t>(index), 0.0f});
    tellHost();
}

void ClapPanel::tellHost() {
    const clap_host_params_t* params = plugin_.hostParams();
    if (params != nullptr && params->request_flush != nullptr) params->request_flush(&plugin_.host());
}

void ClapPanel::resizeRequested(int width, int height) {
    const clap_host_gui_t* gui = plugin_.hostGui();
    if (gui == nullptr || gui->request_resize == nullptr || width <= 0 || height <= 0) return;
    gui->request_resize(&plugin_.host(), static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
}

}  // namespace kravnikclap
