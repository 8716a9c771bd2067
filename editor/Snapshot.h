// A PNG of the panel for the effect's current state, drawn headless.
#pragma once

class AEffGUIEditor;

// An open editor is brought up to date and written as it is; a closed one is opened headless,
// drawn, written and closed again.
bool writePanelSnapshot(AEffGUIEditor& editor, const char* path);
