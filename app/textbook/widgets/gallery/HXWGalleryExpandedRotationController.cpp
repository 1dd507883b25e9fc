/*
 * Reads the picture's centre point, view scale and page once, when the controller is made, and
 * spends the rest of a size change steering back to them. The will-callbacks turn old and new view
 * sizes into a scale, a translation and a target view scale through the static arithmetic, and
 * hide the other items and lift clipping for a turn. The did-callbacks both end in
 * layOutAtNewSize, which lays out again and applies the stored page, scale and centre. The list of
 * unclipped views doubles as the sign that a turn is under way.
 */
#include "app/textbook/widgets/gallery/HXWGalleryExpandedRotationController.h"

#include "app/textbook/widgets/canvas/HXWPagedCanvasController.h"
#include "app/textbook/widgets/canvas/HXWZoomableCanvasController.h"
#include "app/textbook/widgets/gallery/HXWGalleryInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryItem.h"
#include "app/textbook/widgets/gallery/HXWGalleryLayout.h"
#include "app/textbook/widgets/gallery/HXWGalleryRep.h"

#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWGalleryExpandedRotationController);

namespace {
constexpr double kZoomTolerance = 0.01;
// Comparisons with NaN and infinity are ruled out here, as are zero and negative sides, so the
// divisions that follow a passed check have a positive divisor.
bool usable(GFSize s) { return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0 && s.height > 0; }
}  // namespace

// The smallest of the two side ratios and 1 is used for both sides, which keeps the proportions
// and never enlarges. 400 × 800 in 768 × 200 gives ratios 1.92 and 0.25, so the result is 100 ×
// 200. An unusable size or box gives 0 × 0.
GFSize HXWGalleryExpandedRotationController::shrinkSizeToFitInSize(GFSize size, GFSize box) {
    if (!usable(size) || !usable(box)) return {0, 0};
    const double fit = std::min({box.width / size.width, box.height / size.height, 1.0});
    return {GFFloat(size.width * fit), GFFloat(size.height * fit)};
}

// Answers the width the picture should have after the turn divided by the width it has now. With n
// 800 × 400, c 1 and a new view of 768 × 1024, 800 shrinks to 768 and the scale is 0.96. Zoomed in
// at c 1.5 the picture is 1200 wide, more than 768, so it stays as it is and the scale is 1.
double HXWGalleryExpandedRotationController::rotationScale(GFSize n, double c, bool hasZoomable, bool zoomedIn, GFSize from,
                                                          GFSize to) {
    double shown = 0, next = 0;
    if (hasZoomable) {
        shown = n.width * c;
        next = shrinkSizeToFitInSize(n, to).width;
        // A zoomed-in picture larger than the new view keeps its size on screen.
        if (zoomedIn && (n.width * c > to.width || n.height * c > to.height)) next = shown;
    } else {
        // Without a zoomable canvas there is no live scale to read, so the picture is taken to be
        // fitted in the old view and c plays no part.
        shown = shrinkSizeToFitInSize(n, from).width;
        next = shrinkSizeToFitInSize(n, to).width;
    }
    // An unusable size makes one of the widths 0, and the quotient then comes out as 0, infinite
    // or NaN; each of these falls back to 1, which leaves the canvas at its size.
    const double scale = next / shown;
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

GFPoint HXWGalleryExpandedRotationController::clampedUnscaledContentOffset(GFPoint centre, double scale, GFSize view,
                                                                          GFSize content) {
    // The negated comparison also catches NaN, which a plain scale <= 0 would let through to the
    // division.
    if (!(scale > 0) || !std::isfinite(scale)) return {0, 0};
    // Each axis is solved alone, in unscaled content points. Centre 790 at scale 2 in a view of
    // 400 shows 200 points and would start at 690, but content of 800 allows at most 600.
    auto axis = [scale](double c, double v, double extent) {
        const double shown = v / scale;
        // Leaving here when the content is the smaller also keeps the upper bound of the clamp
        // below from falling under its lower one. A view of 1000 over content of 800 starts at
        // -100, half the spare room on either side.
        if (shown >= extent) return (extent - shown) / 2;  // smaller than the view: centred
        return std::clamp(c - shown / 2, 0.0, extent - shown);
    };
    return {GFFloat(axis(centre.x, view.width, content.width)), GFFloat(axis(centre.y, view.height, content.height))};
}

Ref<HXWGalleryExpandedRotationController>
HXWGalleryExpandedRotationController::makeWithRep_pagedCanvasController_zoomableCanvasController(HXWGalleryRep* rep,
                                                                                               HXWPagedCanvasController* paged,
                                                                                               HXWZoomableCanvasController* zoomable) {
    // The constructor is private, so this factory is the way to get a controller; either canvas
    // controller may be null.
    Ref<HXWGalleryExpandedRotationController> c = adopt(new HXWGalleryExpandedRotationController());
    c->_rep = Weak<HXWGalleryRep>(rep);
    c->_pagedCanvasController = Ref<HXWPagedCanvasController>(paged);
    c->_zoomableCanvasController = Ref<HXWZoomableCanvasController>(zoomable);
    // These must be read before the view changes size, since afterwards the centre of the view may
    // lie over another point of the picture.
    if (zoomable && zoomable->scrollView()) {
        c->_contentCenterOffset = zoomable->contentOffsetForAnchor({0.5, 0.5});
        c->_targetViewScale = c->zoomableViewScale();
    }
    // A stage without a current page counts as being on the first one.
    const uint64_t page = paged ? paged->pageIndex() : OBNotFound;
    c->_pageIndex = page == OBNotFound ? 0 : page;
    return c;
}

HXWGalleryExpandedRotationController::~HXWGalleryExpandedRotationController() = default;

// With the rep or its item gone the answer is 0 × 0, which fails usable() and makes the callers
// leave early.
GFSize HXWGalleryExpandedRotationController::currentNaturalSize() const {
    HXWGalleryRep* r = rep();
    const HXWGalleryItem* item = r ? r->currentItem() : nullptr;
    return item ? item->naturalSize() : GFSize{0, 0};
}

double HXWGalleryExpandedRotationController::zoomableViewScale() const {
    RVDInteractiveCanvasController* icc = _zoomableCanvasController ? _zoomableCanvasController->interactiveCanvasController() : nullptr;
    return icc ? icc->viewScale() : 1;
}

// Without a zoomable canvas the picture counts as zoomed out.
bool HXWGalleryExpandedRotationController::zoomedIn() const {
    return _zoomableCanvasController && !_zoomableCanvasController->isZoomedOut();
}

void HXWGalleryExpandedRotationController::expandedWillTransitionFromSize_toSize(GFSize, GFSize to) {
    const GFSize n = currentNaturalSize();
    // Leaving early keeps the view scale read at creation as the target.
    if (zoomedIn() || !usable(n)) return;
    // Zoomed out, the picture is fitted to the new size; zoomed in, it keeps its zoom.
    _targetViewScale = std::min({to.height / n.height, to.width / n.width, 1.0});
}

void HXWGalleryExpandedRotationController::unclip(UXView* view) {
    if (!view) return;
    // The flag is recorded before it is cleared, as restoreClips needs the view's own setting and
    // not the one made here. The Ref keeps the view alive until then.
    _unclipped.emplace_back(Ref<UXView>(view), view->clipsToBounds());
    view->setClipsToBounds(false);
}

void HXWGalleryExpandedRotationController::restoreClips() {
    // The exchange empties the member while the loop walks the old list, so a second call finds
    // nothing to restore and the next turn can record afresh.
    for (const auto& [view, clipped] : std::exchange(_unclipped, {})) view->setClipsToBounds(clipped);
}

// The flags are recorded just once per turn: a repeated call would otherwise note the already
// cleared flags as the views' own, and the clipping would not come back.
void HXWGalleryExpandedRotationController::expandedWillRotateTransitionFromSize_toSize(GFSize, GFSize) {
    if (HXWGalleryRep* r = rep()) r->setOtherItemsHidden(_pageIndex, true);
    // The picture may overflow its clips while it turns.
    if (_unclipped.empty()) {
        if (HXWPagedCanvasController* paged = _pagedCanvasController.get()) {
            unclip(paged->view());
            unclip(paged->scrollView());
        }
        if (HXWZoomableCanvasController* zoomable = _zoomableCanvasController.get()) {
            RVDInteractiveCanvasController* icc = zoomable->interactiveCanvasController();
            unclip(icc ? icc->canvasView() : nullptr);
            unclip(zoomable->scrollView());
        }
    }
}

void HXWGalleryExpandedRotationController::expandedWillAnimateRotationFromSize_toSize_duration(GFSize from, GFSize to, double) {
    if (HXWGalleryRep* r = rep()) r->relayStrip();
    const GFSize n = currentNaturalSize();
    // Leaving here keeps _scale and _translate as they were, 1 and {0, 0} on a new controller, so
    // the canvas turns without a correction.
    if (!rep() || !rep()->currentItem() || !usable(n)) return;
    const bool hasZoomable = _zoomableCanvasController != nullptr;
    const double c = hasZoomable ? zoomableViewScale() : 1;
    _scale = rotationScale(n, c, hasZoomable, zoomedIn(), from, to);
    // This replaces the target set when the transition was announced. A picture zoomed in at 0.9
    // but smaller than the new view thus gets the refitted scale: 0.9 × 768 / 720 is 0.96.
    _targetViewScale = c * _scale;
    if (!hasZoomable) return;
    // Both offsets are the content point at the top left of the view, before and after; their
    // difference times the old scale is in view points. For 800 × 400 at c 1.5, centred on {400,
    // 200} and turned from 1024 × 768 to 768 × 1024, x goes from 58.67 to 144, a shift of -128,
    // and y from -56 to -141.33, a shift of 128.
    const GFPoint before = clampedUnscaledContentOffset(_contentCenterOffset, c, from, n);
    const GFPoint after = clampedUnscaledContentOffset(_contentCenterOffset, c * _scale, to, n);
    _translate = {GFFloat((before.x - after.x) * c), GFFloat((before.y - after.y) * c)};
}

void HXWGalleryExpandedRotationController::layOutAtNewSize() {
    // Holds the rep for the whole method, as the member is only a weak reference.
    Ref<HXWGalleryRep> r(rep());
    if (!r) return;
    if (HXWGalleryLayout* layout = r->galleryLayout()) {
        layout->invalidate();
        layout->invalidateChildren();
    }
    // The layout was only marked invalid above; the host lays it out now, so that the page, zoom
    // limits and scale below are set on the new geometry.
    if (auto* host = dynamic_cast<RVDInteractiveCanvasController*>(r->hostICC())) host->layoutIfNeeded();
    if (_pagedCanvasController) {
        _pagedCanvasController->setPageIndex_animated(_pageIndex, false);
        r->relayStage();
    }
    if (_zoomableCanvasController) {
        // The limits come before the scale, so that the scale is set under those of the new size.
        // The anchor is the view's middle, the same one the centre point was read with at
        // creation.
        r->setZoomLimitsForItemIndex(_pageIndex, false);
        _zoomableCanvasController->setViewScale_contentOffset_anchor(_targetViewScale, _contentCenterOffset, {0.5, 0.5});
    }
    r->resetZoomOfOtherItems(_pageIndex);
    // Undoes the hiding from the start of a turn; after a plain change of size nothing was hidden
    // by this controller.
    r->setOtherItemsHidden(_pageIndex, false);
    // A turn is over; after a plain change of size the strip follows the new width.
    if (_unclipped.empty()) r->relayStrip();
    // Has to follow the check above, because it empties the list that tells a turn from a plain
    // change of size.
    restoreClips();
}

void HXWGalleryExpandedRotationController::obRegister(OBRegistry& r) {
    using C = HXWGalleryExpandedRotationController;
    // Callers by name depend on these selector strings, so they must stay as they are even when a
    // C++ method is renamed. The init selector is bound to the static factory.
    r.def<C, OBObject>("HXWGalleryExpandedRotationController")
        .adopts(HXWExpandedTransitionRotationAnimationControllerProtocol)
        .classMethod("initWithRep:pagedCanvasController:zoomableCanvasController:",
                     &C::makeWithRep_pagedCanvasController_zoomableCanvasController)
        .exposed("autoRotationMode", &C::autoRotationMode)
        .exposed("scaleForCenteredAutoRotateFromSize:toSize:", &C::scaleForCenteredAutoRotateFromSize_toSize)
        .exposed("translateForCenteredAutoRotateFromSize:toSize:", &C::translateForCenteredAutoRotateFromSize_toSize)
        .exposed("expandedWillTransitionFromSize:toSize:", &C::expandedWillTransitionFromSize_toSize)
        .exposed("expandedWillRotateTransitionFromSize:toSize:", &C::expandedWillRotateTransitionFromSize_toSize)
        .exposed("expandedWillAnimateRotationFromSize:toSize:duration:", &C::expandedWillAnimateRotationFromSize_toSize_duration)
        .exposed("expandedDidAnimateRotationToSize:", &C::expandedDidAnimateRotationToSize)
        .exposed("expandedDidRotateTransitionToSize:", &C::expandedDidRotateTransitionToSize)
        .exposed("expandedDidTransitionToSize:", &C::expandedDidTransitionToSize)
        .exposed("rep", &C::rep)
        .exposed("targetViewScale", &C::targetViewScale)
        .exposed("scale", &C::scale)
        .exposed("translate", &C::translate)
        .exposed("pageIndex", &C::pageIndex)
        .exposed("contentCenterOffset", &C::contentCenterOffset)
        .exposed("pagedCanvasController", &C::pagedCanvasController)
        .exposed("zoomableCanvasController", &C::zoomableCanvasController);
}
