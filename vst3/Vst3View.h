// The editor's view: the panel embedded in the host's window (an X11 window ID on Linux, an
// HWND on Windows), sized at the panel's zoom. UI thread.
#pragma once

#include "api/View.h"

namespace vst3plugin {

class Vst3Effect;

class Vst3View {
public:
    // A new view of `effect`'s panel, holding a reference to the effect; null when memory runs
    // out.
    static vst3::IPlugView* create(Vst3Effect& effect);
};

}  // namespace vst3plugin
