// The module's one factory: it describes the effect class and creates its instances. It lives
// as long as the module is loaded; hosts' references only count.
#pragma once

#include "api/Factory.h"

namespace vst3plugin {

vst3::IPluginFactory* pluginFactory();

}  // namespace vst3plugin
