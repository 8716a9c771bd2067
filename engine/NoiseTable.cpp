/*
 * Fills a table from a fixed-seed generator, so each build gives equal entries, and hands out one
 * shared copy.
 */
#include "NoiseTable.h"

#include "BuiltOnce.h"

namespace engine {

void buildNoiseTable(float (&table)[kNoiseTableSize]) {
    constexpr float kPerDraw = 1.0f / 32767.0f;
    Lcg15 generator(kNoiseSeed);
    // The first draw, 31886, becomes about 0.973.
    for (float& entry : table) entry = static_cast<float>(generator.next()) * kPerDraw;
}

const float (&sharedNoiseTable())[kNoiseTableSize] {
    return builtOnce<float[kNoiseTableSize], buildNoiseTable>();
}

}  // namespace engine
