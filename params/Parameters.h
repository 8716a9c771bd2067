// The host's texts of the 30 automatable parameters, from the parameter table, and the way
// back from them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ParameterTable.h"
#include "ValueText.h"

// The host-facing value text of parameter `index` at value v, at most size - 1 characters and
// terminated; values outside 0..1 and non-finite values give bounded texts too. An index outside
// the set leaves the text as it is.
void formatParameterValue(std::int32_t index, float v, char* text, std::size_t size);

// The value parameter `index` has when its host text reads `text` (ValueReading.h); false,
// leaving `value` as it is, for an index outside the set or a text that names no value.
bool parseParameterValue(std::int32_t index, const char* text, float& value);
