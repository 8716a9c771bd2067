// The built module loaded by the project's host, with the editor's test access table, for
// driving and reading the panel through the dispatcher.
#pragma once

#include "Instance.h"
#include "KravnikTestAccess.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace paneltest {

struct Plugin {
    std::unique_ptr<testhost::Module> module;
    testhost::Host host;
    std::unique_ptr<testhost::Instance> instance;
    const KravnikTestAccess* access = nullptr;

    Plugin() {
        std::string error;
        module = testhost::Module::load(KRAVNIK_MODULE_PATH, error);
        if (module == nullptr) throw std::runtime_error(error);
        instance = testhost::Instance::create(*module, host, error);
        if (instance == nullptr) throw std::runtime_error(error);
        access = reinterpret_cast<const KravnikTestAccess*>(instance->dispatch(
            vst::effVendorSpecific, KRAVNIK_TEST_ACCESS_MAGIC, KRAVNIK_TEST_ACCESS_VERSION));
        if (access == nullptr) throw std::runtime_error("no test access table");
    }

    void* fx() const { return instance->effect(); }
    void openHeadless() {
        instance->editOpen(nullptr);
        instance->editIdle();
    }
    std::uint32_t pixel(int x, int y) const { return access->pixels(fx())[y * access->width(fx()) + x] & 0xFFFFFF; }
    std::vector<std::uint32_t> pixels() const {
        const std::uint32_t* p = access->pixels(fx());
        return {p, p + access->width(fx()) * access->height(fx())};
    }
    // Press at window pixel (x, y), then walk the steps; the panel is drawn afterwards.
    void click(int x, int y, int buttons, const std::vector<KravnikMouseStep>& steps = {}) {
        access->click(fx(), x, y, buttons, steps.data(), static_cast<int>(steps.size()));
        instance->editIdle();
    }
    void set(int index, float value) {
        instance->setParameter(index, value);
        instance->editIdle();
    }
    // A key press as hosts send it; 0 means no view took it.
    vst::VstIntPtr dispatchKey() { return instance->dispatch(vst::effEditKeyDown, 'a', 0, nullptr, 0.0f); }
    std::vector<testhost::HostEvent> events() const { return host.calls().events(); }
};

}  // namespace paneltest
