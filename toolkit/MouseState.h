// Mouse buttons and modifier keys as the controls read them.
#pragma once

#include "Geometry.h"

enum MouseButtons : int {
    kLButton = 1,
    kMButton = 2,
    kRButton = 4,
    kShift = 8,
    kControl = 16,
    kAlt = 32,
};

struct MouseState {
    CPoint where;  // frame coordinates
    int buttons = 0;
};
