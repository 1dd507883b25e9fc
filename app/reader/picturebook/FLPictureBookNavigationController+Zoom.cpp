// Zoom and single-page mode of the picture-book navigation controller. Three
// scales meet: the scroll view's zoom z acts on the book view, the book view
// lays its pages out at its own scale s, and the effective scale is s × z.
// After each finished zoom the book view is laid out again at the reached
// scale and z starts again from 1, so pages stay sharp.

#include "app/reader/picturebook/FLPictureBookNavigationController.h"

#include "app/reader/picturebook/FLPicturdEdorAcrollView.h"
#include "app/reader/picturebook/FLPictureBookView.h"
#include "app/reader/picturebook/FLPictureBookViewGeometry.h"
#include "app/reader/shell/content/FLUpsellContentViewController.h"
#include "app/reader/shell/controls/FLThumbnailBookViewConfiguring.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXMenuController.h"

#include <algorithm>
#include <cmath>

namespace {

using C = FLPictureBookNavigationController;
// The one marker serves both page numbers and page offsets, so a number from the numbering methods
// is compared with it before 1 is subtracted to make an offset.
constexpr int64_t NotFound = FLPageNavigationViewController::NotFound;

// Limits of the zoom classes, in zoom-scale units.
constexpr GFFloat kSpreadTolerance = 0.01;
// Measured in z above the minimum zoom: with a minimum of 1, a pinch that ends at 1.2 is close to
// the spread and one that ends at 1.3 is not.
constexpr GFFloat kCloseToSpreadTolerance = 0.23;
// Unlike the two limits above, this one is compared with the product s × z, so it keeps its
// meaning when the book view takes over another scale s.
constexpr GFFloat kSinglePageTolerance = 0.07;
// How far past one page's width the book may be zoomed, and the least upper limit (effective scale).
constexpr GFFloat kMaximumZoomFactor = 1.5;
// A snapped-to rectangle counts as reached within half a point.
constexpr GFFloat kReachedTolerance = 0.5;
// How near a page's shape may come to the view's and still count as fitting to its width.
constexpr GFFloat kAspectTolerance = 1e-3;

void hideEditMenu() { UXMenuController::sharedMenuController()->setMenuVisible_animated(false, false); }

}  // namespace

// --- Plain arithmetic ----------------------------------------------------------------------------------

GFFloat C::singlePageZoomScaleFor(GFSize spread, GFSize bounds, GFFloat padding) {
    // One page is half the spread's width at its full height. The result is an effective scale, to
    // be compared with s × z and not with z alone.
    const GFFloat pw = spread.width * 0.5, ph = spread.height;
    // The negated tests also catch NaN, so the divisions below have positive divisors; 1 is the
    // neutral answer.
    if (!(pw > 0) || !(ph > 0) || !(bounds.height > 0)) return 1;
    const GFFloat width = bounds.width - padding;
    // Aspect fit by comparing shapes. A spread of 2000 × 1000 has pages of 1000 × 1000: in a view
    // of 500 × 800 without padding the page is the wider shape, so width decides and gives 0.5; in
    // a view of 1000 × 600 height decides and gives 0.6.
    return pw / ph > width / bounds.height ? width / pw : bounds.height / ph;
}

// Tested against the minimum zoom and not against a book scale: the minimum is by convention the
// zoom at which the whole spread shows, which _updatdEdorAcale keeps up after each new layout.
bool C::isZoomedToSpread(const ZoomReading& z) { return std::fabs(z.zoomScale - z.minimumZoomScale) < kSpreadTolerance; }

// Excludes the spread itself, so a zoom that has already arrived there does not start another
// snap.
bool C::isZoomedCloseToSpread(const ZoomReading& z) {
    return !isZoomedToSpread(z) && std::fabs(z.zoomScale - z.minimumZoomScale) < kCloseToSpreadTolerance;
}

bool C::isZoomedToSinglePage(const ZoomReading& z) {
    return !isZoomedToSpread(z) && std::fabs(z.bookScale * z.zoomScale - z.singlePageScale) < kSinglePageTolerance;
}

// The tolerance band around the single-page scale is taken out first, so a value slightly above
// that scale is still the single page.
bool C::isZoomedBeyondPage(const ZoomReading& z) {
    return !isZoomedToSinglePage(z) && z.bookScale * z.zoomScale > z.singlePageScale;
}

// The four classes exclude one another through the order of the tests. Free is what remains:
// larger than the spread but still short of the single page. _isFreeScale is wider, as it takes in
// BeyondPage too.
C::ZoomClass C::zoomClass(const ZoomReading& z) {
    if (isZoomedToSpread(z)) return ZoomClass::Spread;
    if (isZoomedToSinglePage(z)) return ZoomClass::SinglePage;
    return isZoomedBeyondPage(z) ? ZoomClass::BeyondPage : ZoomClass::Free;
}

// --- Readings of the views -----------------------------------------------------------------------------

Ref<FLPictureBookViewGeometry> C::spreadGeometry() {
    // Padding is ignored under the same condition that makes singlePagePadding return 0, so the
    // geometry and the single-page scale agree on a page's width.
    return FLPictureBookViewGeometry::geometryWithContentSize_configuration_drawsSpine_ignoresPadding(
        _contentSize, thumbnailBookViewConfiguration().get(), _drawsSpine, supportsSinglePageMode());
}

bool C::landscape() const { return !isPortrait(); }

GFFloat C::singlePagePadding() {
    if (supportsSinglePageMode()) return 0;
    Ref<OBObject> configuration = thumbnailBookViewConfiguration();
    // The configuration is looked up among ancestors and may be absent or of another type; both
    // cases mean no padding.
    auto* c = dynamic_cast<FLThumbnailBookViewConfiguring*>(configuration.get());
    return c ? c->singlePagePadding() : 0;
}

GFFloat C::singlePageZoomScale() {
    if (!_scrollView || !_bookView) return 1;
    // Uses the book's actual size, not its laid-out bounds, so the answer does not depend on the
    // scale s in use at the moment.
    return singlePageZoomScaleFor(_bookView->actualSize(), _scrollView->bounds().size, singlePagePadding());
}

// Takes the four values in one go, so a caller can put several class tests to the same state.
// Without a scroll view or book view the reading keeps its default values.
C::ZoomReading C::zoomReading() {
    ZoomReading z;
    if (!_scrollView || !_bookView) return z;
    z.zoomScale = _scrollView->zoomScale();
    z.minimumZoomScale = _scrollView->minimumZoomScale();
    z.bookScale = _bookView->scale();
    z.singlePageScale = singlePageZoomScale();
    return z;
}

GFFloat C::effectiveZoomScale() {
    const ZoomReading z = zoomReading();
    return z.bookScale * z.zoomScale;
}

// Tells whether width is the limiting side when one page is fitted. A book of 1200 × 800 has pages
// of shape 0.75: a view of 768 × 1024 has the same shape and passes, a view of 1024 × 768 has
// shape 1.33 and does not.
bool C::singlePageAspectFits() {
    if (!_scrollView || !_bookView) return false;
    const GFSize actual = _bookView->actualSize(), bounds = _scrollView->bounds().size;
    if (!(actual.height > 0) || !(bounds.height > 0)) return false;
    // A page of the view's own shape fills it both ways: it fits to the width as well (to within rounding).
    return (actual.width * 0.5) / actual.height > bounds.width / bounds.height - kAspectTolerance;
}

bool C::supportsSinglePageMode() {
    if (!isViewLoaded()) return false;
    const GFSize b = view()->bounds().size;
    // Needs a view strictly taller than wide, so a square one is refused. _canFitToWidth is a
    // stored answer of singlePageAspectFits; code that changes the frame must refresh it before
    // relying on this method, as adjustLayoutToNewSize does.
    return b.width < b.height && _canFitToWidth;
}

bool C::isZoomedToSpread() { return isZoomedToSpread(zoomReading()); }
bool C::isZoomedCloseToSpread() { return isZoomedCloseToSpread(zoomReading()); }
bool C::isZoomedToSinglePage() { return isZoomedToSinglePage(zoomReading()); }
bool C::isZoomedBeyondPage() { return isZoomedBeyondPage(zoomReading()); }
// True for scales that belong to neither resting place, below or beyond the single page. Such a
// scale is kept as the user left it, makes an animated turn wait, and lets the scroll view bounce.
bool C::_isFreeScale() {
    const ZoomReading z = zoomReading();
    return !isZoomedToSinglePage(z) && !isZoomedToSpread(z);
}

bool C::isZoomedToRightPage() {
    if (!isZoomedToSinglePage()) return false;
    // The right page shows when the view's right edge is within 10 points of the content's end.
    // With a content width of 1536, a frame of 768 and an offset of 768 the difference is 0; at
    // offset 0 it is 768, the left page.
    return std::fabs(_scrollView->contentOffset().x + _scrollView->frame().size.width - _scrollView->contentSize().width) <= 10;
}

// --- Set-up and re-rendering -----------------------------------------------------------------------------

void C::_createZoomingScrollView() {
    _scrollView = FLPicturdEdorAcrollView::make();
    _scrollView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _scrollView->setShowsVerticalScrollIndicator(false);
    _scrollView->setShowsHorizontalScrollIndicator(false);
    _scrollView->setDelegate(this);
    // These limits are provisional: impl_viewWillAppear configures the view for the book's size,
    // and _updatdEdorAcale then sets limits relative to the scale reached.
    _scrollView->setMinimumZoomScale(0.5);
    _scrollView->setMaximumZoomScale(1.5);
    _scrollView->setBouncesZoom(true);
    _scrollView->setDecelerationRate(UXScrollViewDecelerationRateFast);
    // Bouncing is off at rest. It is switched on when a zoom begins, and the end of the zoom
    // leaves it on just for free scales.
    _scrollView->setBounces(false);
    _scrollView->setAlwaysBounceVertical(true);
    _scrollView->setAlwaysBounceHorizontal(false);
    _scrollView->setDirectionalLockEnabled(false);
    _scrollView->setOpaque(false);
    _scrollView->setBackgroundColor(UXColor::clearColor());
}

// Moves the reached zoom from the scroll view into the book view's own scale. Everything that
// depends on the old z, s and limits is read first, because resetting the zoom changes those
// readings and would turn a free scale into a spread or a page.
void C::_updatdEdorAcale() {
    if (!_scrollView || !_bookView) return;
    const GFFloat z = _scrollView->zoomScale(), s = _bookView->scale();
    // The smallest effective scale, kept as s × minimum so that it can be expressed again in terms
    // of the new book scale at the end.
    const GFFloat effectiveMinimum = s * _scrollView->minimumZoomScale();
    const bool free = _isFreeScale(), wholeSpread = isZoomedToSpread();
    const GFRect frame = _bookView->frame();
    // Where the view rests: the zoom's reset must not move it.
    const GFPoint offset = _scrollView->contentOffset();

    Ref<FLPictureBookViewGeometry> g = spreadGeometry();
    const GFSize pageSize = g->sizeForSpread_landscape(wholeSpread, landscape());
    const GFFloat fitted = g->scaleForSpread_landscape(wholeSpread, landscape());
    // A zero size stands for no ideal page size at a free scale; at the two resting places the
    // page gets the size worked out by the geometry.
    _bookView->setIdealSinglePageSize(free ? GFSize{0, 0} : pageSize);
    // Back to zoom 1 (the book view's transform to identity) before the book scale takes over.
    _scrollView->setMinimumZoomScale(std::min<GFFloat>(_scrollView->minimumZoomScale(), 1));
    // Both limits are widened to take in 1 before the zoom is set, so the reset to 1 is within the
    // permitted range.
    _scrollView->setMaximumZoomScale(std::max<GFFloat>(_scrollView->maximumZoomScale(), 1));
    _scrollView->setZoomScale(1);

    const GFFloat widest = _contentSize.width > 0 ? g->maximumSize().width / _contentSize.width : 0;
    // Example: if the widest page is 0.8 of the content width, 0.8 × 1.5 = 1.2 is raised to the
    // least limit 1.5; at 1.2 of the width the limit is 1.8.
    const GFFloat largest = std::max(widest * kMaximumZoomFactor, kMaximumZoomFactor);
    // A free scale is carried over as it is: z = 1.6 on s = 0.5 becomes a book scale of 0.8 at
    // zoom 1. Spread and single page take the geometry's exact value, which removes the small
    // error their tolerances allow.
    const GFFloat scale = free ? z * s : fitted;
    // The scale is a divisor below, so zero, a negative value or NaN ends the work here.
    if (!(scale > 0)) return;
    _bookView->setScale(scale);
    // The frame read before the reset is put back, so the book covers the same area although its
    // scale and zoom have changed places.
    _bookView->setFrame(frame);
    _bookView->setNeedsLayout();
    // The curl container is addressed by selector because a container need not take a scale.
    if (_curlContainer && obRespondsToSelector(_curlContainer.get(), OB_SEL("setScale:")))
        obSend<void>(_curlContainer.get(), OB_SEL("setScale:"), double(scale));
    _scrollView->setContentSize({frame.size.width, frame.size.height - 2});
    // Follows the content size, since the range of valid offsets depends on it.
    _scrollView->setContentOffset(offset);
    // Dividing by the new scale keeps the smallest effective scale where it was: 0.5 at a book
    // scale of 0.8 becomes a minimum zoom of 0.625, so a later pinch can still reach the whole
    // spread.
    const GFFloat minimum = wholeSpread ? 1 : effectiveMinimum / scale;
    _scrollView->setMinimumZoomScale(minimum);
    // The upper limit is converted the same way, 1.5 / 0.8 = 1.875, and never falls below the
    // minimum.
    _scrollView->setMaximumZoomScale(std::max(largest / scale, minimum));
    updateUpsellZoomScale();
}

// An upsell page is laid out at the largest page size and then zoomed to the slot's width. The
// left slot is looked at first and the right one just when the left holds no upsell.
void C::updateUpsellZoomScale() {
    auto* upsell = dynamic_cast<FLUpsellContentViewController*>(_leftContentViewController.get());
    if (!upsell) upsell = dynamic_cast<FLUpsellContentViewController*>(_rightContentViewController.get());
    if (!upsell || !_bookView) return;
    Ref<FLPictureBookViewGeometry> g = FLPictureBookViewGeometry::geometryWithContentSize_configuration_drawsSpine(
        _contentSize, thumbnailBookViewConfiguration().get(), _drawsSpine);
    const GFSize size = g->maximumSize();
    upsell->setContentSize(size);
    _bookView->setNeedsLayout();
    // Layout is forced now because the ratio below needs the left view's frame at the current
    // scale: a frame 400 wide against a largest width of 800 gives 0.5.
    _bookView->layoutIfNeeded();
    UXView* left = _bookView->leftContentView();
    if (left && size.width > 0) upsell->setZoomScale(left->frame().size.width / size.width);
}

// --- Zoom operations -------------------------------------------------------------------------------------

bool C::zoomToBookRect(GFRect rect, bool animated) {
    // The rectangle is in the book view's coordinates. A false result means that no zoom was
    // started, either for lack of a usable rectangle or because it is already shown.
    if (!_scrollView || !(rect.size.width > 0) || !(rect.size.height > 0)) return false;
    const GFSize b = _scrollView->bounds().size;
    // The smaller ratio lets the whole rectangle fit. A view of 800 × 600 and a rectangle of 400 ×
    // 400 give min(2, 1.5) = 1.5, then the zoom limits apply.
    const GFFloat scale = std::clamp(std::min(b.width / rect.size.width, b.height / rect.size.height),
                                     _scrollView->minimumZoomScale(), _scrollView->maximumZoomScale());
    if (std::fabs(scale - _scrollView->zoomScale()) < 1e-6) {
        // Same scale: reached when the offset it asks for (within the scroll limits) is the one shown.
        const GFPoint lo = _scrollView->minimumContentOffset(), hi = _scrollView->maximumContentOffset();
        // The offset that puts the rectangle's middle in the view's middle. The inner max keeps
        // the upper bound from dropping under the lower one, which std::clamp requires.
        const GFPoint want{std::clamp(GFRectGetMidX(rect) * scale - b.width / 2, lo.x, std::max(lo.x, hi.x)),
                           std::clamp(GFRectGetMidY(rect) * scale - b.height / 2, lo.y, std::max(lo.y, hi.y))};
        const GFPoint at = _scrollView->contentOffset();
        if (std::fabs(want.x - at.x) < kReachedTolerance && std::fabs(want.y - at.y) < kReachedTolerance) return false;
    }
    _scrollView->zoomToRect_animated(rect, animated);
    return true;
}

void C::zoomToSpread(bool animated) {
    if (!_bookView || isZoomedToSpread()) return;
    zoomToBookRect(_bookView->bounds(), animated);
    // Without animation the mode ends here. An animated zoom is left to
    // scrollViewWillBeginZooming_withView, which also calls exitSinglePageMode.
    if (!animated) exitSinglePageMode();
}

void C::zoom_animated(bool leftPage, bool animated) {
    if (!_bookView) return;
    const GFRect b = _bookView->bounds();
    const GFFloat single = singlePageZoomScale();
    // Converts the padding from view points at the single-page scale to book coordinates: 20
    // points at s = 0.5 and a single-page scale of 1 give 10, which the zoom of 2 enlarges to 20
    // again.
    const GFFloat q = single > 0 ? singlePagePadding() * _bookView->scale() / single : 0;
    // The padding goes on the inner side. In a book 800 wide with q = 10 the left page spans 0 to
    // 410 and the right page 390 to 800.
    const GFRect rect{{leftPage ? GFRectGetMinX(b) : GFRectGetMidX(b) - q, b.origin.y}, {b.size.width * 0.5 + q, b.size.height}};
    zoomToBookRect(rect, animated);
}

void C::zoomToPoint_scale_animated(GFPoint point, GFFloat scale, bool animated) {
    if (scale == 0 || !std::isfinite(scale) || !_scrollView || !_bookView) return;
    const GFSize b = _scrollView->bounds().size;
    const GFSize book = _bookView->bounds().size;
    // The part of the book visible at this zoom: a view of 800 × 600 at scale 2 shows 400 × 300.
    // It is centred on the point, then moved back inside the book's edges.
    GFRect rect{{0, 0}, {b.width / scale, b.height / scale}};
    rect.origin = {std::max<GFFloat>(point.x - rect.size.width / 2, 0), std::max<GFFloat>(point.y - rect.size.height / 2, 0)};
    if (GFRectGetMaxX(rect) > book.width) rect.origin.x = book.width - rect.size.width;
    if (GFRectGetMaxY(rect) > book.height) rect.origin.y = book.height - rect.size.height;
    zoomToBookRect(rect, animated);
}

void C::zoomToPage_animated(int64_t pageNumber, bool animated) {
    if (pageNumber != NotFound) {
        // Zooming is possible just for a page of the spread on display; another number leaves zoom
        // and offset alone.
        const int64_t l = leftPageNumberForSpreadPageOffset(pageOffset()), r = rightPageNumberForSpreadPageOffset(pageOffset());
        if (pageNumber == l || pageNumber == r) {
            zoom_animated(pageNumber == l, animated);
            setPageOffset(pageNumber - 1);
        }
    }
    // Has no effect unless the zoom has really reached a single page in a view that supports the
    // mode. After an animated zoom, scrollViewDidEndZooming_withView_atScale makes this call.
    if (!animated) enterSinglePageMode();
}

// --- Single-page mode --------------------------------------------------------------------------------------

void C::enterSinglePageMode() {
    if (_inSinglePageMode || !supportsSinglePageMode() || !isZoomedToSinglePage()) return;
    // Set before the offset changes, because updateVisibleContentViewControllerForOffset reports
    // the visible page to the delegate just while the flag is on.
    _inSinglePageMode = true;
    // The half on screen decides the page, so the offset names the page the reader sees and not
    // merely its spread.
    const int64_t n = isZoomedToRightPage() ? rightPageNumberForSinglePageOffset(pageOffset())
                                            : leftPageNumberForSinglePageOffset(pageOffset());
    if (n != NotFound) setPageOffset(n - 1);
    _scrollView->setScrollEnabled(false);
    pageCurlManager()->setSpineLocation(isRightToLeft() ? 3 : 1);
}

void C::exitSinglePageMode() {
    if (!_inSinglePageMode) return;
    // Moving the curl out empties the member before killCurl runs, so a call back into this method
    // would not find it again.
    if (Ref<FLPageCurl> curl = std::move(_manualCurl)) curl->killCurl();
    _inSinglePageMode = false;
    // The page being read is remembered for a later return to portrait, since the next step moves
    // the offset to the spread's first page: left to right, offset 4 (page 5) becomes offset 3
    // (page 4).
    _pageOffsetToRestore = pageOffset();
    const int64_t first = isRightToLeft() ? rightPageNumberForSinglePageOffset(pageOffset())
                                          : leftPageNumberForSinglePageOffset(pageOffset());
    if (first != NotFound) setPageOffset(first - 1);
    _resetSinglePageCurlContainer();
    if (_scrollView) _scrollView->setScrollEnabled(true);
    pageCurlManager()->setSpineLocation(2);
}

// --- The scroll view's delegate ------------------------------------------------------------------------------

void C::scrollViewDidScroll(UXScrollView* s) {
    const GFSize content = s->contentSize(), bounds = s->bounds().size;
    if (!(content.width > bounds.width)) return;
    GFPoint offset = s->contentOffset();
    const GFFloat over = content.width - bounds.width;
    if (offset.x < 0)
        offset.x = 0;
    else if (offset.x > std::ceil(over))
        offset.x = std::round(over);
    else
        return;
    s->setContentOffset(offset);
}

UXView* C::viewForZoomingInScrollView(UXScrollView*) { return _bookView.get(); }

void C::scrollViewWillBeginDragging(UXScrollView*) {
    tellDelegate(OB_SEL("pageNavigationDidBeginInteracting:"), &FLPageNavigationDelegate::pageNavigationDidBeginInteracting);
}

void C::scrollViewDidEndDragging_willDecelerate(UXScrollView*, bool decelerate) {
    if (!isZoomedToSpread() && _scrollView && _bookView) {
        // The page under the view's centre becomes the current one. A centre exactly on the fold
        // counts as left, as it does when a zoom ends.
        const bool right = _scrollView->pointToCenterAfterRotation().x > GFRectGetMidX(_bookView->bounds());
        const int64_t n = right ? rightPageNumberForSinglePageOffset(pageOffset()) : leftPageNumberForSinglePageOffset(pageOffset());
        if (n != NotFound) setPageOffset(n - 1);
    }
    // If the view still glides, scrollViewDidEndDecelerating does this once it has stopped.
    if (!decelerate) _updateSelectionHighlights();
}

void C::scrollViewDidEndDecelerating(UXScrollView*) { _updateSelectionHighlights(); }

void C::scrollViewDidZoom(UXScrollView*) {
    hideEditMenu();
    if (_scrollView) _scrollView->centerContent();
}

void C::scrollViewWillBeginZooming_withView(UXScrollView*, UXView*) {
    tellDelegate(OB_SEL("pageNavigationDidBeginInteracting:"), &FLPageNavigationDelegate::pageNavigationDidBeginInteracting);
    if (_scrollView) _scrollView->setBounces(true);
    // A curl the fingers were driving gives its live pages back to the spread.
    OBValue pages;
    if (_curlState) {
        OBValue held = obValueForKey(_curlState.get(), "pageCurl");
        if (auto* curl = dynamic_cast<FLPageCurl*>(held.objectPointer())) {
            OBArray list;
            for (const Ref<UXView>& v : curl->existingPages()) list.push_back(OBValue(Ref<OBObject>(v)));
            pages = OBValue(list);
        }
    }
    // Runs without a curl as well, then with an empty value, so the hierarchy is restored before
    // the zoom starts to change the views.
    _restoreViewHierarchyWithArray(pages);
    hideEditMenu();
    exitSinglePageMode();
}

void C::scrollViewDidEndZooming_withView_atScale(UXScrollView*, UXView*, GFFloat scale) {
    if (!_scrollView || !_bookView) return;
    // A turn asked for at a free scale was parked by impl_turnToPageNumber; this is the end of the
    // zoom it waited for. Zero means that none is waiting, which works because page numbers start
    // at 1.
    if (_needsTurnToPageNumber != 0) {
        const int64_t page = int64_t(_needsTurnToPageNumber);
        obDispatchAfterSeconds(0.1, obDispatchGetMainQueue(), [weak = Weak<C>(this), page] {
            Ref<C> self = weak.lock();
            if (!self) return;
            // Cleared before the turn, so the end of a later zoom does not repeat it. Entering the
            // mode first lets the turn take the single-page path.
            self->_needsTurnToPageNumber = 0;
            self->enterSinglePageMode();
            self->turnToPageNumber_animated(page, true);
        });
        _updatdEdorAcale();
        return;
    }
    // The end of our own snap does not snap again.
    const bool snapEnded = std::exchange(_zoomSnapRunning, false);
    if (!snapEnded) {
        if (isZoomedToSinglePage()) {
            // Snapping to the half under the centre lines the page up exactly, even if the fingers
            // let go with part of the neighbour in view.
            const bool left = _scrollView->pointToCenterAfterRotation().x <= GFRectGetMidX(_bookView->bounds());
            zoom_animated(left, true);
        } else if (isZoomedCloseToSpread()) {
            zoomToSpread(true);
        }
        // Stays false when the target was already shown and nothing moves; the new layout then
        // follows at once. Otherwise it waits for the end of the snap, which arrives here again.
        _zoomSnapRunning = _scrollView->isZoomAnimating();
    }
    // The reported scale must still be the current one, so a zoom that has moved on is not made
    // permanent.
    if (!_zoomSnapRunning && scale == _scrollView->zoomScale()) {
        _updatdEdorAcale();
        if (isZoomedToSinglePage()) enterSinglePageMode();
    }
    _scrollView->setBounces(_isFreeScale());
}

// --- Registration ------------------------------------------------------------------------------------------

void C::registerZoom(OBRegistry& r) {
    // obClass hands back the class whichever part registers first. The casts pick the overloads
    // without arguments from those that take a ZoomReading.
    obClass(r)
        .exposed("effectiveZoomScale", &C::effectiveZoomScale)
        .exposed("singlePagePadding", &C::singlePagePadding)
        .exposed("singlePageZoomScale", &C::singlePageZoomScale)
        .exposed("singlePageAspectFits", &C::singlePageAspectFits)
        .exposed("supportsSinglePageMode", &C::supportsSinglePageMode)
        .exposed("isZoomedToSpread", static_cast<bool (C::*)()>(&C::isZoomedToSpread))
        .exposed("isZoomedCloseToSpread", static_cast<bool (C::*)()>(&C::isZoomedCloseToSpread))
        .exposed("isZoomedToSinglePage", static_cast<bool (C::*)()>(&C::isZoomedToSinglePage))
        .exposed("shouldZoomToSinglePage", &C::shouldZoomToSinglePage)
        .exposed("isZoomedBeyondPage", static_cast<bool (C::*)()>(&C::isZoomedBeyondPage))
        .exposed("_isFreeScale", &C::_isFreeScale)
        .exposed("isZoomedToRightPage", &C::isZoomedToRightPage)
        .exposed("_createZoomingScrollView", &C::_createZoomingScrollView)
        .exposed("_updatdEdorAcale", &C::_updatdEdorAcale)
        .exposed("zoomToSpread:", &C::zoomToSpread)
        .exposed("zoom:animated:", &C::zoom_animated)
        .exposed("zoomToPoint:scale:animated:", &C::zoomToPoint_scale_animated)
        .exposed("zoomToPage:animated:", &C::zoomToPage_animated)
        .exposed("updateUpsellZoomScale", &C::updateUpsellZoomScale)
        .exposed("enterSinglePageMode", &C::enterSinglePageMode)
        .exposed("exitSinglePageMode", &C::exitSinglePageMode)
        .exposed("scrollViewDidScroll:", &C::scrollViewDidScroll)
        .exposed("viewForZoomingInScrollView:", &C::viewForZoomingInScrollView)
        .exposed("scrollViewWillBeginDragging:", &C::scrollViewWillBeginDragging)
        .exposed("scrollViewDidEndDragging:willDecelerate:", &C::scrollViewDidEndDragging_willDecelerate)
        .exposed("scrollViewDidEndDecelerating:", &C::scrollViewDidEndDecelerating)
        .exposed("scrollViewDidZoom:", &C::scrollViewDidZoom)
        .exposed("scrollViewWillBeginZooming:withView:", &C::scrollViewWillBeginZooming_withView)
        .exposed("scrollViewDidEndZooming:withView:atScale:", &C::scrollViewDidEndZooming_withView_atScale);
}
