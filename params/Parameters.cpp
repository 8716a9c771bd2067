/*
 * Formats and reads host texts by parameter index, checking the index before it looks up that
 * entry's text kind and label.
 */
#include "Parameters.h"

#include "ValueReading.h"

void formatParameterValue(std::int32_t index, float value, char* text, std::size_t size) {
    if (!isParameterIndex(index)) return;
    formatValue(Display::host, parameterTable[index].text, value, text, size);
}

bool parseParameterValue(std::int32_t index, const char* text, float& value) {
    if (!isParameterIndex(index)) return false;
    return readHostText(parameterTable[index].text, paramLabels[index], text, value);
}
