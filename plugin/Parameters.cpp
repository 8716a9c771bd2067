/*
 * Checks the index before the table lookup, then formats by that entry.
 */
#include "Parameters.h"

void formatParameterValue(std::int32_t index, float value, char* text, std::size_t size) {
    if (!isParameterIndex(index)) return;
    formatValue(Display::host, parameterTable[index].text, value, text, size);
}
