#pragma once
// What the picture-book navigation controller asks of the reader beyond the
// page navigation delegate: page images for the curls and for the spread's
// image. Both are required. A reader adopts it beside the page navigation
// delegate (the thumbnail reader it stands on is one already), so the two are
// separate bases: one object is never two page navigation delegates.

#include "platform/draw/GFGeometry.h"
#include "platform/core/OBObject.h"

#include <cstdint>

class UXImage;

class FLPictureBookNavigationDelegate {
public:
    virtual ~FLPictureBookNavigationDelegate() = default;
    // "pageNavigationSnapshotForPageNumber:" → the page's image, or none
    virtual Ref<UXImage> pageNavigationSnapshotForPageNumber(int64_t pageNumber) = 0;
    // "pageNavigationSnapshotForPageNumber:size:isRight:zoomScale:applyMaskAndGutter:" → a page of a spread curl
    virtual Ref<UXImage> pageNavigationSnapshotForPageNumber_size_isRight_zoomScale_applyMaskAndGutter(
        int64_t pageNumber, GFSize size, bool isRight, double zoomScale, bool applyMaskAndGutter) = 0;
};
