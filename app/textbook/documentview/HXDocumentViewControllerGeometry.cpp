// HXDocumentViewController: presentation types, page sizes, the two-up rule and
// the choice of the active section controller.

#include "HXDocumentViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/textbook/layout/HXPagePositionController.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXApplicationSettings.h"
#include "app/textbook/model/HXDocumentLinkResolver.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/ui/UXColor.h"

#include <cmath>

namespace {

// A size is usable when both sides are finite and above 0.
bool isUsable(GFSize s) { return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0 && s.height > 0; }

GFSize fixedPageSize() {
    // A square screen counts as portrait, as the width must be strictly greater.
    const GFRect screen = RVUScreenBounds();
    return HXPagePositionController::fixedPageSizeForLandscapeOrientation(screen.size.width > screen.size.height);
}

}  // namespace

GFSize HXDocumentViewController::p_maxScrollViewSizeForViewSize_compactHeight(GFSize size, bool compactHeight) {
    // Only the height gives way to the header. The size class is a parameter, so a caller can ask
    // about one that is not the current one.
    return {size.width, size.height - viewHeaderHeightForCompactHeight(compactHeight)};
}

GFSize HXDocumentViewController::p_maxScrollViewSizeForViewSize(GFSize size) {
    return p_maxScrollViewSizeForViewSize_compactHeight(size, isCompactHeight());
}

GFSize HXDocumentViewController::p_maxScrollViewSize() { return p_maxScrollViewSizeForViewSize(RVUScreenBounds().size); }

GFSize HXDocumentViewController::reflowablePageSizeForViewSize_compactHeight(GFSize size, bool compactHeight) const {
    return p_maxScrollViewSizeForViewSize_compactHeight(size, compactHeight);
}

// Page-size delegate answers: asked only for values the type does not fix.

// The flow type's page follows the paginated page on a regular screen. The active section controller's page size
// comes back here through its positioner and the live type, so a question asked again while answering is answered
// with the screen's size rather than recursing.
GFSize HXDocumentViewController::pageSizeForPresentationType(HXPresentationType* type) {
    if (isEpub()) return p_maxScrollViewSize();
    // Compact flow fills the scroll view, so it is answered before any section controller is asked
    // for its page.
    if (type && type->isFlow() && _flowSectionController &&
        p_isCompactFlowPresentationForSectionController(_flowSectionController.get()))
        return p_maxScrollViewSize();
    if (_answeringPageSize) return p_maxScrollViewSize();
    _answeringPageSize = true;
    GFSize size = fixedPageSize();
    // A flow type borrows the paginated controller's size when there is one. Without one, a
    // paginated type gets a zero size, which isUsable turns down, and other types get the active
    // controller's size or else the fixed page.
    if (type && (type->isPaginated() || type->isFlow()) && _paginatedSectionController) size = _paginatedSectionController->pageSize();
    else if (type && type->isPaginated()) size = {};
    else if (_activeSectionController) size = _activeSectionController->pageSize();
    // There is no return between raising and lowering the flag; one added there would leave later
    // questions answered with the screen's size.
    _answeringPageSize = false;
    return size;
}

uint64_t HXDocumentViewController::fontSizeForPresentationType(HXPresentationType*) {
    // The cast drops any fraction, so 3.7 would give 3; changeFontSize stores whole steps. An
    // authored book answers 0.
    return isEpub() ? uint64_t(std::clamp(_flowSizeScale, 0.0, 11.0)) : 0;
}

// A reflowable book's metrics: two columns on a two-page spread (a landscape page wider than 1024), an 80 point gutter,
// and page margins kept clear of the page-number footer.
int64_t HXDocumentViewController::columnCountForPresentationType(HXPresentationType*) {
    if (!isEpub()) return 0;
    const GFSize page = p_maxScrollViewSize();
    // The limit is exclusive and is tested on the size below the header: a page 1024 wide keeps
    // one column, one of 1180 by 800 gets two.
    return page.width > 1024 && page.width > page.height ? 2 : 1;
}

double HXDocumentViewController::gutterWidthForPresentationType(HXPresentationType*) { return isEpub() ? 80 : 0; }

GFEdgeInsets HXDocumentViewController::contentInsetsForPresentationType(HXPresentationType*) {
    if (!isEpub()) return {};
    // The order is top, left, bottom, right. On a compact width a 390 wide page keeps 350 for
    // text; otherwise each side gives up 60.
    return isCompactWidth() ? GFEdgeInsets{40, 20, 50, 20} : GFEdgeInsets{60, 60, 70, 60};
}

GFSize HXDocumentViewController::pageSizeForPagePositionController(HXPagePositionController* positioner) {
    HXSectionController* controller = nullptr;
    // The paging direction picks the controller. A null positioner is treated like a vertical one
    // and takes the flow branch.
    if (positioner && positioner->pageHorizontally()) {
        controller = _paginatedSectionController.get();
        if (!controller)
            RVU_ASSERT_FAILURE("-[HXDocumentViewController pageSizeForPagePositionController:]", "invalid nil value for '%s'",
                               "self.paginatedSectionController");
    } else {
        controller = _flowSectionController.get();
        if (controller && p_isCompactFlowPresentationForSectionController(controller)) return p_maxScrollViewSize();
        if (!controller)
            RVU_ASSERT_FAILURE("-[HXDocumentViewController pageSizeForPagePositionController:]", "invalid nil value for '%s'",
                               "self.flowSectionController");
    }
    const GFSize size = controller && controller->presentationType() ? controller->presentationType()->pageSize() : GFSize{};
    // Only a size with both sides exactly 0 is replaced by the scroll view's. This also covers a
    // missing controller, so a usable answer follows the failure report above.
    return size.width == 0 && size.height == 0 ? p_maxScrollViewSize() : size;
}

// Page and spread sizes.

GFSize HXDocumentViewController::paginatedPageSize() {
    // Before the section controller exists, the book's description tells the orientation. No
    // description, or one that does not answer the selector, means portrait.
    if (_paginatedSectionController) return _paginatedSectionController->pageSize();
    static const OBSel sel = obSel("bookIsPaginatedForLandscape");
    HXDocumentRoot* root = hxDocumentRoot();
    Ref<OBObject> description = root ? root->bookDescription() : nullptr;
    const bool landscape = description && obRespondsToSelector(description.get(), sel) && obSend<bool>(description.get(), sel);
    return HXPagePositionController::fixedPageSizeForLandscapeOrientation(landscape);
}

GFSize HXDocumentViewController::paginatedSpreadSize() {
    GFSize size = paginatedPageSize();
    // Only the width doubles: a 768 by 1024 page makes a spread of 1536 by 1024.
    if (_isTwoUp) size.width *= 2;
    return size;
}

GFSize HXDocumentViewController::p_currentPageSize() {
    // With no active controller the size is zero; p_currentSpreadSize falls back to the selected
    // presentation type instead.
    return _activeSectionController ? _activeSectionController->pageSize() : GFSize{};
}

GFSize HXDocumentViewController::p_currentSpreadSize() {
    HXPresentationType* type = currentPresentationType();
    GFSize size = _activeSectionController ? _activeSectionController->pageSize() : type ? type->pageSize() : GFSize{};
    if (_isTwoUp) size.width *= 2;
    return size;
}

// The spread scaled into the frame keeping its aspect, centred and on whole pixels; the frame itself in flow or
// when the spread has no usable size.
GFRect HXDocumentViewController::fitSpreadInFrame(GFRect frame) {
    if (!_activeSectionController || !inPaginatedMode()) return frame;
    const GFSize spread = p_currentSpreadSize();
    if (!isUsable(spread) || !isUsable(frame.size)) return frame;
    // The smaller ratio makes both sides fit. A 1536 by 1024 spread in a 1024 by 700 frame scales
    // by 0.667 to 1024 by 682.67; at 2 pixels per point that becomes 682.5 high, placed 8.5 below
    // the frame's top.
    const double scale = std::min(frame.size.width / spread.width, frame.size.height / spread.height);
    const GFSize fitted{spread.width * scale, spread.height * scale};
    // A reported scale below 1 is raised to 1, which also keeps the rounding from dividing by 0.
    const double pixels = std::max(1.0, RVUScreenScale());
    auto round = [pixels](double v) { return std::round(v * pixels) / pixels; };
    return {{round(frame.origin.x + (frame.size.width - fitted.width) / 2),
             round(frame.origin.y + (frame.size.height - fitted.height) / 2)},
            {round(fitted.width), round(fitted.height)}};
}

GFRect HXDocumentViewController::impl_contentFrame() {
    // The same place the resizes put it, so the base's layout pass never moves it elsewhere.
    const GFRect base = obSendSuper<GFRect>(this, obClassOf<RVADocumentViewController>(), OB_SEL("contentFrame"));
    // Only the base frame's size is used; the origin is worked out anew from the header and the
    // fitted spread.
    return p_contentFrameFrameForSize(base.size);
}

GFRect HXDocumentViewController::p_contentFrameFrameForSize(GFSize size) {
    GFRect frame{{0, 0}, size};
    if (const double header = viewHeaderHeight(); header > 0) frame = {{0, header}, {size.width, size.height - header}};
    return fitSpreadInFrame(frame);
}

// Two pages side by side: an authored book paginated for portrait on a landscape view wider than 1024, in the
// regular size class.
void HXDocumentViewController::updateTwoUpForSize(GFSize size) {
    // The old state is read before it is overwritten, because the two transition flags compare old
    // with new. At most one of them is set, and a call that changes nothing clears both.
    const bool was = _isTwoUp;
    static const OBSel portrait = obSel("bookIsPaginatedForPortrait");
    OBObject* properties = bookPropertiesDelegate();
    const bool forPortrait = properties && obRespondsToSelector(properties, portrait) && obSend<bool>(properties, portrait);
    _isTwoUp = !isEpub() && size.width > 1024 && size.width > size.height && forPortrait && !isCompactWidth() &&
               !isCompactHeight();
    _fromTwoUpToOneUp = was && !_isTwoUp;
    _fromOneUpToTwoUp = !was && _isTwoUp;
}

// Compact flow: flow in a book without pages, or flow on a compact screen.

bool HXDocumentViewController::p_isCompactFlowPresentation() {
    // State 0 means not worked out yet, 1 compact flow, 2 not. The answer is kept until the state
    // returns to 0, as it does when the active section controller changes.
    if (_compactFlowState == 0) {
        if (!_paginatedSectionController) _compactFlowState = 1;
        else if (_activeSectionController != _flowSectionController.get()) _compactFlowState = 2;
        else _compactFlowState = isCompactWidth() || isCompactHeight() ? 1 : 2;
    }
    return _compactFlowState == 1;
}

bool HXDocumentViewController::p_isCompactFlowPresentationForSectionController(HXSectionController* controller) {
    // The active controller uses the kept answer; others are worked out on each call.
    if (controller && controller == _activeSectionController) return p_isCompactFlowPresentation();
    // With no paginated controller the answer is true for whatever is passed, null included.
    if (!_paginatedSectionController) return true;
    if (controller != _flowSectionController.get()) return false;
    return isCompactWidth() || isCompactHeight();
}

HXSectionController* HXDocumentViewController::selectedSectionController() const {
    // Flow is chosen when it is the only presentation or the preferred one. A preference for flow
    // without a flow controller falls through to the pages, and the result is null when neither
    // exists.
    if (_flowSectionController && (!_paginatedSectionController || _showFlowModeIfAvailable)) return _flowSectionController.get();
    return _paginatedSectionController.get();
}

bool HXDocumentViewController::inPaginatedMode() const {
    // With no active controller both this and inFlowMode are false, so one being false does not
    // prove the other true.
    return _activeSectionController && _activeSectionController == _paginatedSectionController.get();
}

bool HXDocumentViewController::inFlowMode() const {
    return _activeSectionController && _activeSectionController == _flowSectionController.get();
}

HXPresentationType* HXDocumentViewController::currentPresentationType() const {
    if (_activeSectionController) return _activeSectionController->presentationType();
    HXSectionController* selected = selectedSectionController();
    return selected ? selected->presentationType() : nullptr;
}

void HXDocumentViewController::p_setActiveSectionControllerDeferVantageDidChange(bool deferDidChange) {
    HXSectionController* selected = selectedSectionController();
    if (selected == _activeSectionController) return;
    bool announced = false;
    // The change is announced only when both controllers exist and their types differ, and while
    // the old one is still active, so listeners can still read the old place.
    if (_activeSectionController && selected && _activeSectionController->presentationType() &&
        !_activeSectionController->presentationType()->isEqual(selected->presentationType())) {
        tellVantage("vantageWillChangeBy:reason:");
        announced = true;
    }
    _activeSectionController = selected;
    // The kept compact-flow answer belonged to the previous controller.
    _compactFlowState = 0;
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (icc) {
        VXTheme* t = theme();
        // inFlowMode reads the active controller, so the colour has to be chosen after the switch
        // above.
        Ref<UXColor> background = (inFlowMode() || isEpub()) && t ? t->contentBackgroundColor() : UXColor::clearColor();
        icc->canvasView()->setBackgroundColor(background.get());
    }
    if (HXDocumentRoot* root = hxDocumentRoot(); root && root->isCorrupt()) {
        showCorruptDocumentAlertForSectionController(_activeSectionController);
        // The alert receives the controller first, then nothing is active: both mode tests turn
        // false and no layouts are made for the book here.
        _activeSectionController = nullptr;
        return;
    }
    p_updateScrollViewDecelerationRate();
    if (icc) {
        // Pages beside the shown ones are ready before they turn in; the flow text has reps only where it is read.
        icc->canvas()->setCreateRepsForOffscreenLayouts(inPaginatedMode());
        icc->recreateAllLayoutsAndReps();
    }
    p_updateCanvasSize();
    // With deferDidChange set, the caller has to send the matching did-change itself.
    if (announced && !deferDidChange) tellVantage("vantageDidChangeBy:reason:");
}

void HXDocumentViewController::toggleFlowPresentation() {
    if (!_flowSectionController) return;
    _showFlowModeIfAvailable = !_showFlowModeIfAvailable;
    // The choice is stored as 2 for flow and 1 for pages, whether or not a view is loaded.
    OBUserDefaults::standardUserDefaults()->setInteger(_showFlowModeIfAvailable ? 2 : 1, HXEpubLayoutDefaultsKey);
    // Without a loaded view there is nothing to resize, so only the active controller is switched.
    if (isViewLoaded()) p_resizeViewsForSize_duration_maintainPageIndex(view()->frame().size, 0.25, true);
    else p_setActiveSectionControllerDeferVantageDidChange(false);
}

// A reflowable book re-paginates only when its page geometry really changed.
void HXDocumentViewController::p_updatePresentationTypeAnimated(bool) {
    HXPresentationType* live = paginatedType();
    if (!isEpub() || !live || !_paginatedSectionController) return;
    // The live type takes its size from this controller and changes with the screen. The fixed
    // copy freezes it, so it can be compared with, and then replace, the type the pages were made
    // for.
    Ref<HXPresentationType> fixed = live->copyFixingSize();
    if (fixed->isEqualIncludingSize(_paginatedSectionController->presentationType())) return;
    if (!isUsable(fixed->pageSize())) return;  // no window yet: nothing to paginate for
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    // The reading place must be taken before the old pagination is invalidated. An anchor already
    // stored is kept, so repeated updates do not drift from the first place.
    if (!_lastStorageAnchor && _activeSectionController && icc)
        _lastStorageAnchor = _activeSectionController->bodyAnchorForCanvasRect(icc->visibleUnscaledRect());
    // Held off until the new layouts are asked for at the end; there must be no return between
    // here and the enabling call.
    if (icc) icc->disableThreadedLayoutAndRender();
    if (HXDocumentRoot* root = hxDocumentRoot())
        if (Ref<HXDocumentLinkResolver> resolver = root->documentLinkResolver()) resolver->invalidatePaginationResults();
    if (_reflowablePagination) _reflowablePagination->setPresentationType(fixed.get());
    // The paginator and the section controller get the same fixed type, so both work with one page
    // size.
    _paginatedSectionController->setPresentationType(fixed.get());
    // The page size excludes the header, so its height is added back to get the view's size: a 768
    // by 960 page under a 64 high header asks for 768 by 1024.
    p_resizeViewsForSize_duration_maintainPageIndex({fixed->pageSize().width, fixed->pageSize().height + viewHeaderHeight()},
                                                    0, false);
    // Pagination starts only after the type and the view sizes are in place, as it works from
    // them.
    if (_reflowablePagination) _reflowablePagination->paginate();
    if (icc) {
        icc->recreateAllLayoutsAndReps();
        icc->enableThreadedLayoutAndRender();
    }
}

void HXDocumentViewController::changeFontSize(double step) {
    // Clamping does not remove a NaN, so a non-finite step is refused and the old size stays.
    if (!std::isfinite(step)) return;
    // The step is the new size itself, not an increment: 3.6 stores 4 and 14 stores 11.
    _flowSizeScale = std::clamp(std::round(step), 0.0, 11.0);
    if (inPaginatedMode() || isEpub()) return p_updatePresentationTypeAnimated(true);
    if (RVAInteractiveCanvasController* icc = interactiveCanvasController()) {
        icc->disableThreadedLayoutAndRender();
        icc->recreateAllLayoutsAndReps();
        // The layout is asked for while threaded layout is off, so the new text size is applied
        // here and not by a later background pass.
        icc->layoutIfNeeded();
        icc->enableThreadedLayoutAndRender();
    }
}

void HXDocumentViewController::popMinimizeLayoutPadding() {
    // A pop without a matching push is ignored, so the count does not go below 0.
    if (_minimizeLayoutPadding > 0) --_minimizeLayoutPadding;
}

void HXDocumentViewController::setPerformanceModeBookOpening(bool on) {
    // An unchanged value returns early, since every real change rebuilds all layouts and reps. The
    // flag is stored before that rebuild so the new ones can see it.
    if (_performanceModeBookOpening == on) return;
    _performanceModeBookOpening = on;
    if (RVAInteractiveCanvasController* icc = interactiveCanvasController()) icc->recreateAllLayoutsAndReps();
}
