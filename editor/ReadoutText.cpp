/*
 * Formats a value by the text kind in its parameter's table entry; an index outside the table
 * gives an empty, uncentred text.
 */
#include "ReadoutText.h"

#include "ParameterTable.h"
#include "ValueText.h"

ReadoutText readoutText(int index, float value) {
    ReadoutText r{{}, false};
    if (!isParameterIndex(index)) return r;
    const TextKind kind = parameterTable[index].text;
    formatValue(Display::panel, kind, value, r.text, sizeof r.text);
    r.centred = readoutCentred(kind, value);
    return r;
}
