#include "NoiseTable.h"

#include "FloatModeScope.h"

namespace engine {

void buildNoiseTable(float (&table)[kNoiseTableSize]) {
    constexpr float kPerDraw = 1.0f / 32767.0f;
    Lcg15 generator(kNoiseSeed);
    for (float& entry : table) entry = static_cast<float>(generator.next()) * kPerDraw;
}

const float (&sharedNoiseTable())[kNoiseTableSize] {
    struct Table {
        float values[kNoiseTableSize];
        Table() {
            NearestRoundingScope nearest;
            buildNoiseTable(values);
        }
    };
    static const Table table;  // the language makes its first construction thread-safe
    return table.values;
}

}  // namespace engine
