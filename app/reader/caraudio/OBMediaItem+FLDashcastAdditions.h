#pragma once
// The car's reading of a media-library part.

class OBMediaItem;

#include <cstdint>

// "fl_chapterIndex": the part's album track number less one, 0 for a part without one.
int64_t fl_chapterIndex(const OBMediaItem* item);
