// The panel's drawing cost, headless: the whole panel, one knob moved by the host, and an
// idle with nothing to draw (which must draw nothing).
#include "CFrame.h"
#include "CrushEditor.h"
#include "CrushEffectEdit.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct OpenPanel {
    std::unique_ptr<CrushEffectEdit> effect = std::make_unique<CrushEffectEdit>(nullptr);
    AEffGUIEditor* editor = static_cast<AEffGUIEditor*>(effect->getEditor());

    OpenPanel() {
        editor->open(nullptr);
        editor->idle();
    }
    CFrame& frame() const { return *editor->getFrame(); }
};

void fullPanelDraw(benchmark::State& state) {
    OpenPanel panel;
    for (auto _ : state) {
        panel.frame().setAllDirty();
        panel.editor->idle();
        benchmark::DoNotOptimize(panel.frame().pixels().data());
    }
}
BENCHMARK(fullPanelDraw)->Unit(benchmark::kMicrosecond);

void idleWithOneDirtyKnob(benchmark::State& state) {
    OpenPanel panel;
    float value = 0.25f;
    for (auto _ : state) {
        value = value == 0.25f ? 0.75f : 0.25f;
        panel.effect->setParameter(6, value);
        panel.editor->idle();
        benchmark::DoNotOptimize(panel.frame().pixels().data());
    }
}
BENCHMARK(idleWithOneDirtyKnob)->Unit(benchmark::kMicrosecond);

void idleWithNothingDirty(benchmark::State& state) {
    OpenPanel panel;
    const long drawn = panel.frame().drawCount();
    for (auto _ : state) panel.editor->idle();
    if (panel.frame().drawCount() != drawn) state.SkipWithError("an idle with nothing dirty drew");
}
BENCHMARK(idleWithNothingDirty)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
