#include "Vst3View.h"

namespace vst3plugin {

vst3::IPlugView* Vst3View::create(Vst3Effect&) { return nullptr; }

}  // namespace vst3plugin
