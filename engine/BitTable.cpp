#include "BitTable.h"

#include <cmath>

#include "BuiltOnce.h"

namespace engine {

void buildBitTable(BitRow (&table)[kNumBitRows]) {
    // The tenth is the float 0.1, widened: the exponents are those of a float step.
    const double tenth = static_cast<double>(0.1f);
    for (int i = 0; i < kNumBitRows; ++i) {
        double half = std::pow(2.0, i * tenth) / 2.0;
        table[i].scale = static_cast<float>(half);
        // Below one bit the step stays 1.0, so the quantiser puts out whole numbers.
        table[i].inverse = i < 10 ? 1.0f : static_cast<float>(1.0 / half);
    }
}

const BitRow (&sharedBitTable())[kNumBitRows] {
    return builtOnce<BitRow[kNumBitRows], buildBitTable>();
}

}  // namespace engine
