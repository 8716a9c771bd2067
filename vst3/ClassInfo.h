// What the module tells a host about itself: the factory's vendor and the one class it makes.
// The class identifier never changes: hosts find saved sessions' instances by it.
#pragma once

#include "KravnikVersion.h"
#include "api/Base.h"

namespace vst3plugin {

inline constexpr vst3::Uid kEffectClassId = vst3::Uid::of(0x6697E0C9, 0xD26D4ED4, 0x99DBA116, 0xF1325207);

inline constexpr const char* kVendor = "Qorv";
inline constexpr const char* kVendorUrl = "https://qorv.example";
inline constexpr const char* kEffectName = "Kravnik II";
// The category of every audio effect, and where hosts file this one.
inline constexpr const char* kAudioEffectCategory = "Audio Module Class";
inline constexpr const char* kSubCategories = "Fx|Distortion";
inline constexpr const char* kVersion = KRAVNIK_VERSION;
// The interface version the declarations follow.
inline constexpr const char* kSdkVersion = "VST 3.7.0";

}  // namespace vst3plugin
