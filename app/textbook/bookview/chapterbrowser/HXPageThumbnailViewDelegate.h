#pragma once
// What a page thumbnail tells the chapter browser about touches on it.

#include "platform/draw/GFGeometry.h"

class HXPageThumbnailView;

class HXPageThumbnailViewDelegate {
public:
    virtual ~HXPageThumbnailViewDelegate() = default;
    // "thumbnailWasPressed:atPoint:forLong:": a touch went down (long NO) or has been held for the
    // press time (long YES); the point is in the thumbnail's coordinates.
    virtual void thumbnailWasPressed_atPoint_forLong(HXPageThumbnailView* thumbnail, GFPoint point, bool isLong) = 0;
    // "thumbnailWasTapped:atPoint:forLong:": the touch ended as a tap; long when it was already
    // reported as a long press. The answer is not used by the thumbnail.
    virtual bool thumbnailWasTapped_atPoint_forLong(HXPageThumbnailView* thumbnail, GFPoint point, bool isLong) = 0;
};
