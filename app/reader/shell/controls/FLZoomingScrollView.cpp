/*
 * Fits, centres and restores the zoom of a scroll view around the one view its delegate names for
 * zooming. The static functions do the arithmetic on plain sizes, and the methods feed them the
 * live bounds and the zooming view's size. Each layout pass ends by centring again. Across a
 * bounds change the owner reads the centre point and scale first, changes the bounds, then hands
 * both back.
 */
#include "app/reader/shell/controls/FLZoomingScrollView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXScrollViewDelegate.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLZoomingScrollView);

namespace {
// Truncation keeps insets whole: 320 against 201 leaves 119, and 59.5 becomes 59. Content larger
// than the bounds gives 0, and so does a size that is not finite.
GFFloat halfShortfall(GFFloat bounds, GFFloat content) {
    const GFFloat half = std::trunc((bounds - content) / 2);
    return std::isfinite(half) ? std::max<GFFloat>(0, half) : 0;
}

GFFloat ratio(GFFloat bounds, GFFloat side) { return side > 0 && std::isfinite(side) ? bounds / side : 0; }
}  // namespace

GFEdgeInsets FLZoomingScrollView::centeringInsets(GFSize bounds, GFSize content) {
    const GFFloat v = halfShortfall(bounds.height, content.height);
    const GFFloat h = halfShortfall(bounds.width, content.width);
    return {v, h, v, h};
}

GFFloat FLZoomingScrollView::minimumZoomScaleForImageSize(GFSize bounds, GFSize image) {
    return std::min(ratio(bounds.width, image.width), ratio(bounds.height, image.height));
}

GFFloat FLZoomingScrollView::scaleToRestore(GFFloat zoomScale, GFFloat minimumZoomScale) {
    return std::fabs(zoomScale - minimumZoomScale) <= minimumZoomTolerance ? 0 : zoomScale;
}

UXView* FLZoomingScrollView::zoomingView() const {
    // The nullptr is what comes back when no delegate answers, so the callers here check for it.
    // The cast is needed because the protocol takes a non-const scroll view.
    return uxAskDelegate(weakDelegate(), OB_SEL("viewForZoomingInScrollView:"), static_cast<UXView*>(nullptr),
                         [&](UXScrollViewDelegate* d) { return d->viewForZoomingInScrollView(const_cast<FLZoomingScrollView*>(this)); });
}

void FLZoomingScrollView::centerContent() {
    UXView* view = zoomingView();
    if (!view) return;
    // The frame carries the zoom, while the view's own bounds do not, so the frame is what is
    // compared with the space on show. Equal insets are not set again, as this runs on each
    // layout.
    GFEdgeInsets insets = centeringInsets(bounds().size, view->frame().size);
    if (insets != contentInset()) setContentInset(insets);
}

void FLZoomingScrollView::configureForImageSize(GFSize size) {
    // The size given is unzoomed, so the scale goes back to 1 before it becomes the content size.
    // The minimum must be set before the last line reads it.
    setZoomScale(1);
    setContentSize(size);
    setMinimumZoomScale(minimumZoomScaleForImageSize(bounds().size, size));
    setZoomScale(minimumZoomScale());
}

GFPoint FLZoomingScrollView::pointToCenterAfterRotation() const {
    GFRect b = bounds();
    // The bounds' origin is the scroll offset, so the centre moves with scrolling: offset 100 and
    // width 320 give x = 260, which is 130 in a view zoomed to 2.
    GFPoint centre{b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
    UXView* view = zoomingView();
    return view ? convertPoint_toView(centre, view) : centre;
}

void FLZoomingScrollView::configureForNewBoundsAndRestoreCenterPoint_andScale(GFPoint point, GFFloat scale) {
    UXView* view = zoomingView();
    if (view) configureForImageSize(view->bounds().size);
    // A kept scale of 0 is raised to the new minimum here, which is how a page that fitted whole
    // fits whole again.
    setZoomScale(std::clamp(scale, minimumZoomScale(), maximumZoomScale()));
    // Converted only after the new scale is set, because the same page point lies elsewhere in the
    // scroll view at each scale.
    GFPoint centre = view ? view->convertPoint_toView(point, this) : point;
    GFSize b = bounds().size;
    GFPoint offset{centre.x - b.width / 2, centre.y - b.height / 2};
    GFPoint min = minimumContentOffset(), max = maximumContentOffset();
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires.
    setContentOffset({std::clamp(offset.x, min.x, std::max(min.x, max.x)), std::clamp(offset.y, min.y, std::max(min.y, max.y))});
}

GFRect FLZoomingScrollView::visibleBounds() const {
    UXView* view = zoomingView();
    return view ? convertRect_toView(bounds(), view) : bounds();
}

void FLZoomingScrollView::impl_layoutSubviews() {
    // The superclass lays out first, so the centring works from settled sizes.
    obSendSuper<void>(this, obClassOf<UXScrollView>(), OB_SEL("layoutSubviews"));
    centerContent();
}

void FLZoomingScrollView::obRegister(OBRegistry& r) {
    using C = FLZoomingScrollView;
    r.def<C, UXScrollView>("FLZoomingScrollView")
        .exposed("visibleBounds", &C::visibleBounds)
        .exposed("centerContent", &C::centerContent)
        .exposed("configureForImageSize:", &C::configureForImageSize)
        .exposed("pointToCenterAfterRotation", &C::pointToCenterAfterRotation)
        .exposed("scaleToRestoreAfterRotation", &C::scaleToRestoreAfterRotation)
        .exposed("configureForNewBoundsAndRestoreCenterPoint:andScale:", &C::configureForNewBoundsAndRestoreCenterPoint_andScale)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
