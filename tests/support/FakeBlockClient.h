// A block client with scripted program values and transport that records what the block
// processor asks of it.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "BlockProcessor.h"

struct FakeBlockClient : engine::BlockClient {
    float values[30] = {};
    const engine::Transport* time = nullptr;
    int drains = 0;
    std::function<void()> onDrain;
    std::vector<std::pair<int, float>> lamps;

    const engine::Transport* hostTransport() override { return time; }
    void drainEvents() override {
        ++drains;
        if (onDrain) onDrain();
    }
    float programValue(int index) override { return values[index]; }
    void showLfoLamp(std::int32_t lfo, float value) override { lamps.emplace_back(lfo, value); }
};

// An engine in the state it has right after construction, with every parameter at 0.
inline void buildAndReset(engine::EngineState& state) {
    engine::buildEngine(state);
    engine::resetEngine(state);
}
