// The panel's pixels for the effect's current state, drawn headless, at a zoom of 1 to 3.
#pragma once

#include <cstdint>

class AEffGUIEditor;

// A closed editor is opened headless at the zoom the buffer's size asks for, drawn, copied as
// its window shows it and closed again; an open one is brought up to date and its panel copied,
// zoomed to that size. Copies only into a buffer of the panel's size times 1, 2 or 3.
bool copyPanelSnapshot(AEffGUIEditor& editor, std::uint32_t* out, int width, int height);
