#include "UnfilteredSetup.h"

#include <bit>

#include "Hold.h"

namespace engine {

void buildUnfilteredSetup(UnfilteredSetup& setup, const BitRow (&bitTable)[kNumBitRows],
                          const UnfilteredSetup::Settings& from) {
    const std::int32_t rate = from.rate;
    setup.from = from;
    setup.counterFloor = wideHoldFloor(rate, from.sampleRateHz);
    // The steps are used only where the wide hold fits, and only there are they sure to be
    // within 32 bits.
    const bool fits = setup.counterFloor != INT32_MAX;
    setup.fourSteps = fits ? 4 * rate : 0;
    setup.quantise = from.bitIndex < kBitIndexOff;
    const BitRow bits = bitTable[from.bitIndex];
    const float mix = std::bit_cast<float>(from.mixBits);
    setup.fullyWet = mix == 1.0f;
    // ceil(sampleRate / rate) for a run after a capture; only where the wide hold fits, which
    // bounds the rate by a quarter of the sample rate.
    const bool runs = fits && rate > 0;
    setup.longRun = runs ? (from.sampleRateHz + rate - 1) / rate : INT32_MAX;
    setup.shortRunUpTo = runs ? (setup.longRun - 1) * rate : INT32_MIN;
    setup.perRate = rate > 0 ? 1.0 / rate : 0.0;
    setup.afterLongRun = runs ? from.sampleRateHz - setup.longRun * rate : 0;
    setup.runReach = runs ? (setup.longRun + 3) & ~3 : INT32_MAX;
    for (int lane = 0; lane < 4; ++lane) {
        setup.steps[lane] = fits ? (lane + 1) * rate : 0;
        setup.scale[lane] = bits.scale;
        setup.inverse[lane] = bits.inverse;
        setup.wet[lane] = mix;
        setup.dry[lane] = 1.0f - mix;
    }
}

}  // namespace engine
