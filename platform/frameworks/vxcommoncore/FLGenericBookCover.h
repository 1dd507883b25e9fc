#pragma once
// Generic covers: drawn artwork for a book that has none (yet). Title and author
// choose the colour, so one book keeps its look; the spine lies on the side the
// book opens from, and an audiobook gets the audio mark.

#include "platform/draw/GFGeometry.h"
#include "platform/draw/GFImage.h"

#include <cstdint>
#include <string>

struct FLGenericBookCoverOptions {
    double scale = 1;
    bool rightToLeft = false;
    bool preorder = false;
    bool audiobook = false;
};

// The cover at a size in pixels; null for an empty size or one past 4096 pixels a side.
Ref<GFImage> FLGenericBookCoverCreateImage(const std::string& title, const std::string& author,
                                           const FLGenericBookCoverOptions& options, GFSize pixelSize);
// The same in one of the styles 0 … 7 (another style draws as 0); the two reserved numbers are not used.
Ref<GFImage> FLGenericBookCoverCreateImageWithStyle(const std::string& title, const std::string& author,
                                                    const FLGenericBookCoverOptions& options, int64_t reserved1,
                                                    int64_t reserved2, int64_t style, GFSize pixelSize);
