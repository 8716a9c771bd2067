// The way back from a host text to a value: formats whose hosts let the user type a value
// (VST 3's string-to-value request, CLAP's text_to_value) read the texts ValueText.h writes.
#pragma once

#include "ParameterTable.h"

// The value of `kind` whose host text is `text`: the text formatValue writes for the host,
// alone or followed by `label` (hosts show the two side by side), with any spaces around.
// A number reads as the value whose text shows that number (the middle of the values that
// truncate to it) and clamps to the kind's range; a word must be one of the kind's words.
// Returns false, leaving `value` as it is, for a text that names no value of the kind.
bool readHostText(TextKind kind, const char* label, const char* text, float& value);
