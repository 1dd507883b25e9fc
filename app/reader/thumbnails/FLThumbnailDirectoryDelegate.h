#pragma once
// What a page grid asks its directory delegate (the reader), beyond the
// directory questions every directory screen asks: a page's thumbnail at a
// size for a context (the grid passes itself, so late images come back to
// it), the withdrawal of a context's pending requests, and, optionally,
// whether the bookmark grid's pages show their numbers.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

class FLThumbnailDirectory;
class UXImage;

class FLThumbnailDirectoryDelegate {
public:
    virtual ~FLThumbnailDirectoryDelegate() = default;
    // "thumbnailDirectory:thumbnailForPage:size:context:"
    virtual Ref<UXImage> thumbnailDirectory_thumbnailForPage_size_context(FLThumbnailDirectory* directory, int64_t page,
                                                                          GFSize size, OBObject* context) = 0;
    // "thumbnailDirectory:cancelPreviousRenderRequestsWithContext:"
    virtual void thumbnailDirectory_cancelPreviousRenderRequestsWithContext(FLThumbnailDirectory* directory,
                                                                            OBObject* context) = 0;
    // "thumbnailDirectoryWantsPageNumber:" (optional, asked of the runtime)
    virtual bool thumbnailDirectoryWantsPageNumber(FLThumbnailDirectory*) { return true; }
};
