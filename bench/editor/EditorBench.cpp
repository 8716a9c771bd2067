// The panel's drawing cost, headless, at zoom 1, 2 and 3 (the argument): the whole panel, one
// knob moved by the host, and an idle with nothing to draw (which must draw nothing). The
// headless window copies what it is given, as a window system's blit would; at 2x and 3x the
// presented area is zoomed first. A full redraw at zoom k should cost at most k x k times 1x.
#include "CFrame.h"
#include "CrushEditor.h"
#include "CrushEffectEdit.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct OpenPanel {
    std::unique_ptr<CrushEffectEdit> effect = std::make_unique<CrushEffectEdit>(nullptr);
    AEffGUIEditor* editor = static_cast<AEffGUIEditor*>(effect->getEditor());

    explicit OpenPanel(int zoom) {
        editor->setZoom(zoom);
        editor->open(nullptr);
        editor->idle();
    }
    CFrame& frame() const { return *editor->getFrame(); }
};

void fullPanelDraw(benchmark::State& state) {
    OpenPanel panel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        panel.frame().setAllDirty();
        panel.editor->idle();
        benchmark::DoNotOptimize(panel.frame().pixels().data());
    }
}
BENCHMARK(fullPanelDraw)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

void idleWithOneDirtyKnob(benchmark::State& state) {
    OpenPanel panel(static_cast<int>(state.range(0)));
    float value = 0.25f;
    for (auto _ : state) {
        value = value == 0.25f ? 0.75f : 0.25f;
        panel.effect->setParameter(6, value);
        panel.editor->idle();
        benchmark::DoNotOptimize(panel.frame().pixels().data());
    }
}
BENCHMARK(idleWithOneDirtyKnob)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

void idleWithNothingDirty(benchmark::State& state) {
    OpenPanel panel(static_cast<int>(state.range(0)));
    const long drawn = panel.frame().drawCount();
    for (auto _ : state) panel.editor->idle();
    if (panel.frame().drawCount() != drawn) state.SkipWithError("an idle with nothing dirty drew");
}
BENCHMARK(idleWithNothingDirty)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
