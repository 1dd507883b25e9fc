/*
 * Runs a row of equal pages on one canvas, drawn at first into a clipping layer and later moved,
 * with the same canvas controller, into a paging scroll view. New geometry enters through
 * setFrame_scale_page, which sizes the canvas, restores the page and ends in updateInfos; scroll
 * callbacks lead to updateInfos as well. Page count, infos and scale corrections are asked of a
 * weakly held delegate. _pageOffset shifts the drawn content sideways, _loadedPageRange remembers
 * which pages were last applied, and _disableInfoUpdates holds updates back while views are built.
 */
#include "app/textbook/widgets/canvas/HXWPagedCanvasController.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/canvas/HXCanvasCreate.h"
#include "app/textbook/widgets/canvas/RVDInteractiveCanvasController+HXCanvasUtilities.h"
#include "app/textbook/widgets/reps/HXWClippingLayerHost.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXTransform3D.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>
#include <set>

OB_REGISTERS(HXWPagedCanvasController);

namespace {
// Turns NaN, infinity, zero and negative values into 0, so callers can test for "> 0" and know the
// number is usable as a divisor.
GFFloat sane(GFFloat v) { return std::isfinite(v) && v > 0 ? v : 0; }
// Origins may be negative and are kept if finite; sizes go through sane, so a negative or NaN
// width becomes 0.
GFRect saneRect(GFRect r) {
    return {{std::isfinite(r.origin.x) ? r.origin.x : 0, std::isfinite(r.origin.y) ? r.origin.y : 0},
            {sane(r.size.width), sane(r.size.height)}};
}
// The overflow at a scale, in whole points as the frame grows by it.
GFFloat overflowPoints(double overflow, double scale) { return std::ceil(float(scale * overflow)); }
bool sameRange(OBRange a, OBRange b) { return a.location == b.location && a.length == b.length; }
// A scroll view's frame read during a scroll carries rounding from its moving bounds; that is no new frame,
// and treating it as one would stop the scroll.
bool sameFrame(GFRect a, GFRect b) {
    // Widths of 400 and 400.0000001 count as equal, 400 and 400.5 do not. A NaN fails the
    // comparison and so counts as a new frame.
    constexpr GFFloat kTolerance = 1e-6;
    return std::abs(a.origin.x - b.origin.x) < kTolerance && std::abs(a.origin.y - b.origin.y) < kTolerance &&
           std::abs(a.size.width - b.size.width) < kTolerance && std::abs(a.size.height - b.size.height) < kTolerance;
}
// Compares infos by pointer, without regard to order or duplicates: the same infos listed in
// another order are not a change.
std::set<const RVDInfo*> identities(const std::vector<Ref<RVDInfo>>& infos) {
    std::set<const RVDInfo*> out;
    for (const Ref<RVDInfo>& info : infos) out.insert(info.get());
    return out;
}
}  // namespace

Ref<HXWPagedCanvasController> HXWPagedCanvasController::makeWithDocumentRoot(OBObject* documentRoot) {
    Ref<HXWPagedCanvasController> c = adopt(new HXWPagedCanvasController());
    c->_documentRoot = Ref<OBObject>(HXCanvasTextbookDocumentRoot(documentRoot));
    // The queue is made here because applyRasterization needs it as soon as a layer exists. The
    // canvas itself waits for one of the two create methods.
    c->_rasterizeQueue = obDispatchQueueCreate(HXWPagedCanvasRasterizeQueueLabel);
    return c;
}

HXWPagedCanvasController::~HXWPagedCanvasController() {
    // Views go before the canvas controller, so the layer host is torn down while the canvas it
    // shows still exists.
    teardownView();
    teardownController();
}

void HXWPagedCanvasController::setDelegate(OBObject* delegate) {
    _delegate = Weak<OBObject>(delegate);
    // With a canvas in place the new delegate's pages load at once. With a null delegate
    // rereadDelegate returns immediately, and what is displayed stays as it was.
    rereadDelegate();
}

UXLayer* HXWPagedCanvasController::alternateLayerForView() const {
    return _clippingLayerHost ? _clippingLayerHost->layer() : nullptr;
}

uint64_t HXWPagedCanvasController::pageCount() const {
    // The const_cast is there because the message passes the controller as a plain OBObject*;
    // asking changes nothing in this object.
    return hxwAsk<uint64_t>(delegate(), "pageCountForPagedCanvasController:",
                            static_cast<OBObject*>(const_cast<HXWPagedCanvasController*>(this)));
}

std::vector<Ref<RVDInfo>> HXWPagedCanvasController::infosForPages(OBRange pages) const {
    std::vector<Ref<RVDInfo>> out;
    // OBNotFound as a location means "no range", so the delegate isn't asked. Objects in its
    // answer that are not RVDInfo are dropped below.
    if (pages.location == OBNotFound || pages.length == 0) return out;
    auto* self = static_cast<OBObject*>(const_cast<HXWPagedCanvasController*>(this));
    for (const Ref<OBObject>& o : hxwAsk<std::vector<Ref<OBObject>>>(delegate(), "pagedCanvasController:infosToDisplayForPageRange:", self, pages))
        if (auto* info = dynamic_cast<RVDInfo*>(o.get())) out.emplace_back(info);
    return out;
}

// What shows, in canvas bounds units: the clip's bounds in layer mode, the canvas's visible rect with views.
GFRect HXWPagedCanvasController::visibleRect() const {
    // The clip is tested first. While createViewIfNeeded runs, clip and scroll view exist
    // together, and the clip still holds the position the user sees.
    if (_clippingLayerHost) return _clippingLayerHost->layer()->bounds();
    return _icc && _scrollView ? _icc->visibleBoundsRect() : GFRectZero;
}

GFFloat HXWPagedCanvasController::pageWidth() const { return sane(visibleRect().size.width); }

// Layer mode.

bool HXWPagedCanvasController::createLayerHostIfNeededWithFrame_viewScale(GFRect frame, double viewScale) {
    // Layer mode is the first stage only. Once a canvas controller exists this returns false, also
    // after teardownView, which leaves _icc in place.
    if (_scrollView || _layerHost || _icc || _clippingLayerHost) return false;
    if (!HXCanvasAndClippingLayerHostCreateWithClass(this, &_icc, &_clippingLayerHost, nullptr)) return false;
    _icc->canvas()->setCreateRepsForOffscreenLayouts(true);
    // The frame comes before the delegate is read: page size, page count and the visible range all
    // depend on the width of the clip.
    setFrame_scale(frame, viewScale);
    rereadDelegate();
    applyRasterization();
    return true;
}

// View mode: the canvas and its drawn layers move from the clip into the scroll view.
bool HXWPagedCanvasController::createViewIfNeededWithFrame_viewScale(GFRect frame, double viewScale) {
    // Sent through the runtime and not called directly, so a subclass that overrides the selector
    // takes part. The work is in the impl_ method.
    return obSend<bool>(this, OB_SEL("createViewIfNeededWithFrame:viewScale:"), frame, viewScale);
}

bool HXWPagedCanvasController::impl_createViewIfNeededWithFrame_viewScale(GFRect frame, double viewScale) {
    if (_view || _scrollView || _layerHost) return false;
    // A deferral changes nothing: layer mode goes on, and the next request asks the delegate
    // again.
    if (hxwAsk<bool>(delegate(), "pagedCanvasControllerDeferViewCreation:", static_cast<OBObject*>(this))) return false;
    // Held until the page and the frame are settled, as the steps between would otherwise load
    // infos for passing positions. Each way out from here needs its pop, or updates stay off for
    // good.
    pushDisableInfoUpdates();
    if (!HXCanvasAndScrollViewCreateWithClass(this, &_icc, &_layerHost, &_scrollView, obClassNamed("HXInteractiveCanvasController"),
                                              nullptr, nullptr)) {
        popDisableInfoUpdates();
        return false;
    }
    uint64_t keep = OBNotFound;
    if (_clippingLayerHost) {
        // Read while the clip still gives the position; the new scroll view knows nothing of it
        // yet. Without a clip, keep stays OBNotFound and no page is restored.
        keep = pageIndex();
        // Unbound first: its teardown would tell the canvas controller its (new) host is gone.
        _clippingLayerHost->setInteractiveCanvasController(nullptr);
        _clippingLayerHost->teardownAndTransferCanvasLayersToHost(_layerHost.get());
        _clippingLayerHost = nullptr;
    }
    _scrollView->setPagingEnabled(true);
    // The host's own view holds the scroll view: a host whose view is loaded shows its canvas, so the canvas
    // makes the views its reps host (a zoomable page's scroll view in the expanded stage).
    _view = Ref<UXView>(_layerHost->view());
    _view->setFrame(saneRect(frame));
    _scrollView->setShowsHorizontalScrollIndicator(false);
    _scrollView->setShowsVerticalScrollIndicator(false);
    // Paging is left to the scroll view. setupImmediatePressGestureWithSimultaneousGestures can
    // later switch a single gesture kind back on.
    hxDisableAllGestures(_icc.get());
    _icc->setAllowsPinchZoom(false);
    _icc->canvas()->setCreateRepsForOffscreenLayouts(true);
    // Forced so that the scale, the content size and the kept page are set even if the scroll view
    // already has this frame.
    setFrame_scale_page(frame, viewScale, keep, true);
    rereadDelegate();
    // The last pop runs updateInfos, now with the final frame, page and delegate settings.
    popDisableInfoUpdates();
    // The layer to rasterize is now the wrapper view's, so the current setting has to be applied
    // again.
    applyRasterization();
    return true;
}

void HXWPagedCanvasController::rereadDelegate() {
    OBObject* d = delegate();
    if (!d || !_icc) return;
    // The canvas gets its size before the delegate customizes the host. The rebuild follows the
    // contents scale and is given OBNotFound, which keeps the scroll position; layout comes last,
    // with the new infos in place.
    rebuildContentSize();
    hxwTell(d, "pagedCanvasController:customizeLayerHost:", static_cast<OBObject*>(this), _icc->layerHost());
    applyContentsScale();
    rebuildWithPageIndex(OBNotFound);
    _icc->layoutIfNeeded();
}

void HXWPagedCanvasController::applyContentsScale() {
    // Used in layer mode only. An answer of 0, a negative or a non-finite one leaves the canvas's
    // own contents scale.
    if (!_clippingLayerHost || !_icc) return;
    const GFFloat scale = sane(hxwAsk<GFFloat>(delegate(), "pagedCanvasControllerContentsScale:", static_cast<OBObject*>(this)));
    if (scale > 0) _icc->canvas()->setContentsScale(scale);
}

// The page is read from the old geometry, before the frame changes, so a resize comes back to the
// same page and not to the same offset.
void HXWPagedCanvasController::setFrame_scale(GFRect frame, double scale) { setFrame_scale_page(frame, scale, pageIndex(), false); }

// The delegate may move the frame (onto the host's pixel grid) and pick the scale that goes with it.
void HXWPagedCanvasController::adjustScaleAndFrame(double& scale, GFRect& frame) {
    static const OBSel adjust = obSel("pagedCanvasController:adjustScale:andFrame:");
    OBObject* d = delegate();
    if (!d || !obRespondsToSelector(d, adjust)) return;
    GFRect adjusted = frame;
    // The delegate returns the scale and edits the frame through the pointer. An unusable scale
    // keeps the old one, but the edited frame is taken either way.
    const double s = sane(obSend<double>(d, adjust, static_cast<OBObject*>(this), scale, &adjusted));
    if (s > 0) scale = s;
    frame = saneRect(adjusted);
}

double HXWPagedCanvasController::verticalOverflow() {
    const double overflow = hxwAsk<double>(delegate(), "pagedCanvasControllerVerticalOverflow:", static_cast<OBObject*>(this));
    return std::isfinite(overflow) && overflow > 0 ? overflow : 0;
}

// Forced when views come: the scroll view may already have the frame the layer mode gave it.
void HXWPagedCanvasController::setFrame_scale_page(GFRect frame, double scale, uint64_t page, bool force) {
    if (!_icc) return;
    frame = saneRect(frame);
    scale = sane(scale);
    if (scale <= 0) scale = 1;  // a canvas at scale 0 would show nothing and divide by it
    // Runs before the overflow is worked out, because the overflow must grow with the scale that
    // is really used.
    adjustScaleAndFrame(scale, frame);
    // An overflow of 10 at scale 1.25 gives 12.5, rounded up to 13: a frame at y 100 with height
    // 400 becomes y 87, height 426. The float step in overflowPoints removes double noise; 50 at
    // scale 1.1 comes out a hair above 55 and would otherwise round up to 56.
    const GFFloat grow = overflowPoints(verticalOverflow(), scale);
    frame.origin.y -= grow;
    frame.size.height += 2 * grow;
    if (_clippingLayerHost) {
        const GFSize before = _clippingLayerHost->layer()->bounds().size;
        _clippingLayerHost->setFrame(frame);
        // Moving the clip without resizing it leaves the page size and the visible range alone, so
        // nothing is rebuilt.
        if (_clippingLayerHost->layer()->bounds().size == before) return;
        _icc->setViewScale_andScrollViewFrame_maintainPosition_animated(scale, frame, false, false);
    } else if (_view && _scrollView) {
        _view->setFrame(frame);
        // The wrapper view carries the position in the page canvas, and the scroll view fills it
        // from 0, 0. Given the outer frame, the scroll view would be shifted twice.
        const GFRect inner{{0, 0}, frame.size};
        if (sameFrame(_scrollView->frame(), inner) && !force) return;
        _icc->setViewScale_andScrollViewFrame_maintainPosition_animated(scale, inner, false, false);
    } else {
        return;
    }
    rebuildWithPageIndex(page);
}

// Pages side by side, each as large as what shows; none without a delegate.
void HXWPagedCanvasController::rebuildContentSize() {
    if (!_icc) return;
    const GFSize shown = _clippingLayerHost ? _clippingLayerHost->layer()->bounds().size
                                            : (_scrollView ? _scrollView->bounds().size : GFSize{0, 0});
    const GFFloat scale = _icc->viewScale() > 0 ? _icc->viewScale() : 1;
    // The canvas wants unscaled units. With 400 by 600 showing at scale 2, a page is 200 by 300,
    // and five pages make a canvas of 1000 by 300.
    const GFSize page{shown.width / scale, shown.height / scale};
    const uint64_t n = delegate() ? pageCount() : 0;
    _icc->canvas()->setUnscaledSize(delegate() ? GFSize{page.width * GFFloat(n), page.height} : GFSize{0, 0});
}

void HXWPagedCanvasController::rebuildWithPageIndex(uint64_t page) {
    // The size comes first, since setPageIndex_animated limits its target to the canvas width.
    rebuildContentSize();
    // With a page width of 400 and an offset of 2 the content is drawn 800 to the left, so page 2
    // appears at position 0 and page 0 at -800.
    const GFFloat shift = -pageWidth() * GFFloat(_pageOffset);
    if (_clippingLayerHost) _clippingLayerHost->layer()->setSublayerTransform(UXTransform3DMakeTranslation(shift, 0, 0));
    else if (_scrollView) _scrollView->layer()->setSublayerTransform(UXTransform3DMakeTranslation(shift, 0, 0));
    if (page != OBNotFound) setPageIndex_animated(page, false);
    updateInfos(false);
}

uint64_t HXWPagedCanvasController::pageIndex() const {
    const GFRect v = visibleRect();
    if (!(v.size.width > 0) || !(v.size.height > 0)) return OBNotFound;
    // The page under the middle of the visible area counts. At x 300 with width 400 and no offset,
    // the middle is 500, which gives page 1; at x 100 it is 300, still page 0.
    const GFFloat x = v.origin.x + v.size.width * 0.5 + GFFloat(_pageOffset) * v.size.width;
    const uint64_t page = x < 0 ? 0 : uint64_t(x / v.size.width);
    const uint64_t n = pageCount();
    // Zero is tested first because n - 1 would wrap around for an unsigned 0. A middle beyond the
    // last page gives OBNotFound, not the last page.
    return n == 0 || page > n - 1 ? OBNotFound : page;
}

void HXWPagedCanvasController::setPageIndex_animated(uint64_t page, bool animated) {
    if (!_icc || page == OBNotFound) return;
    const GFFloat w = pageWidth();
    if (!(w > 0)) return;
    const GFFloat shift = w * GFFloat(_pageOffset);
    const GFFloat scale = _icc->viewScale() > 0 ? _icc->viewScale() : 1;
    const GFFloat content = _icc->canvas()->unscaledSize().width * scale;
    // Keeps the target within the row. With width 400, offset 2 and five pages the range is -800
    // to 800: page 3 goes to 400, page 9 is held at 800. The inner max keeps the upper limit from
    // falling below the lower one when there are fewer pages than fit, as std::clamp requires.
    const GFFloat x = std::clamp(GFFloat(page) * w - shift, -shift, std::max(-shift, content - shift - w));
    if (_clippingLayerHost) {
        UXLayer* clip = _clippingLayerHost->layer();
        clip->setBounds({{x, 0}, clip->bounds().size});
        // The clip has no scroll callbacks, so its infos are brought up to date here. In view mode
        // interactiveCanvasControllerDidScroll does that.
        updateInfos(false);
    } else if (_scrollView && _scrollView->contentOffset() != GFPoint{x, 0}) {
        _scrollView->setContentOffset_animated({x, 0}, animated);
    }
}

void HXWPagedCanvasController::setPageOffset(uint64_t offset) {
    if (offset == OBNotFound || offset == _pageOffset || offset >= pageCount()) return;
    // Read before _pageOffset changes, since pageIndex uses the offset. The rebuild then moves the
    // position so that the same page stays in sight.
    const uint64_t page = pageIndex();
    _pageOffset = offset;
    rebuildWithPageIndex(page);
}

void HXWPagedCanvasController::setPadInfos(bool on) {
    _padInfos = on;
    // Forced, so the infos are asked for again even if the target range comes out the same.
    updateInfos(true);
}

void HXWPagedCanvasController::setMinimizeInfoChange(bool on) {
    _minimizeInfoChange = on;
    // Switching it off loads what had been held back. Switching it on waits for the next update,
    // so the infos on display aren't disturbed.
    if (!on) updateInfos(true);
}

void HXWPagedCanvasController::setPreloadPageIndex(uint64_t page) {
    _preloadPageIndex = page;
    updateInfos(false);
}

void HXWPagedCanvasController::popDisableInfoUpdates() {
    // A pop without its push is ignored; the counter would otherwise wrap. Pushes nest, and the
    // pop that reaches 0 does the update.
    if (_disableInfoUpdates == 0) return;
    if (--_disableInfoUpdates == 0) updateInfos(false);
}

// The infos of the pages in sight (padded by one on each side), the preload page's too; the delegate is asked again
// only for a range not loaded yet, or when forced.
void HXWPagedCanvasController::updateInfos(bool forced) {
    // Held back (while views are made): nothing is asked that could not be shown.
    if (_disableInfoUpdates > 0) return;
    const uint64_t n = delegate() ? pageCount() : 0;
    const GFFloat w = pageWidth();
    if (!_icc || !(w > 0) || n == 0) return;
    const GFRect v = visibleRect();
    const auto pageAt = [&](GFFloat x) { return _pageOffset + uint64_t(std::max<GFFloat>(0, x) / w); };
    // One point is taken off the right edge so that a page resting at 400 to 800 doesn't count
    // page 2 as visible. At x 300 with width 400, the edges 300 and 699 give pages 0 and 1.
    const uint64_t vf = std::min(pageAt(GFRectGetMinX(v)), n - 1), vl = std::min(pageAt(GFRectGetMaxX(v) - 1), n - 1);
    const OBRange visible{vf, vl - vf + 1};
    // The padded range, as start and end. With pages 0 and 1 of 10 in sight, the start stays 0 and
    // the end is 3, so pages 0 to 2 are loaded; both ends are held inside the page count.
    const uint64_t ps = std::min(n, vf > 0 ? vf - 1 : 0), pe = std::min(vl + 2, n);
    OBRange target = _padInfos ? OBRange{ps, pe - ps} : visible;

    std::vector<Ref<RVDInfo>> list;
    bool haveList = false, changed = false;
    const std::vector<Ref<RVDInfo>>& current = _icc->infosToDisplay();
    if (_minimizeInfoChange && !sameRange(target, visible)) {
        // Never more pages than those in sight: infos drop out of the padded range and come into sight.
        std::vector<Ref<RVDInfo>> seen = infosForPages(visible);
        // An info stays if it is already displayed or is in sight. A padded neighbour that isn't
        // loaded yet has to wait until it is seen, which keeps new content out of a running
        // scroll.
        for (const Ref<RVDInfo>& info : infosForPages(target))
            if (std::find(current.begin(), current.end(), info) != current.end() || std::find(seen.begin(), seen.end(), info) != seen.end())
                list.push_back(info);
        haveList = true;
        changed = identities(list) != identities(current);
        // Recorded as the visible range, so that once minimizing ends the padded target differs
        // from it and is loaded.
        target = visible;
    } else if (!sameRange(target, _loadedPageRange) || (target.location != OBNotFound && forced)) {
        list = infosForPages(target);
        haveList = changed = true;
    }
    // Entered when the preload page is a new one, or when the list was replaced and the preloaded
    // page's infos must be added again.
    if (_preloadPageIndex != _preloadedPageIndex || (_preloadedPageIndex != OBNotFound && changed)) {
        _preloadedPageIndex = _preloadPageIndex;
        const bool inside = _preloadPageIndex >= target.location && _preloadPageIndex < target.location + target.length;
        // The preload page is among those already loaded, so there is nothing to add.
        if (inside && !changed) return;
        if (!inside) {
            if (!haveList) list = infosForPages(target);
            std::vector<Ref<RVDInfo>> extra = infosForPages({_preloadPageIndex, 1});
            if (!extra.empty()) {
                const uint64_t from = std::min(_preloadPageIndex, ps), to = std::max(pe, _preloadPageIndex + 1);
                // The whole span is asked for in one request, and the infos not wanted are
                // filtered out, so the list keeps the delegate's order. With pages 2 to 4 loaded
                // and page 8 preloaded, the request covers 2 to 8 and what belongs to 5, 6 and 7
                // alone is dropped.
                std::vector<Ref<RVDInfo>> all = infosForPages({from, to - from}), merged;
                for (const Ref<RVDInfo>& info : all)
                    if (std::find(list.begin(), list.end(), info) != list.end() || std::find(extra.begin(), extra.end(), info) != extra.end())
                        merged.push_back(info);
                list = std::move(merged);
            }
        }
    } else if (!changed) {
        return;
    }
    applyInfos(list, target);
}

void HXWPagedCanvasController::applyInfos(const std::vector<Ref<RVDInfo>>& infos, OBRange range) {
    OBObject* d = delegate();
    if (!d || _disableInfoUpdates > 0) return;
    std::vector<Ref<OBObject>> objects(infos.begin(), infos.end());
    // The delegate hears of the new infos before the canvas gets them, so it can prepare for the
    // layouts that follow.
    hxwTell(d, "pagedCanvasController:willUpdateWithInfosToDisplay:", static_cast<OBObject*>(this), objects);
    _icc->setInfosToDisplay(infos);
    // Holds the range without the preload page, which has its own field; mixing the two would make
    // the next comparison in updateInfos fail.
    _loadedPageRange = range;
}

void HXWPagedCanvasController::noteMostVisiblePage() {
    const uint64_t page = pageIndex();
    if (page == _mostVisiblePageIndex) return;
    // Stored before the delegate is told, so a scroll it starts from there does not report the
    // same page again. The page may be OBNotFound when none lies under the middle.
    _mostVisiblePageIndex = page;
    hxwTell(delegate(), "pagedCanvasController:mostVisiblePageChangedToPageIndex:", static_cast<OBObject*>(this), page);
}

void HXWPagedCanvasController::interactiveCanvasControllerDidScroll(OBObject*) {
    // The infos come first, so the delegate finds the new pages in place when it hears of the
    // scroll.
    updateInfos(false);
    noteMostVisiblePage();
    hxwTell(delegate(), "pagedCanvasControllerDidScroll:", static_cast<OBObject*>(this));
}

void HXWPagedCanvasController::interactiveCanvasControllerDidStopScrolling(OBObject* icc) {
    // Goes through the runtime so that an override of the selector is honoured.
    obSend<void>(this, OB_SEL("interactiveCanvasControllerDidStopScrolling:"), icc);
}

void HXWPagedCanvasController::impl_interactiveCanvasControllerDidStopScrolling(OBObject*) {
    Ref<HXWPagedCanvasController> hold(this);  // the delegate may let the controller go
    updateInfos(false);
    noteMostVisiblePage();
    const uint64_t page = pageIndex();
    // Skipped when no page lies under the middle; the stop itself is still reported below.
    if (page != OBNotFound) hxwTell(delegate(), "pagedCanvasController:didScrollToPageIndex:", static_cast<OBObject*>(this), page);
    hxwTell(delegate(), "pagedCanvasControllerDidStopScrolling:", static_cast<OBObject*>(this));
}

void HXWPagedCanvasController::interactiveCanvasControllerDidLayout(OBObject*) {
    Ref<HXWPagedCanvasController> hold(this);  // the delegate may let the controller go
    hxwTell(delegate(), "pagedCanvasControllerDidLayout:", static_cast<OBObject*>(this));
    refreshRenderedPages();
}

void HXWPagedCanvasController::interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread(OBObject*) {
    Ref<HXWPagedCanvasController> hold(this);
    hxwTell(delegate(), "pagedCanvasControllerDidLayoutAndRenderOnBackgroundThread:", static_cast<OBObject*>(this));
    // The infos are checked again after the delegate's turn, because it may have changed the pages
    // in its callback.
    updateInfos(false);
    refreshRenderedPages();
}

void HXWPagedCanvasController::refreshRenderedPages() {
    static const char* const kAsk = "pagedCanvasController:renderedPageIndexSetFromReps:";
    OBObject* d = delegate();
    // A delegate without this method leaves _renderedPageIndexes as it is. While that list is
    // empty, the offset is not restricted.
    if (!d || !_icc || !hxwAnswers(d, kAsk)) return;
    const std::vector<Ref<RVDRep>>& top = _icc->canvas()->topLevelReps();
    const std::vector<Ref<OBObject>> reps(top.begin(), top.end());
    std::vector<uint64_t> pages = hxwAsk<std::vector<uint64_t>>(d, kAsk, static_cast<OBObject*>(this), reps);
    // Sorted and without duplicates, because the offset restriction takes front() and back() as
    // the lowest and highest drawn page.
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    _renderedPageIndexes = std::move(pages);
}

// While the reader scrolls a middle page, the offset is held to pages that are drawn, so no blank page shows.
GFPoint HXWPagedCanvasController::interactiveCanvasController_restrictedContentOffset_forViewScale(OBObject*, GFPoint offset,
                                                                                                  double viewScale) {
    // The first and the last page are left out, so the scroll view's own behaviour at the ends of
    // the row is not hindered.
    const uint64_t page = pageIndex(), count = pageCount();
    if (!_icc || !_icc->currentlyScrolling() || _renderedPageIndexes.empty() || page == 0 || page == OBNotFound || page + 1 >= count)
        return offset;
    if (!hxwAsk<bool>(delegate(), "pagedCanvasControllerRestrictVisibleToRenderedContent:", static_cast<OBObject*>(this)))
        return offset;
    // The page width in the offset's own units.
    const double w = double(_icc->visibleUnscaledRect().size.width) * sane(viewScale);
    if (!(w > 0) || !std::isfinite(offset.x)) return offset;
    const auto pageAt = [&](double x) { return double(_pageOffset) + std::trunc(x / w); };
    // The first and last page the proposed offset would show. With width 400 and no page offset,
    // 1000 gives page 2 on the left and, from 1399, page 3 on the right.
    const double first = pageAt(offset.x), last = pageAt(offset.x + w - 1);
    // The outermost drawn pages serve as limits if none of the proposed pages is drawn; otherwise
    // the loop narrows them to the drawn pages in view.
    double lo = double(_renderedPageIndexes.front()), hi = double(_renderedPageIndexes.back());
    bool seen = false;
    for (uint64_t rendered : _renderedPageIndexes)
        if (double(rendered) >= first && double(rendered) <= last) {
            lo = seen ? std::min(lo, double(rendered)) : double(rendered);
            hi = seen ? std::max(hi, double(rendered)) : double(rendered);
            seen = true;
        }
    // With pages 1 and 2 drawn at width 400, an offset of 1000 finds page 2 alone and is pulled
    // back to 800, which hides the blank page 3. An offset of 500 lies between two drawn pages and
    // stays.
    offset.x = GFFloat(std::clamp(double(offset.x), w * lo, w * hi));
    return offset;
}

OBObject* HXWPagedCanvasController::interactiveCanvasController_layoutGeometryProviderForLayout(OBObject*, OBObject* layout) {
    return hxwAsk<OBObject*>(delegate(), "pagedCanvasController:geometryProviderForLayout:", static_cast<OBObject*>(this), layout);
}

bool HXWPagedCanvasController::allowSelectionPopoverForInteractiveCanvasController(OBObject*) {
    return hxwAsk<bool>(delegate(), "allowSelectionPopoverForPagedCanvasController:", static_cast<OBObject*>(this));
}

GFRect HXWPagedCanvasController::interactiveCanvasController_expandBoundsForScrollViewHitTesting(OBObject*, GFRect bounds) {
    // Takes back the overflow that setFrame_scale_page added: a height of 426 with 13 on each side
    // returns to 400, so the extra strips don't catch touches. The limit of half the height keeps
    // the result from turning negative. The delegate may then widen the rectangle.
    const GFFloat shrink = std::min(overflowPoints(verticalOverflow(), _icc ? _icc->viewScale() : 1), bounds.size.height / 2);
    bounds.origin.y += shrink;
    bounds.size.height -= 2 * shrink;
    static const OBSel expand = obSel("pagedCanvasController:expandBoundsForScrollViewHitTesting:");
    OBObject* d = delegate();
    return d && obRespondsToSelector(d, expand) ? obSend<GFRect>(d, expand, static_cast<OBObject*>(this), bounds) : bounds;
}

Ref<OBObject> HXWPagedCanvasController::interactiveCanvasController_primaryTargetForGesture(OBObject*, OBObject* gesture) {
    return hxwAsk<Ref<OBObject>>(delegate(), "pagedCanvasController:primaryTargetForGesture:", static_cast<OBObject*>(this), gesture);
}

OBObject* HXWPagedCanvasController::interactiveCanvasController_delegateConformingToProtocol_forRep(OBObject*, const std::string& protocol,
                                                                                                 OBObject* rep) {
    OBObject* d = delegate();
    // If the delegate implements the method, its answer stands even when it is null. Otherwise the
    // delegate itself is offered, provided it conforms to the protocol.
    if (hxwAnswers(d, "pagedCanvasController:delegateConformingToProtocol:forRep:"))
        return hxwAsk<OBObject*>(d, "pagedCanvasController:delegateConformingToProtocol:forRep:", static_cast<OBObject*>(this), protocol, rep);
    return d && obConformsToProtocol(d, protocol) ? d : nullptr;
}

void HXWPagedCanvasController::setRasterize(bool on) {
    if (on == _rasterize) return;
    _rasterize = on;
    applyRasterization();
}

// Queued in order on the rasterize queue; the settings reach the layer on the main thread, where the toolkit's
// layers live, in a transaction of their own. The block holds the layer and nothing of the controller, so a
// controller gone before it runs leaves it nothing to reach.
void HXWPagedCanvasController::applyRasterization() {
    Ref<UXLayer> layer(_clippingLayerHost ? _clippingLayerHost->layer() : (_view ? _view->layer() : nullptr));
    if (!layer || !_icc) return;
    // Flag and scale are copied now. A later setRasterize queues another block and does not alter
    // this one.
    const bool on = _rasterize;
    const GFFloat scale = _icc->canvas()->contentsScale();
    obDispatchAsync(_rasterizeQueue.get(), [layer, on, scale] {
        obDispatchAsync(obDispatchGetMainQueue(), [layer, on, scale] {
            UXTransaction::lock();
            UXTransaction::begin();
            layer->setRasterizationScale(scale);
            layer->setShouldRasterize(on);
            UXTransaction::commit();
            UXTransaction::unlock();
            UXTransaction::flush();
        });
    });
}

void HXWPagedCanvasController::teardownController() {
    // The clip host goes first, while the canvas controller it is bound to still exists. Both
    // fields are cleared, so a second call finds nothing to do.
    if (_clippingLayerHost) {
        _clippingLayerHost->teardown();
        _clippingLayerHost = nullptr;
    }
    if (_icc) {
        _icc->teardown();
        _icc = nullptr;
    }
}

void HXWPagedCanvasController::setupImmediatePressGestureWithSimultaneousGestures(
    const std::vector<Ref<UXGestureRecognizer>>& others) {
    // Needs view mode, because the recognizer lives on the canvas view. In layer mode the call has
    // no effect.
    if (!_icc || !_icc->canvasView()) return;
    hxEnableGestureKinds(_icc.get(), {std::string(RVWPImmediatePress)});
    _immediatePressGesture = Ref<UXGestureRecognizer>(hxGestureRecognizerWithKind(_icc.get(), RVWPImmediatePress));
    RVDGestureDispatcher* dispatcher = _icc->gestureDispatcher();
    if (!_immediatePressGesture || !dispatcher) return;
    // Without this pairing a press would compete with the scroll view's pan, and one of them would
    // cancel the other.
    if (_scrollView && _scrollView->panGestureRecognizer())
        dispatcher->allowSimultaneousRecognitionByRecognizers({_immediatePressGesture.get(), _scrollView->panGestureRecognizer()});
    for (const Ref<UXGestureRecognizer>& other : others)
        if (other) dispatcher->allowSimultaneousRecognitionByRecognizers({_immediatePressGesture.get(), other.get()});
}

void HXWPagedCanvasController::teardownView() {
    // The destructor and the rep both come through here, so an overriding teardownView is reached
    // as well.
    obSend<void>(this, OB_SEL("teardownView"));
}

void HXWPagedCanvasController::impl_teardownView() {
    _immediatePressGesture = nullptr;  // it goes with the canvas view
    // Cut first, so the scroll view has no delegate to call while its host is being taken apart.
    if (_scrollView) _scrollView->setDelegate(nullptr);
    if (_layerHost) {
        _layerHost->teardown();
        _layerHost = nullptr;
    }
    // _view still holds a reference after the host is gone, so the view can leave its superview
    // here. _icc is left alone: new views may be built around it, or teardownController ends it.
    if (_view) _view->removeFromSuperview();
    _scrollView = nullptr;
    _view = nullptr;
}

void HXWPagedCanvasController::obRegister(OBRegistry& r) {
    using C = HXWPagedCanvasController;
    // What the controller tells its delegate when the delegate answers it.
    r.protocol("HXWPagedCanvasControllerDelegate")
        .optional<void(OBObject*)>("pagedCanvasControllerDidScroll:")
        .optional<void(OBObject*)>("pagedCanvasControllerDidStopScrolling:")
        .optional<OBObject*(OBObject*, std::string, OBObject*)>("pagedCanvasController:delegateConformingToProtocol:forRep:")
        .optional<void(OBObject*, std::vector<Ref<OBObject>>)>("pagedCanvasController:willUpdateWithInfosToDisplay:")
        .optional<void(OBObject*)>("pagedCanvasControllerDidLayout:")
        .optional<void(OBObject*)>("pagedCanvasControllerDidLayoutAndRenderOnBackgroundThread:")
        .optional<GFRect(OBObject*, GFRect)>("pagedCanvasController:expandBoundsForScrollViewHitTesting:")
        .optional<double(OBObject*)>("pagedCanvasControllerVerticalOverflow:");
    // The selectors marked dispatched are those this class sends to itself through obSend. Their
    // names must match the strings at the sending side, as the compiler does not compare the two.
    r.def<C, OBObject>("HXWPagedCanvasController")
        .exposed("documentRoot", &C::documentRoot)
        .exposed("delegate", &C::delegate)
        .exposed("scrollView", &C::scrollView)
        .exposed("interactiveCanvasController", &C::interactiveCanvasController)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("createLayerHostIfNeededWithFrame:viewScale:", &C::createLayerHostIfNeededWithFrame_viewScale)
        .dispatched("createViewIfNeededWithFrame:viewScale:", &C::impl_createViewIfNeededWithFrame_viewScale)
        .exposed("setFrame:scale:", &C::setFrame_scale)
        .exposed("pageIndex", &C::pageIndex)
        .exposed("setPageIndex:", &C::setPageIndex)
        .exposed("setPageIndex:animated:", &C::setPageIndex_animated)
        .exposed("setPageOffset:", &C::setPageOffset)
        .exposed("setPadInfos:", &C::setPadInfos)
        .exposed("setMinimizeInfoChange:", &C::setMinimizeInfoChange)
        .exposed("setPreloadPageIndex:", &C::setPreloadPageIndex)
        .exposed("updateInfosToDisplay", &C::updateInfosToDisplay)
        .exposed("pushDisableInfoUpdates", &C::pushDisableInfoUpdates)
        .exposed("popDisableInfoUpdates", &C::popDisableInfoUpdates)
        .exposed("setRasterize:", &C::setRasterize)
        .exposed("alternateLayerForView", &C::alternateLayerForView)
        .exposed("didAddView", &C::didAddView)
        .exposed("screenScaleDidChange", &C::screenScaleDidChange)
        .exposed("teardownController", &C::teardownController)
        .dispatched("teardownView", &C::impl_teardownView)
        .exposed("setupImmediatePressGesture", &C::setupImmediatePressGesture)
        .exposed("immediatePressGesture", &C::immediatePressGesture)
        .exposed("isCanvasInteractive", &C::yes)
        .exposed("spellCheckingSuppressed", &C::yes)
        .exposed("shouldClipToScrollViewBoundsInVisibleBounds", &C::yes)
        .exposed("editorAllowsCaret", &C::no)
        .exposed("allowCopy", &C::no)
        .exposed("allowHighlighting", &C::no)
        .exposed("interactiveCanvasController:layoutGeometryProviderForLayout:",
                 &C::interactiveCanvasController_layoutGeometryProviderForLayout)
        .exposed("interactiveCanvasController:primaryTargetForGesture:", &C::interactiveCanvasController_primaryTargetForGesture)
        .exposed("allowSelectionPopoverForInteractiveCanvasController:", &C::allowSelectionPopoverForInteractiveCanvasController)
        .exposed("interactiveCanvasController:expandBoundsForScrollViewHitTesting:",
                 &C::interactiveCanvasController_expandBoundsForScrollViewHitTesting)
        .exposed("interactiveCanvasController:delegateConformingToProtocol:forRep:",
                 &C::interactiveCanvasController_delegateConformingToProtocol_forRep)
        .exposed("interactiveCanvasControllerDidScroll:", &C::interactiveCanvasControllerDidScroll)
        .dispatched("interactiveCanvasControllerDidStopScrolling:", &C::impl_interactiveCanvasControllerDidStopScrolling)
        .exposed("interactiveCanvasControllerDidLayout:", &C::interactiveCanvasControllerDidLayout)
        .exposed("canvasDidLayout:", &C::canvasDidLayout)
        .exposed("interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread:",
                 &C::interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread)
        .exposed("interactiveCanvasController:restrictedContentOffset:forViewScale:",
                 &C::interactiveCanvasController_restrictedContentOffset_forViewScale);
}
