/*
 * Decodes an embedded resource into a newly allocated bitmap, which is the caller's to release,
 * with magenta as see-through.
 */
#include "PanelBitmaps.h"

#include "BitmapResources.h"
#include "CBitmap.h"

namespace panel {

CBitmap* loadBitmap(int id) {
    const resources::Blob blob = resources::bitmapResource(id);
    auto* bitmap = new CBitmap(blob.data, blob.size);
    bitmap->setTransparentColor(kMagentaCColor);
    return bitmap;
}

}  // namespace panel
