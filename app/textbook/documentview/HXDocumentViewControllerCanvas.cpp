// HXDocumentViewController as the canvas controller's delegate: the layout pass,
// scrolling and its vantage changes, margins and margin paging, overscroll past a
// chapter's ends, zoom-to-column hit areas and the hit-testing bounds.

#include "HXDocumentViewController.h"

#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/layout/HXSectionInfo.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/ui/UXScreen.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kScrolling = "HXVantageChangeReasonScrolling";
constexpr const char* kBookOpen = "HXVantageChangeReasonBookOpen";

bool sameOffset(GFPoint a, GFPoint b) { return a.x == b.x && a.y == b.y; }

}  // namespace

void HXDocumentViewController::tellVantageReason(const char* selector, const char* reason) {
    OBObject* d = bookNavigationDelegate();
    const OBSel sel = obSel(selector);
    if (d && obRespondsToSelector(d, sel)) obSend<void>(d, sel, static_cast<OBObject*>(this), std::string(reason));
}

// The layout pass.

void HXDocumentViewController::interactiveCanvasControllerWillLayout(OBObject*) {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    HXDocumentRoot* root = hxDocumentRoot();
    if (!icc || (root && root->isCorrupt()) || icc->infosToDisplay().empty()) return;
    if (!_activeSectionController) {
        RVU_ASSERT_FAILURE("-[HXDocumentViewController interactiveCanvasControllerWillLayout:]",
                           "can't layout without a section controller");
        return;
    }
    if (inFlowMode()) {
        p_willLayoutCanvasFlow(icc);
        _layoutAnchor = nullptr;
        return;
    }
    std::vector<Ref<HXSectionInfo>> infos;
    for (const Ref<RVDInfo>& info : icc->infosToDisplay())
        if (auto* section = dynamic_cast<HXSectionInfo*>(info.get())) infos.emplace_back(section);
    _activeSectionController->ensureSectionInfosLaidOut_layoutController(infos, icc->canvas()->layoutController());
}

void HXDocumentViewController::interactiveCanvasControllerDidLayout(OBObject*) {
    Weak<HXDocumentViewController> weak(this);
    OBOperationQueue::mainQueue()->addOperationWithBlock([weak] {
        if (Ref<HXDocumentViewController> self = weak.lock()) self->p_interactiveCanvasControllerDidLayout();
    });
    if (_jumpedToPageOnBookOpen) {
        _jumpedToPageOnBookOpen = false;
        tellVantageReason("vantageDidChangeBy:reason:", kBookOpen);
    }
    if (_pageViewProvider) _pageViewProvider->canvasDidLayout();
    p_updatePinchToShowTOCEnabled();
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (inFlowMode() && icc && GFRectIsNull(_scrollTargetRect)) {
        if (_layoutAnchor)
            RVU_ASSERT_FAILURE("-[HXDocumentViewController interactiveCanvasControllerDidLayout:]",
                               "shouldn't have saved off a layout anchor during layout");
        if (!icc->currentlyWaitingOnThreadedLayoutAndRender()) {
            p_fixScrollViewToMatchCanvas();
            if (!icc->currentlyScrolling()) p_removeCanvasTransform();
        }
    }
}

void HXDocumentViewController::canvasDidLayout(RVDCanvas*) {
    interactiveCanvasControllerWillLayout(interactiveCanvasController());
    interactiveCanvasControllerDidLayout(interactiveCanvasController());
}

void HXDocumentViewController::interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread(OBObject*) {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    auto* hicc = dynamic_cast<HXInteractiveCanvasController*>(icc);
    if (icc && !icc->currentlyWaitingOnThreadedLayoutAndRender() && !(hicc && hicc->isOverscrolling())) {
        if (inFlowMode() && GFRectIsNull(_scrollTargetRect)) p_fixScrollViewToMatchCanvas();
        p_visibleRectChanged();
    }
    if (_pageViewProvider) _pageViewProvider->canvasDidLayoutAndRenderOnBackgroundThread();
}

// Scrolling.

void HXDocumentViewController::interactiveCanvasControllerWillScroll(OBObject*) {
    if (RVAInteractiveCanvasController* icc = interactiveCanvasController()) _lastScrollOffset = icc->contentOffset();
    tellVantageReason("vantageWillChangeBy:reason:", kScrolling);
}

void HXDocumentViewController::interactiveCanvasControllerDidScroll(OBObject* canvasController) {
    if (_preventScrollViewDidScrollReentrance) return;
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (canvasController && canvasController != static_cast<OBObject*>(icc))
        RVU_ASSERT_FAILURE("-[HXDocumentViewController interactiveCanvasControllerDidScroll:]", "bad canvas");
    auto* hicc = dynamic_cast<HXInteractiveCanvasController*>(icc);
    // The reader moved on: the place kept for the next re-layout goes (the re-layouts' own moves keep it).
    if (icc && icc->currentlyScrolling() && !(hicc && hicc->isOverscrolling())) _orientationAnchor = nullptr;
    if (inFlowMode() && hicc && !hicc->currentlyWaitingOnThreadedLayoutAndRender()) {
        // The flow reps lay out and show the chunks that came into sight.
        const auto tell = [hicc] { hicc->makeRepsRecursivelyPerformSelectorIfImplemented("canvasDidScrollInFlowMode"); };
        if (HXDocumentRoot* root = hxDocumentRoot()) root->performWrite(tell);
        else tell();
    }
    if (inPaginatedMode()) p_updatePageNumberingForce(false);
    if (icc && !icc->currentlyWaitingOnThreadedLayoutAndRender()) p_visibleRectChanged();
    // The pages fade by where they stand now: a page turned to must not keep the fade it had while off screen.
    p_updatePageViewsForScrollingAnimated_restoreOrigin(true, false);
}

void HXDocumentViewController::interactiveCanvasControllerDidStopScrolling(OBObject* canvasController) {
    static const OBSel sel = obSel("interactiveCanvasControllerDidStopScrolling:");
    obSend<void>(this, sel, canvasController);
}

void HXDocumentViewController::impl_interactiveCanvasControllerDidStopScrolling(OBObject*) {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc) return;
    if (_pageViewProvider) _pageViewProvider->canvasDidStopScrolling();
    const GFPoint offset = icc->contentOffset();
    const bool stayed = sameOffset(offset, _lastScrollOffset);
    tellVantageReason(stayed ? "vantageChangeWasCancelledBy:reason:" : "vantageDidChangeBy:reason:", kScrolling);
    if (_justUpdatedPresentationType || stayed) _justUpdatedPresentationType = false;
    else _lastStorageAnchor = nullptr;
    p_visibleRectChanged();
    p_updatePageViewsForScrollingAnimated_restoreOrigin(false, false);
    p_updateBookmarkAffordances();
    if (inFlowMode() && GFRectIsNull(_scrollTargetRect)) {
        p_fixScrollViewToMatchCanvas();
        p_removeCanvasTransform();
    }
    p_updatePageNumberingForce(true);
    _lastScrollOffset = icc->contentOffset();
}

void HXDocumentViewController::interactiveCanvasControllerDidEndScrollingAnimation_stillAnimating(OBObject*, bool) {
    _scrollTargetRect = GFRectNull;
    p_visibleRectChanged();
}

void HXDocumentViewController::interactiveCanvasController_scrollViewWillBeginDragging(OBObject*, OBObject*) {
    if (RVAInteractiveCanvasController* icc = interactiveCanvasController()) _beginDraggingContentOffset = icc->contentOffset();
}

// Overscroll past the current chapter: state 0 while scrolling, 2 when the finger lifts, 3 when the motion ends.
// Left and right move between chapters of the paginated presentation, top and bottom of the flow one.

// A move starts a chapter transition; the answer is whether one started.
bool HXDocumentViewController::overscrollHorizontally(bool next, int64_t state) {
    const uint64_t started = _overscrollTransitionCount;
    if ((state == 2 || state == 3) && (next ? bool(_rightOverscrollView) : bool(_leftOverscrollView))) {
        if (next) p_horizontalOverscrollNextChapter();
        else p_horizontalOverscrollPreviousChapter();
    }
    _lastStorageAnchor = nullptr;
    _justUpdatedPresentationType = false;
    return _overscrollTransitionCount != started;
}

bool HXDocumentViewController::overscrollVertically(bool next, double distance, int64_t state) {
    const double threshold = isCompactHeight() ? 48 : 128;
    if (state != 2 || !(next ? _bottomOverscrollView : _topOverscrollView) || !std::isfinite(distance) || distance <= threshold)
        return false;
    const uint64_t started = _overscrollTransitionCount;
    if (next) p_verticalOverscrollNextChapter();
    else p_verticalOverscrollPreviousChapter();
    return _overscrollTransitionCount != started;
}

bool HXDocumentViewController::interactiveCanvasController_didOverscrollLeft_state(OBObject*, double, int64_t state) {
    return overscrollHorizontally(false, state);
}
bool HXDocumentViewController::interactiveCanvasController_didOverscrollRight_state(OBObject*, double, int64_t state) {
    return overscrollHorizontally(true, state);
}
bool HXDocumentViewController::interactiveCanvasController_didOverscrollTop_state(OBObject*, double distance, int64_t state) {
    return overscrollVertically(false, distance, state);
}
bool HXDocumentViewController::interactiveCanvasController_didOverscrollBottom_state(OBObject*, double distance,
                                                                                    int64_t state) {
    return overscrollVertically(true, distance, state);
}

// Margins.

double HXDocumentViewController::p_pageMarginWidth() const {
    return UXInterfaceOrientationIsLandscape(UXScreen::mainScreen()->interfaceOrientation()) ? 70 : 60;
}

double HXDocumentViewController::toolbarHeight() const {
    static const OBSel sel = obSel("toolbarHeight");
    OBObject* d = toolbarDelegate();
    return d && obRespondsToSelector(d, sel) ? obSend<double>(d, sel) : 0;
}

GFPoint HXDocumentViewController::viewPointOfUnscaledCanvasPoint(GFPoint point) const {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc || !isViewLoaded()) return {NAN, NAN};
    return icc->canvasView()->convertPoint_toView(icc->convertUnscaledToBoundsPoint(point), viewIfLoaded());
}

bool HXDocumentViewController::interactiveCanvasController_pointIsInLeftMargin(OBObject*, GFPoint point) {
    const GFPoint q = viewPointOfUnscaledCanvasPoint(point);
    return q.x < p_pageMarginWidth() && q.y > toolbarHeight();
}

bool HXDocumentViewController::interactiveCanvasController_pointIsInRightMargin(OBObject*, GFPoint point) {
    const GFPoint q = viewPointOfUnscaledCanvasPoint(point);
    return isViewLoaded() && q.x > viewIfLoaded()->bounds().size.width - p_pageMarginWidth() && q.y > toolbarHeight();
}

bool HXDocumentViewController::marginPagingAllowed() const {
    RVDScrollView* scroll = canvasScrollView();
    return (RVUPadUI() || isEpub()) && scroll && scroll->isPagingEnabled();
}

bool HXDocumentViewController::interactiveCanvasControllerShouldPageLeftOnMarginTap(OBObject*) {
    const uint64_t current = currentAbsolutePageIndex();
    return marginPagingAllowed() && current != OBNotFound && current != 0;
}

bool HXDocumentViewController::interactiveCanvasControllerShouldPageRightOnMarginTap(OBObject*) {
    const uint64_t current = currentAbsolutePageIndex();
    HXDocumentNavigationModel* model = navigationModel();
    return marginPagingAllowed() && current != OBNotFound && model && current + (_isTwoUp ? 2 : 1) < model->pageCount();
}

// Zoom to column.

bool HXDocumentViewController::interactiveCanvasControllerShouldAllowZoomToColumn(OBObject*) {
    return (isCompactWidth() || isCompactHeight()) && !p_isCompactFlowPresentation();
}

bool HXDocumentViewController::interactiveCanvasController_shouldZoomToColumn_withFrame_tapPoint(OBObject*, OBObject*,
                                                                                               GFRect frame, GFPoint tap) {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc) return false;
    const GFRect f = icc->convertUnscaledToBoundsRect(frame);
    const GFPoint t = icc->convertUnscaledToBoundsPoint(tap);
    if (!std::isfinite(f.size.width) || !std::isfinite(f.size.height)) return false;
    const double w = std::max(f.size.width - 40, 45.0), h = std::max(f.size.height, 45.0);
    const GFRect area{{GFRectGetMidX(f) - w / 2, GFRectGetMidY(f) - h / 2}, {w, h}};
    return GFRectContainsPoint(area, t);
}

double HXDocumentViewController::interactiveCanvasControllerPaddingForZoomToColumn(OBObject*) const { return 15; }

// Bounds.

GFRect HXDocumentViewController::interactiveCanvasController_expandVisibleBoundsForTiling(OBObject*, GFRect rect) const {
    return GFRectInset(rect, -rect.size.width, -rect.size.height);
}

GFRect HXDocumentViewController::scrollViewClippingBoundsForInteractiveCanvasController(OBObject*) {
    RVDScrollView* scroll = canvasScrollView();
    const GFSize bounds = scroll ? scroll->bounds().size : GFSize{};
    const GFSize max = p_maxScrollViewSize();
    return {{(bounds.width - max.width) / 2, (bounds.height - max.height) / 2}, max};
}

RVDInfo* HXDocumentViewController::interactiveCanvasController_infoForModel_withSelection(OBObject*, OBObject* model,
                                                                                       OBObject* selection) {
    static const OBSel rangeSel = obSel("range");
    if (auto* storage = dynamic_cast<HXWPStorage*>(model); storage && _activeSectionController && selection &&
                                                            obRespondsToSelector(selection, rangeSel)) {
        const OBRange range = obSend<OBRange>(selection, rangeSel);
        return _activeSectionController->bodyInfoForStorage_charIndex(storage, range.location);
    }
    return dynamic_cast<RVDInfo*>(model);
}

OBObject* HXDocumentViewController::interactiveCanvasController_delegateConformingToProtocol_forRep(OBObject*,
                                                                                                   std::string protocol,
                                                                                                   OBObject*) {
    if (protocol == "HXPageLayerAndSubviewHostProvider") return _pageViewProvider.get();
    if (protocol == "HXPerformanceCoordinator" && obConformsToProtocol(this, protocol)) return this;
    return nullptr;
}

bool HXDocumentViewController::interactiveCanvasControllerShouldDeferViewCreation(OBObject*) const {
    return performanceMode() != 0;
}
