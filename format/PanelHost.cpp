/*
 * Connects a plug-in adapter to the CrushEditor, with one array of atomic values between them. A
 * host's value enters through setValue, a user's through userEdit; both are stored and passed to
 * the editor, but only the user's goes on to the listener. The editor reads the array back through
 * EditorClient.
 */
#include "PanelHost.h"

#include <atomic>
#include <bit>
#include <new>

#include "CrushEditor.h"
#include "EditorClient.h"
#include "FactoryPrograms.h"
#include "ParameterTable.h"

namespace {

// Each value stands alone and publishes no other data, so its loads and stores need no ordering.
constexpr auto relaxed = std::memory_order_relaxed;

}  // namespace

// The values the panel shows and the editor's client: the user's changes go to the listener.
class PanelHost::Panel final : public EditorClient {
public:
    // The editor is constructed while the values are still 0; program 0's values go in afterwards,
    // in the body.
    explicit Panel(Listener& listener) : listener(listener), editor(*this) {
        for (std::int32_t i = 0; i < kNumParams; ++i) values[i].store(factoryPrograms[0].values[i], relaxed);
    }

    CrushEditor& crushEditor() { return editor; }

    void hostValue(std::int32_t index, float value) {
        const float shown = values[index].load(relaxed);
        // Compares bits, not numbers: a NaN equals itself here, and -0.0 differs from 0.0. After
        // the user sets 0.5, userEdit has stored 0.5, so the host's echo of 0.5 ends here, while
        // 0.25 would be stored and passed on.
        if (std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(shown)) return;
        values[index].store(value, relaxed);
        editor.setParameter(index, value);
    }
    float shownValue(std::int32_t index) const { return values[index].load(relaxed); }

    // EditorClient, on the UI thread.
    float parameterValue(std::int32_t index) override {
        return isParameterIndex(index) ? values[index].load(relaxed) : 0.0f;
    }
    void showAllValues() override {
        for (std::int32_t i = 0; i < kNumParams; ++i) editor.setParameter(i, values[i].load(relaxed));
    }
    void userEdit(std::int32_t index, float value) override {
        if (!isParameterIndex(index)) return;
        // Stored before the listener hears of it, so a host that answers from inside valueEdited
        // with the same value is stopped by the comparison in hostValue.
        values[index].store(value, relaxed);
        editor.setParameter(index, value);
        listener.valueEdited(index, value);
    }
    void beginEdit(std::int32_t index) override {
        if (isParameterIndex(index)) listener.gestureBegan(index);
    }
    void endEdit(std::int32_t index) override {
        if (isParameterIndex(index)) listener.gestureEnded(index);
    }
    void resizeWindow(int width, int height) override { listener.resizeRequested(width, height); }
    // Nothing of the host can run from inside the panel's event handling.
    void hostIdle() override {}

private:
    Listener& listener;
    std::atomic<float> values[kNumParams] = {};
    CrushEditor editor;  // after the values: it reads them from its first open
};

std::unique_ptr<PanelHost> PanelHost::create(Listener& listener) {
    std::unique_ptr<Panel> panel(new (std::nothrow) Panel(listener));
    if (panel == nullptr) return nullptr;
    // If this allocation fails, the local pointer still owns the Panel and frees it.
    return std::unique_ptr<PanelHost>(new (std::nothrow) PanelHost(std::move(panel)));
}

PanelHost::PanelHost(std::unique_ptr<Panel> p) : panel(std::move(p)) {}

// Defined here because unique_ptr can delete a Panel only where the class is complete.
PanelHost::~PanelHost() = default;

void PanelHost::setScaleFactor(float factor) { panel->crushEditor().setHostScale(factor); }

bool PanelHost::open(std::uintptr_t parent) {
    CrushEditor& editor = panel->crushEditor();
    editor.open(reinterpret_cast<void*>(parent));
    // Judged by the native window, not by isOpen.
    return window() != 0;
}

void PanelHost::close() { panel->crushEditor().close(); }

bool PanelHost::isOpen() const { return panel->crushEditor().isOpen(); }

std::uintptr_t PanelHost::window() const {
    const WindowBackend* backend = panel->crushEditor().getBackend();
    return backend != nullptr ? backend->nativeWindow() : 0;
}

PanelSize PanelHost::size() {
    vst::ERect* rect = nullptr;
    panel->crushEditor().getRect(&rect);
    return {rect->right - rect->left, rect->bottom - rect->top};
}

int PanelHost::zoom() const { return panel->crushEditor().zoom(); }

void PanelHost::idle() { panel->crushEditor().idle(); }

void PanelHost::setValue(std::int32_t index, float value) {
    // hostValue indexes the array unchecked, so the index is checked here.
    if (isParameterIndex(index)) panel->hostValue(index, value);
}

float PanelHost::value(std::int32_t index) const {
    return isParameterIndex(index) ? panel->shownValue(index) : 0.0f;
}

void PanelHost::setLamp(std::int32_t index, float value) {
    if (index >= 0 && index < kNumLamps) panel->crushEditor().setLfoLamp(index, value);
}
