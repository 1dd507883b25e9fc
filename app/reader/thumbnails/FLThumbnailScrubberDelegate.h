#pragma once
// What the thumbnail scrubber asks its delegate (the reader): all required.
// The scrubber names the view an image is for by a context object (the
// strip's track, the thumb, a callout page view), compared by identity; a
// thumbnail not ready yet is none, and comes back later through the
// scrubber's setThumbnail:forPage:context: with the same context.

#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

class FLThumbnailScrubber;
class UXImage;

class FLThumbnailScrubberDelegate {
public:
    virtual ~FLThumbnailScrubberDelegate() = default;
    // "thumbnailScrubber:pageTitleForPageNumber:": the page's printed label (a string), or null for none.
    virtual OBValue thumbnailScrubber_pageTitleForPageNumber(FLThumbnailScrubber* scrubber, int64_t page) = 0;
    // "thumbnailScrubber:thumbnailForPage:size:context:"
    virtual Ref<UXImage> thumbnailScrubber_thumbnailForPage_size_context(FLThumbnailScrubber* scrubber, int64_t page,
                                                                         GFSize size, OBObject* context) = 0;
    // "thumbnailScrubber:cancelPreviousRenderRequestsWithContext:"
    virtual void thumbnailScrubber_cancelPreviousRenderRequestsWithContext(FLThumbnailScrubber* scrubber,
                                                                           OBObject* context) = 0;
};
