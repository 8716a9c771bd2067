/*
 * Fills the one static record that the factory hands to scanning hosts and each instance's
 * clap_plugin points to.
 */
#include "Descriptor.h"

#include <clap/plugin-features.h>

#include "KravnikVersion.h"

namespace kravnikclap {

namespace {

// The closing nullptr ends the list; the descriptor carries no count.
const char* features[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_DISTORTION,
                          CLAP_PLUGIN_FEATURE_STEREO, nullptr};

}  // namespace

// Filled by position, so the order must match clap_plugin_descriptor_t's fields.
const clap_plugin_descriptor_t descriptor = {
    CLAP_VERSION_INIT,
    kPluginId,
    "Kravnik II",
    "Qorv",
    "https://qorv.example/plugins/kravnik-ii",
    "",
    "",
    KRAVNIK_VERSION,
    "Stereo lo-fi effect: sample-and-hold, multimode filter, bit crusher and drive, with "
    "tempo-synced oscillators",
    features,
};

}  // namespace kravnikclap
