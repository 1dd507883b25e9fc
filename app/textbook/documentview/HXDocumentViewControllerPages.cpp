// HXDocumentViewController: the current navigation unit, the pages whose infos
// the canvas shows, content loads as pages come into view, page indexes and
// page numbers, and the background pagination of reflowable books.

#include "HXDocumentViewController.h"

#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/textbook/documentview/HXPageLayerAndSubviewHost.h"

#include "app/textbook/layout/HXModelContentNodeReflowablePaginationResults.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/layout/HXSectionInfo.h"
#include "app/textbook/model/HXDocumentLinkResolver.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>
#include <cmath>

namespace {

// In flow an unforced numbering pass is skipped until more than this much clock time has gone by
// since the last timed one.
constexpr double kFlowPageNumberInterval = 2;

// Index 0 shows as 1. OBNotFound passes through unchanged, so that later code can still test for
// it.
uint64_t displayNumber(uint64_t index) { return index == OBNotFound ? OBNotFound : index + 1; }

// A scroll offset a fraction past a page edge would otherwise touch the next page as well: on
// pages 768 wide, a rect from 0.3 to 768.3 becomes 0 to 768 and covers one page.
GFRect roundedRect(GFRect r) {
    return {{std::round(r.origin.x), std::round(r.origin.y)}, {std::round(r.size.width), std::round(r.size.height)}};
}

// Compares by identity, so two different node objects for the same content count as different.
bool containsNode(const std::vector<Ref<HXModelContentNode>>& nodes, const HXModelContentNode* node) {
    return std::any_of(nodes.begin(), nodes.end(), [node](const Ref<HXModelContentNode>& n) { return n.get() == node; });
}

}  // namespace

// The unit is kept by the section controllers, not here, so there is none until one of them is
// active.
HXNavigationUnit* HXDocumentViewController::currentNavigationUnit() const {
    return _activeSectionController ? _activeSectionController->currentNavigationUnit() : nullptr;
}

HXDocumentNavigationModel* HXDocumentViewController::navigationModel() const {
    HXDocumentRoot* root = hxDocumentRoot();
    return root ? root->navigationModel().get() : nullptr;
}

// An authored textbook's toolbar names the chapter; a reflowable book's title comes from elsewhere.
void HXDocumentViewController::p_updateCenterTitleForNavigationUnit(HXNavigationUnit* unit) {
    static const OBSel setTitle = obSel("setCenterTitle:");
    OBObject* toolbar = toolbarDelegate();
    HXDocumentNavigationModel* model = navigationModel();
    if (isEpub() || !toolbar || !model || !obRespondsToSelector(toolbar, setTitle)) return;
    obSend<void>(toolbar, setTitle, model->titleStringForNavigationUnit(unit));
}

void HXDocumentViewController::setCurrentNavigationUnit(HXNavigationUnit* unit) {
    // Choosing the chapter already shown changes nothing: neither the zoom nor the shown pages are
    // reset and the delegate hears nothing.
    if (!unit || unit == currentNavigationUnit()) return;
    // The canvas is emptied and the range forgotten before the unit changes, because page ranges
    // count from the start of the chapter. Page range {0, 1} of the old chapter equals {0, 1} of
    // the new one, and showInfosForUnscaledRect would take the new pages as already shown.
    if (RVAInteractiveCanvasController* icc = interactiveCanvasController()) icc->setInfosToDisplay({});
    _visibleRelativePageRange = {OBNotFound, 0};
    // Both presentations get the unit, so a later switch between paginated and flow stays in the
    // same chapter.
    for (HXSectionController* c : {_paginatedSectionController.get(), _flowSectionController.get()})
        if (c) c->setCurrentNavigationUnit(unit);
    p_updateCenterTitleForNavigationUnit(unit);
    // Comes after the loop, so a controller made active here already has its unit.
    if (!_activeSectionController) p_setActiveSectionControllerDeferVantageDidChange(false);
    if (!_activeSectionController) return;
    p_updateCanvasSize();
    if (inFlowMode()) p_updateVisibleInfos();
    if (isViewLoaded()) p_updateScrollViewAndZoomSettingsForSize(view()->frame().size);
    zoomOutAnimated(false);
    p_setupOverscrollViews();  // the neighbours of the new chapter
    static const OBSel changed = obSel("navigationUnitDidChange:");
    if (OBObject* d = bookNavigationDelegate(); d && obRespondsToSelector(d, changed)) obSend<void>(d, changed, static_cast<OBObject*>(unit));
}

// The animation flag is ignored: the move is always immediate. An index of OBNotFound or past the
// last page still switches the chapter, but then nothing scrolls and the navigator isn't told of a
// visit.
void HXDocumentViewController::setCurrentNavigationUnit_withRelativePageIndex_animated(HXNavigationUnit* unit, uint64_t index,
                                                                                      bool) {
    setCurrentNavigationUnit(unit);
    if (!_activeSectionController || index == OBNotFound || index >= _activeSectionController->pageCount()) return;
    p_setUnscaledCanvasRect(_activeSectionController->canvasRectForRelativePageIndex(index));
    static const OBSel visited = obSel("setVisitedPagesAfterOpening:");
    if (OBObject* n = _documentNavigator.get(); n && obRespondsToSelector(n, visited)) obSend<void>(n, visited, true);
}

void HXDocumentViewController::p_setUnscaledCanvasRect(GFRect rect) { p_setUnscaledCanvasRect_animated(rect, false); }

void HXDocumentViewController::p_setUnscaledCanvasRect_animated(GFRect rect, bool animated) {
    _orientationAnchor = nullptr;  // another place: a re-layout keeps this one
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    // The orientation anchor is already dropped by now, even when the rect turns out to be
    // unusable.
    if (!icc || GFRectIsNull(rect) || !std::isfinite(rect.origin.x) || !std::isfinite(rect.origin.y)) return;
    const double scale = icc->viewScale();
    // Written as a negated comparison so that a NaN scale is turned away too.
    if (!(scale > 0) || !std::isfinite(scale)) return;
    // In flow the reading place is held by an anchor at the new place while what lies above it lays out.
    if (inFlowMode() && _activeSectionController)
        if (Ref<OBObject> anchor = _activeSectionController->layoutAnchorForContentOffset(rect.origin)) _layoutAnchor = anchor;
    // The canvas takes its size from what it lays out: the pages at the rect go on it before it scrolls there.
    const GFRect target{rect.origin, icc->visibleUnscaledRect().size};
    // Only the origin of the requested rect counts; the area shown keeps the size that is visible
    // now.
    showInfosForUnscaledRect(target, p_activePagePaddingOptions(), false);
    icc->layoutIfNeeded();
    // The rect is in unscaled canvas coordinates and the content offset in zoomed ones: y 500 at
    // scale 1.5 scrolls to 750.
    const GFPoint offset{rect.origin.x * scale, rect.origin.y * scale};
    if (animated) icc->setContentOffset_animated(offset, true);
    else icc->setContentOffset(offset);
    // The pass above has stored the range of the target, so if the canvas now reports the same
    // pages this builds nothing again.
    p_updateVisibleInfos();
    p_visibleRectChanged();
    // Until a pending threaded pass has drawn, the pages' bookmark states are not there to show.
    if (!icc->currentlyWaitingOnThreadedLayoutAndRender()) p_updateBookmarkAffordances();
}

// The position of the current unit in the model's list, or OBNotFound when there is no unit or the
// list doesn't hold that very object.
uint64_t HXDocumentViewController::currentChapter() const {
    HXDocumentNavigationModel* model = navigationModel();
    HXNavigationUnit* unit = currentNavigationUnit();
    if (!model || !unit) return OBNotFound;
    const auto& units = model->navigationUnits();
    auto at = std::find_if(units.begin(), units.end(), [unit](const Ref<HXNavigationUnit>& u) { return u.get() == unit; });
    return at == units.end() ? OBNotFound : uint64_t(at - units.begin());
}

// Follows the navigator's current node, not the visible rect. A node that belongs to another
// chapter isn't found among this unit's nodes and gives OBNotFound.
uint64_t HXDocumentViewController::currentLesson() const {
    static const OBSel current = obSel("currentContentNode");
    HXNavigationUnit* unit = currentNavigationUnit();
    OBObject* navigator = _documentNavigator.get();
    if (!unit || !navigator || !obRespondsToSelector(navigator, current)) return OBNotFound;
    OBObject* node = obSend<OBObject*>(navigator, current);
    if (!node) return OBNotFound;
    const auto& nodes = unit->nodes();
    auto at = std::find_if(nodes.begin(), nodes.end(), [node](const Ref<HXModelContentNode>& n) { return n.get() == node; });
    return at == nodes.end() ? OBNotFound : uint64_t(at - nodes.begin());
}

// The contents tile lookup wins; the index is used as a position in the model's list only when
// that finds nothing. An index past the end, OBNotFound included, then gives null.
HXNavigationUnit* HXDocumentViewController::navigationUnitForChapterIndex(uint64_t chapter) const {
    if (HXNavigationUnit* unit = p_navigationUnitForTOCTile(chapter)) return unit;
    HXDocumentNavigationModel* model = navigationModel();
    if (!model || chapter >= model->navigationUnits().size()) return nullptr;
    return model->navigationUnits()[chapter].get();
}

// Until the document navigator follows the reading place, the page at the start of the visible rect is the current one.
uint64_t HXDocumentViewController::currentRelativePageIndex() const {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (!_activeSectionController || !icc || _activeSectionController->pageCount() == 0) return OBNotFound;
    // Takes the first page of the range, with no padding: padding could put a neighbour that isn't
    // visible in front.
    return _activeSectionController->relativePageRangeForCanvasRect_pad(roundedRect(icc->visibleUnscaledRect()), 0).location;
}

uint64_t HXDocumentViewController::currentAbsolutePageIndex() const {
    // A book-wide index needs settled page counts, so while pagination runs there is none, though
    // the index within the chapter is still available. Callers must expect OBNotFound.
    if (_reflowablePagination && !_reflowablePagination->paginationComplete()) return OBNotFound;
    const uint64_t relative = currentRelativePageIndex();
    HXNavigationUnit* unit = currentNavigationUnit();
    if (relative == OBNotFound || !unit) return OBNotFound;
    return unit->absolutePageIndexForRelativePageIndex_forPresentationType(relative, currentPresentationType());
}

OBRange HXDocumentViewController::currentRelativePageIndexRange() const {
    const uint64_t index = currentRelativePageIndex();
    if (index == OBNotFound) return {OBNotFound, 0};
    const uint64_t count = _activeSectionController ? _activeSectionController->pageCount() : 0;
    // Two up normally covers two pages; a one-page chapter still gives a length of 1.
    return {index, _isTwoUp && count >= 2 ? 2u : 1u};
}

// Where a page sits inside the scroll view's frame. One up, that is the whole frame whatever the
// index.
GFRect HXDocumentViewController::rectForRelativePageIndex_chapterIndex(uint64_t index, uint64_t chapter) {
    HXNavigationUnit* unit = navigationUnitForChapterIndex(chapter);
    RVDScrollView* scroll = canvasScrollView();
    if (!scroll) return GFRectZero;
    const GFRect f = scroll->frame();
    if (!_isTwoUp) return f;
    const uint64_t count = unit ? unit->pageCountForPresentationType(currentPresentationType()) : 0;
    const double half = f.size.width / 2;
    // A lone page is half as wide and centred: in a frame 1000 wide at x 0 it starts at 250.
    if (count == 1) return {{f.origin.x + (f.size.width - half) / 2, f.origin.y}, {half, f.size.height}};
    // The last page takes the right half and the others the left: in the same frame, with 5 pages,
    // index 4 starts at 500 and index 0 at 0. The count is tested first because 0 - 1 would wrap
    // round.
    const bool last = count > 0 && index == count - 1;
    return {{last ? f.origin.x + half : f.origin.x, f.origin.y}, {half, f.size.height}};
}

// A one-page chapter two up stands alone in the middle: the transform's shadow is that page's, else the spread's.
GFRect HXDocumentViewController::shadowBoundsForCanvasExitTransformDelegate(OBObject*) {
    HXNavigationUnit* unit = currentNavigationUnit();
    // While a reflowable book paginates this is OBNotFound, and even a one-page chapter falls back
    // to the scroll view's bounds.
    const uint64_t absolute = currentAbsolutePageIndex();
    if (_isTwoUp && unit && _pageViewProvider && absolute != OBNotFound &&
        unit->pageCountForPresentationType(currentPresentationType()) == 1)
        if (HXPageLayerAndSubviewHost* host = _pageViewProvider->pageHostForAbsolutePageIndex(absolute); host && host->view())
            return host->view()->bounds();
    RVDScrollView* scroll = canvasScrollView();
    return scroll ? scroll->bounds() : GFRectZero;
}

bool HXDocumentViewController::isLastPageInChapterForRelativePageIndex_chapterIndex(uint64_t index, uint64_t chapter) const {
    HXNavigationUnit* unit = navigationUnitForChapterIndex(chapter);
    // A chapter without pages has no last page, since no valid index plus one makes 0.
    return unit && index != OBNotFound && unit->pageCountForPresentationType(currentPresentationType()) == index + 1;
}

bool HXDocumentViewController::isSinglePageChapterForChapterIndex(uint64_t chapter) const {
    if (chapter == OBNotFound) return false;
    HXNavigationUnit* unit = navigationUnitForChapterIndex(chapter);
    return unit && unit->pageCountForPresentationType(currentPresentationType()) == 1;
}

// Visible infos.

uint32_t HXDocumentViewController::p_activePagePaddingOptions() const {
    // Zero means just the pages in the rect, without the neighbours that padding would bring in.
    // Flow never pads.
    return inPaginatedMode() && !minimizeLayoutPadding() ? _pagePaddingOptions : 0;
}

// Starts loading the content that the new range needs. It compares with _visibleRelativePageRange,
// so it has to run before that field takes the new range.
void HXDocumentViewController::p_visiblePageRangeWillChangeTo(OBRange range) {
    HXNavigationUnit* unit = currentNavigationUnit();
    if (range.location == OBNotFound || !unit) return;
    HXPresentationType* type = currentPresentationType();
    std::vector<Ref<HXModelContentNode>> nodes = unit->contentNodesSurroundingRelativePageRange_forPresentationType(range, type);
    if (_visibleRelativePageRange.location != OBNotFound) {
        const std::vector<Ref<HXModelContentNode>> shown =
            unit->contentNodesSurroundingRelativePageRange_forPresentationType(_visibleRelativePageRange, type);
        // Nodes around the old range were started when that range came up. After a chapter change
        // the old range is OBNotFound, so nothing is dropped and all the nodes found are started.
        std::erase_if(nodes, [&shown](const Ref<HXModelContentNode>& n) { return containsNode(shown, n.get()); });
    }
    // A load may finish after the reader has closed the book; a strong reference would keep the
    // controller alive until then.
    Weak<HXDocumentViewController> weak(this);
    for (const Ref<HXModelContentNode>& node : nodes) {
        node->startLoading();
        node->performWhenFinishedLoading_onError([] {}, [weak] {
            if (Ref<HXDocumentViewController> self = weak.lock()) self->showCorruptDocumentAlertForSectionController(nullptr);
        });
    }
}

void HXDocumentViewController::p_updateVisibleInfos() { p_updateVisibleInfosWithPaddingOptions_force(p_activePagePaddingOptions(), false); }

void HXDocumentViewController::p_updateVisibleInfosWithPaddingOptions_force(uint32_t options, bool force) {
    HXDocumentRoot* root = hxDocumentRoot();
    // A corrupt book shows its alert instead of pages, and this is checked before the canvas is
    // even needed.
    if (root && root->isCorrupt()) return showCorruptDocumentAlertForSectionController(_activeSectionController);
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc) {
        RVU_ASSERT_FAILURE("-[HXDocumentViewController p_updateVisibleInfosWithPaddingOptions:force:]",
                           "can't update visible page infos without a interactive canvas controller");
        return;
    }
    if (!_activeSectionController || !currentNavigationUnit()) return;
    static const OBSel setUp = obSel("setupLoadSpinner"), hide = obSel("hideLoadSpinner");
    OBObject* spinners = inFlowMode() ? nullptr : spinnerProvider();
    // Remembers whether the spinner was really set up, so that only a spinner started by this call
    // is hidden below.
    const bool spinning = spinners && obRespondsToSelector(spinners, setUp) && obSend<bool>(spinners, setUp);
    // The flag holds back new pages only; the spinner is still hidden and the canvas size still
    // updated.
    if (!_preventVisibleInfoUpdates) showInfosForUnscaledRect(icc->visibleUnscaledRect(), options, force);
    if (spinning && obRespondsToSelector(spinners, hide)) obSend<void>(spinners, hide);
    // Runs after the pages are chosen, so the size reflects what was just put on the canvas.
    if (!inFlowMode()) p_updateCanvasSize();
}

// The one place that turns a rect into shown pages: it finds the range, starts its loads, asks the
// section controller for infos, then hands them to the page views and the canvas. Without a
// canvas, an active section controller or a unit it does nothing.
void HXDocumentViewController::showInfosForUnscaledRect(GFRect rect, uint32_t options, bool force) {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc || !_activeSectionController || !currentNavigationUnit()) return;
    const OBRange range = _activeSectionController->relativePageRangeForCanvasRect_pad(roundedRect(rect), options);
    // Scrolling within the same pages ends here, which keeps the frequent calls cheap. Force
    // rebuilds the infos even so.
    if (!force && range.location == _visibleRelativePageRange.location && range.length == _visibleRelativePageRange.length)
        return;
    p_visiblePageRangeWillChangeTo(range);
    // The forced load is asked for by the first pass after _firstLoad was set, then the flag is
    // cleared.
    std::vector<Ref<HXSectionInfo>> infos = _activeSectionController->infosToDisplayForRelativePageRange_forceLoad(range, _firstLoad);
    _firstLoad = false;
    std::vector<Ref<RVDInfo>> shown(infos.begin(), infos.end());
    // In flow the provider gets an empty list, so it has no pages of its own to show.
    if (_pageViewProvider) _pageViewProvider->updateWithInfosToDisplay(inPaginatedMode() ? shown : std::vector<Ref<RVDInfo>>{});
    // Stored before the early return below: while the provider holds the infos, another pass over
    // the same pages stops at the range check.
    _visibleRelativePageRange = range;
    if (_pageViewProvider && _pageViewProvider->holdInfosForCanvas(shown)) return;  // the previews show meanwhile
    icc->setInfosToDisplay(shown);
    // A section shown before keeps its layout: its children follow the pages it shows now.
    for (const Ref<RVDInfo>& info : shown)
        if (RVDLayout* layout = icc->layoutForInfo(info.get())) layout->updateChildrenFromInfo();
    // The engine lays out without asking first: the pages of the shown sections are laid out now. The flow
    // pass needs the sections' layouts, so it runs once the canvas made them.
    if (inPaginatedMode()) interactiveCanvasControllerWillLayout(icc);
    // Comes last, once the infos, the children and the page layouts are all in place.
    icc->layoutInvalidated();
}

void HXDocumentViewController::p_visibleRectChanged() {
    // Scrolls that arrive before the document is loaded are ignored.
    if (isDocumentLoaded()) p_updateVisibleInfos();
}

// Page numbers.

bool HXDocumentViewController::p_isPageLocationApplicable() const { return currentPresentationType() != nullptr; }

// Decides _pageNumber and _pageCount, then has p_showPageNumbers put them on the views. OBNotFound
// in either field means not known yet. Force gets past the interval in flow; the paginated
// presentation doesn't wait in any case.
void HXDocumentViewController::p_updatePageNumberingForce(bool force) {
    if (!isDocumentLoaded() || !p_isPageLocationApplicable()) return;
    HXDocumentNavigationModel* model = navigationModel();
    const bool complete = !_reflowablePagination || _reflowablePagination->paginationComplete();
    bool refreshed = false;
    uint64_t absolute = currentAbsolutePageIndex();
    if (inFlowMode()) {
        const double now = OBClock::shared().now();
        // A negative time means no timed pass has run yet, so the first call is due. With a last
        // update at 10, a call at 11.5 is skipped and one at 12.5 goes through.
        const bool due = _lastPageNumberUpdate < 0 || now - _lastPageNumberUpdate > kFlowPageNumberInterval;
        if (!due && !force) return;
        _pageNumber = displayNumber(absolute);
        _pageCount = model && complete ? model->pageCount() : OBNotFound;
        // A forced pass renews the numbers but leaves the time alone, so it doesn't put off the
        // next timed one.
        if (due && !force) {
            _lastPageNumberUpdate = now;
            refreshed = true;
        }
    } else if (isEpub()) {
        _pageNumber = complete ? displayNumber(absolute) : OBNotFound;
        // An unknown count is what p_showPageNumbers reads as still paginating, and it then shows
        // page one of one.
        _pageCount = complete && model ? model->pageCount() : OBNotFound;
    } else {
        _pageNumber = displayNumber(absolute);
        _pageCount = model ? model->pageCount() : OBNotFound;
    }
    p_showPageNumbers();
    // The pages-left text is for reflowable books with settled counts. In flow it changes only
    // with a timed pass, not with a forced one.
    if (!isEpub() || !complete || (inFlowMode() && !refreshed)) return;
    p_updatePagesLeftForAbsolutePageIndex(absolute);
}

void HXDocumentViewController::p_updatePagesLeftForAbsolutePageIndex(uint64_t absolute) {
    HXNavigationUnit* unit = currentNavigationUnit();
    HXPresentationType* paginated = _paginatedSectionController ? _paginatedSectionController->presentationType() : nullptr;
    if (!unit || !paginated || absolute == OBNotFound) return;
    // Counted in the paginated presentation even when flow is on screen, since only that one has a
    // chapter's pages to count.
    const OBRange range = unit->absolutePageRangeForPresentationType(paginated);
    // An index outside the chapter leaves the previous text standing and the delegate uncalled.
    if (range.location == OBNotFound || range.length == 0 || absolute < range.location) return;
    // The end is the last page itself. For a range {40, 12} it is 51: index 49 has 2 pages left,
    // 50 has 1 and 51 is the last page.
    const uint64_t end = range.location + range.length - 1;
    if (absolute > end) return;
    const uint64_t left = end - absolute;
    const OBClass* cls = obClassOf<HXDocumentViewController>();
    if (left == 0) _pagesLeftText = OBBundle::localizedStringForClass(cls, "Last page in chapter", {}, "Glimfin");
    else if (left == 1) _pagesLeftText = OBBundle::localizedStringForClass(cls, "1 page left in chapter", {}, "Glimfin");
    else {
        _pagesLeftText = OBBundle::localizedStringForClass(cls, "%lu pages left in chapter", {}, "Glimfin");
        // The number is put in by hand, and a translated text without the placeholder is used as
        // it stands.
        if (size_t at = _pagesLeftText.find("%lu"); at != std::string::npos) _pagesLeftText.replace(at, 3, std::to_string(left));
    }
    static const OBSel changed = obSel("textForPagesLeftInChapterDidChangeTo:");
    if (OBObject* d = bookNavigationDelegate(); d && obRespondsToSelector(d, changed)) obSend<void>(d, changed, _pagesLeftText);
}

// The background pagination of a reflowable book.

void HXDocumentViewController::paginationController_paginationResultChanged_forContentNode_paginationProgress_paginationComplete(
    OBObject*, HXModelContentNodeReflowablePaginationResults* results, HXModelContentNode*, double progress, bool complete) {
    HXPresentationType* type = _paginatedSectionController ? _paginatedSectionController->presentationType() : nullptr;
    // Results for another page size, such as those still arriving after a rotation, are dropped:
    // their progress would be wrong for the pages shown now.
    if (!type || !results || !results->presentationType() || !type->isEqualIncludingSize(results->presentationType())) return;
    // std::clamp would let NaN through, so a progress that isn't finite counts as 0.
    _paginationProgress = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0;
    // Unforced, because results can come in often: in flow the interval then limits how often the
    // numbers change.
    p_updatePageNumberingForce(false);
    // While pages are still being counted the scrubber is kept in view to show the progress.
    if (!complete && !inFlowMode() && _scrubber) _scrubber->setHidden(false);
}

void HXDocumentViewController::paginationController_paginationCompleteStateChangedTo(OBObject*, bool complete) {
    if (complete) {
        // The resolver takes the final results before the numbers are refreshed.
        if (HXDocumentRoot* root = hxDocumentRoot())
            if (Ref<HXDocumentLinkResolver> resolver = root->documentLinkResolver()) resolver->updatePaginationResults();
        // Forced, so that in flow the final count doesn't have to wait for the interval.
        p_updatePageNumberingForce(true);
        // The last page numbers settle before the scrubber can be dragged again.
        Weak<HXDocumentViewController> weak(this);
        // The controller may be gone, or its scrubber torn down, within the half second; the weak
        // reference covers the first and p_updateScrubberCheckToolbarState returns early for the
        // second.
        obDispatchAfterSeconds(0.5, obDispatchGetMainQueue(), [weak] {
            if (Ref<HXDocumentViewController> self = weak.lock()) self->p_updateScrubberCheckToolbarState(true);
        });
    }
    static const OBSel affordances = obSel("updateNavigationAffordances");
    // Sent on both changes, since the navigation controls also have to follow when pagination
    // starts over.
    if (OBObject* d = bookNavigationDelegate(); d && obRespondsToSelector(d, affordances)) obSend<void>(d, affordances);
}
