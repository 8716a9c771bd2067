// The panel's pixels for the effect's current state, drawn headless.
#pragma once

#include <cstdint>

class AEffGUIEditor;

// An open editor is brought up to date and copied as it is; a closed one is opened headless,
// drawn, copied and closed again. Copies only into a buffer of exactly the panel's size.
bool copyPanelSnapshot(AEffGUIEditor& editor, std::uint32_t* out, int width, int height);
