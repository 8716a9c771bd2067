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
    for (int lane = 0; lane < 4; ++lane) {
        setup.steps[lane] = fits ? (lane + 1) * rate : 0;
        setup.scale[lane] = bits.scale;
        setup.inverse[lane] = bits.inverse;
        setup.wet[lane] = mix;
        setup.dry[lane] = 1.0f - mix;
    }
}

}  // namespace engine
