// HXDocumentViewController in flow: the layout pass around a layout anchor, and
// the canvas layer's vertical move that keeps the text under the reader still
// while content above it is laid out. While the scroll view scrolls only the
// canvas layer moves (its content inset follows, so every part stays in reach);
// once it rests the move becomes the content offset.

#include "HXDocumentViewController.h"

#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/layout/HXFlowLayoutAnchor.h"
#include "app/textbook/layout/HXFlowSectionInfo.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>
#include <cmath>

namespace {

// Least padding laid out above and below the anchor: twice the visible height takes over only once
// the view is taller than 1024, so 700 gives 2048 and 1100 gives 2200.
constexpr double kMinimumFlowPadding = 2048;

bool isFinite(double v) { return std::isfinite(v); }

// The misuses both flow fixes report; they go on after a report.
void assertCanvasMayMove(const char* function, bool flow, RVAInteractiveCanvasController* icc, GFRect scrollTarget) {
    if (!OBThread::isMainThread()) RVU_ASSERT_FAILURE(function, "This operation must only be performed on the main thread.");
    if (!flow) RVU_ASSERT_FAILURE(function, "only for flow");
    // A null controller skips this check, and both callers test for null again after the call,
    // since a report does not stop them.
    if (icc && icc->currentlyWaitingOnThreadedLayoutAndRender())
        RVU_ASSERT_FAILURE(function, "shouldn't fix scroll view while laying out in the background");
    if (!GFRectIsNull(scrollTarget)) RVU_ASSERT_FAILURE(function, "shouldn't fixup canvas size while animating to a target rect");
}

}  // namespace

GFPoint HXDocumentViewController::p_unscaledReadingOffset() const {
    auto* icc = dynamic_cast<HXInteractiveCanvasController*>(interactiveCanvasController());
    // A controller of another class, or an origin with a non-finite side, reads as the top of the
    // content, so no NaN reaches the anchor lookup.
    const GFPoint origin = icc ? icc->readerVisibleUnscaledRect().origin : GFPoint{};
    return std::isfinite(origin.x) && std::isfinite(origin.y) ? origin : GFPoint{};
}

void HXDocumentViewController::p_willLayoutCanvasFlow(OBObject*) {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (!inFlowMode()) RVU_ASSERT_FAILURE("-[HXDocumentViewController p_willLayoutCanvasFlow:]", "should be doing flow layout");
    // Nothing is read before the view has a size.
    if (!icc || !_activeSectionController || !GFRectIsNull(_scrollTargetRect) || GFRectIsEmpty(icc->visibleBoundsRect())) return;
    // The canvas lays the flow sections out first (a pass asked for meanwhile waits for the next layout).
    RVDLayoutController* layouts = icc->canvas()->layoutController();
    // One info that is not a flow section, or that has no layout yet, ends the pass before the
    // anchor is taken, so a stored anchor stays for a later pass.
    for (const Ref<RVDInfo>& info : icc->infosToDisplay())
        if (!dynamic_cast<HXFlowSectionInfo*>(info.get()) || !layouts->layoutForInfo(info.get())) return;
    // An anchor stored by flowPageControllerWillChangeContentHeight wins, because it was taken
    // before the height changed. Only without one is the place read now.
    if (!_layoutAnchor) _layoutAnchor = _activeSectionController->layoutAnchorForContentOffset(p_unscaledReadingOffset());
    // The member is emptied before the layout runs, so an anchor serves one pass, and a height
    // change reported during the layout can store a new one.
    Ref<OBObject> anchor = std::move(_layoutAnchor);
    _layoutAnchor = nullptr;
    if (!anchor) return;
    const double visible = icc->scrollView()->bounds().size.height;
    const double padding = std::max(2 * (isFinite(visible) ? visible : 0), kMinimumFlowPadding);
    _activeSectionController->layoutContentAtLayoutAnchor_padAbove_padBelow_layoutController(anchor.get(), padding, padding,
                                                                                            layouts);
    const double scale = icc->viewScale();
    if (auto* flow = dynamic_cast<HXFlowLayoutAnchor*>(anchor.get())) {
        // The delta is in unscaled canvas units and the layer moves in scaled ones. A delta of 30
        // at scale 2 takes 60 off the offset, so 0 becomes -60. The offset adds up over passes
        // until p_removeCanvasTransform clears it.
        const double drift = flow->deltaFromOriginalOffset().y * scale;
        if (isFinite(drift)) _canvasYOffset -= drift;
    }
    p_updateCanvasSize();
    // The transform is set from the running total, not added to the previous one, so setting it
    // twice moves nothing further. The check below has to come after it, as it looks at the moved
    // canvas.
    icc->canvasView()->canvasLayer()->setAffineTransform(GFAffineTransformMakeTranslation(0, _canvasYOffset));
    if (GFRectIsEmpty(icc->visibleBoundsRect()))
        RVU_ASSERT_FAILURE("-[HXDocumentViewController p_willLayoutCanvasFlow:]", "visible rect is empty after transforming canvas");
}

void HXDocumentViewController::p_fixScrollViewToMatchCanvas() {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    assertCanvasMayMove("-[HXDocumentViewController p_fixScrollViewToMatchCanvas]", inFlowMode(), icc, _scrollTargetRect);
    RVDScrollView* scroll = canvasScrollView();
    if (!icc || !scroll) return;
    // The engine sizes the scroll view's content to the canvas after each layout: here the move and the inset
    // that keeps the moved content in reach go with it.
    icc->canvasView()->canvasLayer()->setAffineTransform(GFAffineTransformMakeTranslation(0, _canvasYOffset));
    // With an offset of -60 the top inset is 60 and the bottom one -60: the scroll range shifts
    // with the canvas and keeps its length.
    const GFEdgeInsets inset{-_canvasYOffset, 0, _canvasYOffset, 0};
    // An equal inset is not set again, so repeated calls while scrolling leave the scroll view
    // alone.
    if (!(scroll->contentInset() == inset)) scroll->setContentInset(inset);
}

void HXDocumentViewController::p_removeCanvasTransform() {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    assertCanvasMayMove("-[HXDocumentViewController p_removeCanvasTransform]", inFlowMode(), icc, _scrollTargetRect);
    if (icc && icc->currentlyScrolling())
        RVU_ASSERT_FAILURE("-[HXDocumentViewController p_removeCanvasTransform]", "shouldn't change the content offset while scrolling");
    RVDScrollView* scroll = canvasScrollView();
    if (_canvasYOffset == 0 || !icc || !scroll) return;
    // Between the next steps the transform, inset and offset do not agree, so the flag stays up
    // until all three are changed and _canvasYOffset is back to 0.
    _preventScrollViewDidScrollReentrance = true;
    icc->canvasView()->canvasLayer()->setAffineTransform(GFAffineTransformIdentity);
    scroll->setContentInset({});
    const GFPoint offset = icc->contentOffset();
    // The layer drops its move and the scroll position takes it over. With a move of -60 and an
    // offset of 500, the canvas comes down 60 and the offset becomes 560, so the same text stays
    // in view.
    icc->setContentOffset({offset.x, offset.y - _canvasYOffset});
    _canvasYOffset = 0;
    _preventScrollViewDidScrollReentrance = false;
}

void HXDocumentViewController::interactiveCanvasController_willAnimateScrollToVisibleUnscaledRect(OBObject*, GFRect rect) {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (inFlowMode() && icc && _activeSectionController && !GFRectIsNull(rect) && std::isfinite(rect.origin.y)) {
        // Threaded layout is held off while the target's surroundings are laid out here; the
        // enabling call below must balance this one.
        icc->disableThreadedLayoutAndRender();
        // Only the first of several overlapping targets gets the fix, which reports a failure once
        // a target rect is set. That is also why _scrollTargetRect is stored last.
        if (GFRectIsNull(_scrollTargetRect)) p_fixScrollViewToMatchCanvas();
        // An anchor for the old reading place is dropped, since the layout now goes around the
        // target.
        _layoutAnchor = nullptr;
        // One visible height is laid out above the target and two below: 800 gives 800 and 1600. A
        // negative or NaN height counts as 0.
        const double visible = std::max(0.0, icc->scrollView()->bounds().size.height);
        if (Ref<OBObject> anchor = _activeSectionController->layoutAnchorForContentOffset(rect.origin))
            _activeSectionController->layoutContentAtLayoutAnchor_padAbove_padBelow_layoutController(
                anchor.get(), visible, 2 * visible, icc->canvas()->layoutController());
        icc->enableThreadedLayoutAndRender();
        // While this rect is set, p_willLayoutCanvasFlow returns early and leaves the canvas where
        // it is during the animation.
        _scrollTargetRect = rect;
    }
    tellVantageReason("vantageWillChangeBy:reason:", "HXVantageChangeReasonScrolling");
}

// The flow page controllers' observer.

void HXDocumentViewController::flowPageControllerWillChangeContentHeight(OBObject*) {
    // The first anchor is kept when several changes are reported before a layout, as a later one
    // would be read from content that has already begun to change.
    if (_layoutAnchor || !_activeSectionController || !inFlowMode()) return;
    _layoutAnchor = _activeSectionController->layoutAnchorForContentOffset(p_unscaledReadingOffset());
}

GFRect HXDocumentViewController::flowPageController_overrideForBodyFrame(OBObject*, GFRect frame) {
    if (!p_isCompactFlowPresentationForSectionController(_flowSectionController.get()) && !isEpub()) return frame;
    const double width = RVUScreenBounds().size.width;
    HXPresentationType* type = _flowSectionController ? _flowSectionController->presentationType() : nullptr;
    const GFEdgeInsets insets = type ? type->contentInsets() : GFEdgeInsets{};
    // The vertical place is scaled from a 768 wide page to the screen: at a width of 384, 100
    // becomes 50, and 70 in a reflowable book. The height below is not scaled.
    const double y = frame.origin.y * width / 768 + (isEpub() ? 20 : 0);
    return {{insets.left, y}, {std::max(0.0, width - insets.left - insets.right), frame.size.height}};
}

bool HXDocumentViewController::flowPageController_isEdgeObscured(OBObject*, int edge) {
    if (!isEpub()) return false;
    const bool rightToLeft = UXApplication::preferredLayoutDirection() == UXUserInterfaceLayoutDirectionRightToLeft;
    // Edge 2 counts as obscured when the layout runs left to right, edge 0 when it runs right to
    // left.
    return rightToLeft ? edge == 0 : edge == 2;
}
