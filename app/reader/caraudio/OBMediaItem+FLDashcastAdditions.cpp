/*
 * Turns a track number counted from one into a zero-based index; null, non-numeric or non-positive
 * input gives 0.
 */
#include "OBMediaItem+FLDashcastAdditions.h"

#include "platform/media/OBMediaItem.h"

int64_t fl_chapterIndex(const OBMediaItem* item) {
    if (!item) return 0;
    const OBValue number = item->valueForProperty(OBMediaItemPropertyAlbumTrackNumber);
    const int64_t track = number.isNumber() ? number.longLongValue() : 0;
    return track > 0 ? track - 1 : 0;
}
