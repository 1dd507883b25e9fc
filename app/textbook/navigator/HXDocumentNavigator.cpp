/*
 * Tells where the reader is in a book and moves the reader to pages, sections, links, anchors and
 * saved places. Position queries ask the delegate for the section controller each time, then read
 * the visible page in the paginated layout or derive a page from the visible text in flow. A link
 * is resolved to an anchor, the anchor's type picks a jump, and the jump ends in a scroll message
 * that the delegate carries out. The flag for pages visited since opening holds back the current
 * page until a first move sets it. The last flow anchor is cached by rect, passed over while an
 * anchor is being followed and dropped afterwards. The document root has to be set first, since
 * the history, the navigation model and the link resolver come from it.
 */
#include "HXDocumentNavigator.h"

#include "app/textbook/documentview/HXCanvasEditor.h"
#include "app/textbook/documentview/HXLinkTargets.h"
#include "app/textbook/navigator/RVDInteractiveCanvasController+PulseAdditions.h"
#include "app/textbook/model/HXContentLinkResolver.h"
#include "app/textbook/model/HXModelContentNodeAnchor.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXModelPageAnchor.h"
#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/widgets/HXWAnchoredWidgetInfo.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvutility/RVUPerformanceTest.h"
#include "platform/ui/UXView.h"
#include "app/textbook/layout/HXPaginatedPageController.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXDocumentLinkResolver.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot+PageLabels.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <functional>

OB_REGISTERS(HXDocumentNavigator);

namespace {

// The flow page at the top or the bottom counts when the content is this close to the edge.
constexpr double kFlowEdgeSlop = 25;
// The band of the visible rect whose text names the page under the centre.
constexpr double kCenterBandHeight = 20;

// The marker is itself a page-sized number, so an index has to pass this test before it is
// compared or used in arithmetic; otherwise it would act as a huge page.
bool isNotFound(uint64_t index) { return index == OBNotFound; }

// Delegate messages, sent only when the delegate answers them (the optional ones are asked for; the
// required ones are too, so a delegate being set up or torn down is never sent to blindly).
template <class R, class... A>
R ask(OBObject* delegate, const char* selector, R otherwise, A... args) {
    // The fallback answers both for no delegate and for one that lacks the method. Argument types
    // are deduced from the call, so callers cast this to OBObject* to send the type that the
    // protocol declares.
    const OBSel sel = obSel(selector);
    return delegate && obRespondsToSelector(delegate, sel) ? obSend<R>(delegate, sel, args...) : otherwise;
}

template <class... A>
bool tell(OBObject* delegate, const char* selector, A... args) {
    // The result tells whether anyone received the message, not what came of it.
    const OBSel sel = obSel(selector);
    if (!delegate || !obRespondsToSelector(delegate, sel)) return false;
    obSend<void>(delegate, sel, args...);
    return true;
}

UXScrollView* enclosingScrollView(UXView* view) {
    // The walk begins at the superview, so a canvas that is itself a scroll view is not counted,
    // and the nearest enclosing one wins. A null view gives null.
    for (UXView* v = view ? view->superview() : nullptr; v; v = v->superview())
        if (auto* scroll = dynamic_cast<UXScrollView*>(v)) return scroll;
    return nullptr;
}

// A storage anchor's place; one without a storage or a range (a page of no text) is its page alone.
Ref<HXPageLocation> locationOfAnchor(const HXModelStorageAnchor* anchor) {
    // Either gap makes the text position unusable, and a location built on it could not be found
    // again later. The page index may itself be not found; it is passed on as it is.
    if (anchor->storageUID().empty() || anchor->range().location == OBNotFound)
        return HXPageLocation::makeWithAbsolutePageIndex(anchor->absolutePageIndex());
    return HXPageLocation::pageLocationWithStorageAnchor(anchor);
}

// An exact comparison without tolerance. That suits both uses: a canvas scrolled by a fraction of
// a point must miss the flow anchor cache, and GFRectZero marks a place that was not found.
bool sameRect(GFRect a, GFRect b) {
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width && a.size.height == b.size.height;
}

}  // namespace

Ref<HXDocumentNavigator> HXDocumentNavigator::makeWithDocumentRoot_interactiveCanvasController(HXDocumentRoot* root,
                                                                                            RVDInteractiveCanvasController* icc) {
    Ref<HXDocumentNavigator> navigator = adopt(new HXDocumentNavigator());
    // Comes before the history is hooked up: history() reaches it through the document root and
    // gives null without one.
    navigator->setDocumentRoot(root);
    navigator->_interactiveCanvasController = Ref<RVDInteractiveCanvasController>(icc);
    if (HXPageSpotHistory* history = navigator->history()) history->setDelegate(navigator.get());
    return navigator;
}

HXDocumentNavigator::~HXDocumentNavigator() {
    HXPageSpotHistory* history = this->history();
    // The history belongs to the document and can outlive this object, so its pointer back is
    // withdrawn here. The check matters when another navigator of the same document has taken the
    // history over in the meantime: its registration has to stay.
    if (history && history->delegateIs(this)) history->setDelegate(nullptr);
}

void HXDocumentNavigator::setDocumentRoot(HXDocumentRoot* root) {
    // Setting the same root again keeps the present link resolver instead of making a new one.
    if (root == _documentRoot.get()) return;
    _documentRoot = Ref<HXDocumentRoot>(root);
    // The resolver is bound to one root, so the two are replaced together; a null root drops it,
    // and resolving links then ends early.
    _documentLinkResolver = root ? HXDocumentLinkResolver::makeWithDocumentRoot(root) : nullptr;
}

void HXDocumentNavigator::setInteractiveCanvasController(RVDInteractiveCanvasController* icc) {
    _interactiveCanvasController = Ref<RVDInteractiveCanvasController>(icc);
}

HXSectionController* HXDocumentNavigator::sectionController() const {
    // Asked anew at each call and not stored, since the delegate may show another section at any
    // time. The local Ref holds the delegate during the message. Callers read null as having no
    // position.
    Ref<OBObject> d = delegate();
    return ask<HXSectionController*>(d.get(), "sectionControllerForDocumentNavigator:", nullptr,
                                     static_cast<OBObject*>(const_cast<HXDocumentNavigator*>(this)));
}

HXPageSpotHistory* HXDocumentNavigator::history() const {
    // Lends a pointer that the document root owns. A caller that goes on to run other code with it
    // takes its own Ref, as the jump and history methods do.
    return _documentRoot ? _documentRoot->pagespotHistory().get() : nullptr;
}

HXDocumentNavigationModel* HXDocumentNavigator::navigationModel() const {
    return _documentRoot ? _documentRoot->navigationModel().get() : nullptr;
}

// Made for each question (equal to the book's own): held by the caller while it is used.
Ref<HXPresentationType> HXDocumentNavigator::paginatedType() const {
    return _documentRoot ? HXPresentationType::paginatedPresentationTypeInContext(_documentRoot->context()) : nullptr;
}

Ref<HXPresentationType> HXDocumentNavigator::flowType() const {
    return _documentRoot ? HXPresentationType::flowPresentationTypeInContext(_documentRoot->context()) : nullptr;
}

bool HXDocumentNavigator::inFlow() const {
    // Without a section, or with one that has no presentation type, both this and inPaginated()
    // are false, so one is not the negation of the other.
    HXSectionController* section = sectionController();
    return section && section->presentationType() && section->presentationType()->isFlow();
}

bool HXDocumentNavigator::inPaginated() const {
    HXSectionController* section = sectionController();
    return section && section->presentationType() && section->presentationType()->isPaginated();
}

uint64_t HXDocumentNavigator::visiblePageCount() const {
    Ref<OBObject> d = delegate();
    // Without the delegate's count a spread is the screen: a step of one page would land on the same spread.
    const uint64_t shown = isInTwoPageMode() ? 2 : 1;
    // This is the step for paging by screens. In two-page mode a delegate that does not answer, or
    // answers 0, gives 2; in one-page mode either gives 1. An answer of 3 is used as it stands.
    const uint64_t count = ask<uint64_t>(d.get(), "visiblePageCountForDocumentNavigator:", shown,
                                         static_cast<OBObject*>(const_cast<HXDocumentNavigator*>(this)));
    return count == 0 ? shown : count;  // a screen never steps by nothing
}

bool HXDocumentNavigator::isInTwoPageMode() const {
    Ref<OBObject> d = delegate();
    return ask<bool>(d.get(), "documentNavigatorIsInTwoPageMode:", false,
                     static_cast<OBObject*>(const_cast<HXDocumentNavigator*>(this)));
}

// --- Position queries ------------------------------------------------------------------------------------------

// In flow, scrolled to within the slop of the top or the bottom: the first page of the unit's first node or the
// last page of its last node; not found elsewhere.
uint64_t HXDocumentNavigator::flowEdgePageIndex(HXSectionController* section) {
    UXScrollView* scroll = _interactiveCanvasController ? enclosingScrollView(_interactiveCanvasController->canvasView()) : nullptr;
    // A unit without nodes has no first or last page to name, and front() and back() on an empty
    // list would be undefined.
    HXNavigationUnit* unit = section->currentNavigationUnit();
    if (!scroll || !unit || unit->nodes().empty()) return OBNotFound;
    const double offset = scroll->contentOffset().y;
    // With content 2000 high in a frame of 500, bottom is 2000 - 500 - 25 = 1475: offsets under 25
    // count as the top, those from 1475 on as the bottom, and those between as neither.
    const double bottom = scroll->contentSize().height - scroll->frame().size.height - kFlowEdgeSlop;
    // The top is settled first. When the content is shorter than the frame, bottom is negative and
    // an offset of 0 meets both tests; the reader is then taken to be on the first page.
    const bool top = offset < kFlowEdgeSlop;
    if (!top && offset < bottom) return OBNotFound;
    HXModelContentNode* node = (top ? unit->nodes().front() : unit->nodes().back()).get();
    // Flow has no numbered pages of its own to report, so the pages of the paginated layout are
    // used even here. Until that layout has given pages for the node, the edge is not found.
    std::vector<Ref<HXModelPageInfo>> pages = node->pagesForPresentationType(paginatedType().get());
    if (pages.empty()) return OBNotFound;
    return (top ? pages.front() : pages.back())->absolutePageIndex();
}

uint64_t HXDocumentNavigator::currentAbsolutePageIndex() {
    HXSectionController* section = sectionController();
    // Until a first move has set the flag, the place shown by a newly opened book does not count
    // as the reader's. Everything that starts from this index, such as the current node, chapter
    // and paging, stays without an answer as long.
    if (!_visitedPagesAfterOpening || !section) return OBNotFound;
    if (inPaginated())
        return section->absolutePageIndexForCenterOfVisibleRectInInteractiveCanvasController(_interactiveCanvasController.get());
    // The edge goes before the text: at the end of a unit the reader gets its last page, whichever
    // page the visible line would name.
    if (const uint64_t edge = flowEdgePageIndex(section); !isNotFound(edge)) return edge;
    Ref<HXPageLocation> location = currentPageLocation();
    if (!location) return OBNotFound;
    // The visible text often brings no page number with it; then the page is looked up from the
    // text position through the node that holds it.
    if (!isNotFound(location->absolutePhysicalPageIndex())) return location->absolutePhysicalPageIndex();
    HXDocumentNavigationModel* model = navigationModel();
    Ref<HXModelContentNode> node = model ? model->contentNodeForPageLocation(location.get()) : nullptr;
    if (!node) return OBNotFound;
    // The location is turned back into an anchor because the search for a page works on a storage
    // and a range, not on a location.
    Ref<HXModelStorageAnchor> anchor = HXModelStorageAnchor::storageAnchorWithContentNode_pageLocation(node.get(), location.get());
    return anchor ? absolutePageIndexForStorageAnchor(_documentRoot.get(), anchor.get()) : OBNotFound;
}

uint64_t HXDocumentNavigator::currentAbsolutePageIndexForBeginningOfVisibleCanvas() {
    // Unlike currentAbsolutePageIndex(), this does not wait for the visited flag. In paginated
    // mode it names the first page of a spread. Flow has no such halves, so this and the query for
    // the end of the canvas give the same index there, and not found when the visible text carries
    // no page.
    HXSectionController* section = sectionController();
    if (!section) return OBNotFound;
    if (inPaginated())
        return section->absolutePageIndexForFirstQuadrantOfVisibleRectInInteractiveCanvasController(_interactiveCanvasController.get());
    Ref<HXPageLocation> location = currentPageLocation();
    return location ? location->absolutePhysicalPageIndex() : OBNotFound;
}

uint64_t HXDocumentNavigator::currentAbsolutePageIndexForEndOfVisibleCanvas() {
    HXSectionController* section = sectionController();
    if (!section) return OBNotFound;
    // On a spread of pages 6 and 7 this gives 7 where the query for the beginning gives 6.
    if (inPaginated())
        return section->absolutePageIndexForSecondQuadrantOfVisibleRectInInteractiveCanvasController(_interactiveCanvasController.get());
    Ref<HXPageLocation> location = currentPageLocation();
    return location ? location->absolutePhysicalPageIndex() : OBNotFound;
}

OBRange HXDocumentNavigator::currentAbsolutePageIndexRange() {
    HXSectionController* section = sectionController();
    if (section && inPaginated()) {
        OBObject* icc = _interactiveCanvasController.get();
        const uint64_t first = section->absolutePageIndexForFirstQuadrantOfVisibleRectInInteractiveCanvasController(icc);
        const uint64_t second = section->absolutePageIndexForSecondQuadrantOfVisibleRectInInteractiveCanvasController(icc);
        // The subtraction below is unsigned, so a missing or smaller second page would produce an
        // enormous length; the range falls back to one page. Pages 6 and 7 give {6, 2}, a single
        // page 6 gives {6, 1}.
        if (isNotFound(first) || isNotFound(second) || second < first) return {first, 1};
        return {first, second - first + 1};
    }
    if (section && inFlow()) {
        Ref<HXPageLocation> location = currentPageLocation();
        return {location ? location->absolutePhysicalPageIndex() : OBNotFound, 1};
    }
    // The length is 1 even when there is no page, so callers have to test the location and not the
    // length.
    return {OBNotFound, 1};
}

uint64_t HXDocumentNavigator::currentAbsolutePageIndexForBookmarksUsingViewCenter(bool center) {
    // The flag chooses between the page under the centre and the one at the end of the screen. The
    // second choice also works before the visited flag is set.
    return center ? currentAbsolutePageIndex() : currentAbsolutePageIndexForEndOfVisibleCanvas();
}

uint64_t HXDocumentNavigator::currentNavigationUnitRelativePageIndex() {
    const uint64_t absolute = currentAbsolutePageIndex();
    HXDocumentNavigationModel* model = navigationModel();
    if (isNotFound(absolute) || !model) return OBNotFound;
    // Counts pages from the start of the navigation unit instead of the start of the book, in the
    // paginated layout even while flow is on screen.
    return model->navigationUnitRelativePageIndexForAbsolutePageIndex_forPresentationType(absolute, paginatedType().get());
}

Ref<HXModelContentNode> HXDocumentNavigator::currentContentNode() {
    // Goes from the absolute page to the unit's page and from there to the node that holds it, so
    // the answer depends on the visited flag too. The index and the lookup must use the same
    // presentation type; both take the paginated one.
    const uint64_t relative = currentNavigationUnitRelativePageIndex();
    HXSectionController* section = sectionController();
    HXNavigationUnit* unit = section ? section->currentNavigationUnit() : nullptr;
    if (isNotFound(relative) || !unit) return nullptr;
    return unit->contentNodeForRelativePageIndex_forPresentationType(relative, paginatedType().get());
}

uint64_t HXDocumentNavigator::currentChapterIndex() {
    HXDocumentNavigationModel* model = navigationModel();
    Ref<HXModelContentNode> node = model ? currentContentNode() : nullptr;
    if (!node) return OBNotFound;
    // The chapter is the position of the current navigation unit in the model's list, counted from
    // 0. Several content nodes may share a unit, and they then share the chapter.
    Ref<HXNavigationUnit> unit = model->navigationUnitContainingContentNode(node.get());
    const auto& units = model->navigationUnits();
    auto at = std::find(units.begin(), units.end(), unit);
    // The test for a unit is needed beside the search, so that a node outside the units yields not
    // found.
    return unit && at != units.end() ? uint64_t(at - units.begin()) : OBNotFound;
}

Ref<OBObject> HXDocumentNavigator::currentPageInfo() {
    if (!_visitedPagesAfterOpening) return nullptr;
    HXSectionController* section = sectionController();
    if (!section) return nullptr;
    if (inPaginated())
        return section->pageInfoForCenterOfVisibleRectInInteractiveCanvasController(_interactiveCanvasController.get());
    Ref<HXModelContentNode> node = currentContentNode();
    // Flow does not tell pages within a node apart here, so page 0 of the flow layout stands for
    // the whole node.
    return node ? node->pageAtRelativeIndex_forPresentationType(0, flowType().get()) : nullptr;
}

Ref<OBObject> HXDocumentNavigator::currentPageInfoForEndOfVisibleCanvas() {
    HXSectionController* section = sectionController();
    if (!section) return nullptr;
    if (inPaginated())
        return section->pageInfoForSecondQuadrantOfVisibleRectInInteractiveCanvasController(_interactiveCanvasController.get());
    // This method does not look at the visited flag itself, but in flow it meets it through
    // currentContentNode(). In paginated mode it can answer before the first move.
    Ref<HXModelContentNode> node = currentContentNode();
    return node ? node->pageAtRelativeIndex_forPresentationType(0, flowType().get()) : nullptr;
}

Ref<OBObject> HXDocumentNavigator::currentPageInfoForBookmarksUsingViewCenter(bool center) {
    Ref<OBObject> description = _documentRoot ? _documentRoot->bookDescription() : nullptr;
    // The description is known here as a plain object, so it is asked by message; one that does
    // not answer counts as not being an EPUB.
    const bool epub = ask<bool>(description.get(), "isEpub", false);
    HXSectionController* section = sectionController();
    // For an EPUB outside the paginated layout, the bookmark's page is the paginated page that
    // holds the visible text. The choice between centre and end has no effect on this branch.
    if (section && !inPaginated() && epub) {
        if (!section->currentNavigationUnit()) return nullptr;
        Ref<HXModelStorageAnchor> anchor = p_bodyStorageAnchorForFlow();
        Ref<HXModelContentNode> node = anchor ? anchor->contentNode() : nullptr;
        return node ? Ref<OBObject>(node->pageInfoForStorageAnchor_forPresentationType(anchor.get(), paginatedType().get())) : nullptr;
    }
    return center ? currentPageInfo() : currentPageInfoForEndOfVisibleCanvas();
}

Ref<HXModelStorageAnchor> HXDocumentNavigator::storageAnchorForCurrentPage() {
    if (!sectionController()) return nullptr;
    // In flow the text on screen is the starting point and the page follows from it. In the other
    // case the page comes first and its text is looked up.
    if (inFlow()) return p_bodyStorageAnchorForFlow();
    const uint64_t index = currentAbsolutePageIndex();
    return isNotFound(index) ? nullptr : p_bodyStorageAnchorForAbsolutePageIndex(index);
}

Ref<HXModelStorageAnchor> HXDocumentNavigator::storageAnchorForBookmarksUsingViewCenter(bool center) {
    if (!sectionController()) return nullptr;
    if (inFlow()) return p_bodyStorageAnchorForFlow();
    // Differs from storageAnchorForCurrentPage() in which page of a spread it takes: with center
    // false it is the one at the end of the screen.
    const uint64_t index = currentAbsolutePageIndexForBookmarksUsingViewCenter(center);
    return isNotFound(index) ? nullptr : p_bodyStorageAnchorForAbsolutePageIndex(index);
}

Ref<HXModelStorageAnchor> HXDocumentNavigator::p_bodyStorageAnchorForAbsolutePageIndex(uint64_t index) {
    HXDocumentNavigationModel* model = navigationModel();
    HXSectionController* section = sectionController();
    Ref<HXModelContentNode> node = model ? model->contentNodeForAbsolutePageIndex(index) : nullptr;
    if (!node || !section) return nullptr;
    // The node counts its pages from its own start and by the layout on screen, so the index is
    // converted with the section's type.
    const uint64_t relative = node->relativePageIndexForAbsolutePageIndex_forPresentationType(index, section->presentationType());
    Ref<HXModelStorageAnchor> anchor = node->storageAnchorForNodeRelativePageIndex(relative);
    // The node's own record of page text is asked first, since the second way may have to lay the
    // page out.
    if (!anchor) anchor = p_laidOutBodyStorageAnchor(node.get(), relative);
    // The page is noted on the anchor because bodyRangeForStorageAnchorInFlow_sectionController()
    // falls back on it when it cannot find the anchor's storage on a page.
    if (anchor) anchor->setNodeRelativePageIndex(relative);
    return anchor;
}

Ref<HXModelStorageAnchor> HXDocumentNavigator::p_laidOutBodyStorageAnchor(HXModelContentNode* node, uint64_t relative) {
    // A page whose text range the book does not give (no hints) has it once the section has laid it out.
    HXSectionController* section = sectionController();
    // The test for not found comes before anything is asked of the section, and the next line
    // refuses pages past the node's end, so a layout is requested just for a page that the node
    // has.
    HXPaginatedPageController* pages = section && !isNotFound(relative) ? section->pageControllerForContentNode(node) : nullptr;
    if (!pages || relative >= node->pageCountForPresentationType(section->presentationType())) return nullptr;
    // The first flag forces the layout, so this call can be costly and can change what has been
    // laid out; the second keeps the answer from reaching past the point the layout has got to.
    const OBRange range = pages->bodyRangeForRelativePageIndex_forceLayout_allowAfterLayoutPoint(relative, true, false);
    Ref<HXWPStorage> storage = node->bodyStorageForPresentationType(section->presentationType());
    if (range.isNotFound() || !storage) return nullptr;
    // The identifier is taken under the type on screen, as the storage was, so that both name the
    // same text when the anchor is looked up again.
    return HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(
        node, node->nodeUniqueIDForInfo_forPresentationType(storage.get(), section->presentationType()), range);
}

Ref<HXPageLocation> HXDocumentNavigator::currentPageLocation() {
    // Text is preferred to a page number because it still names the same place after a new
    // pagination, when the numbers have shifted.
    if (Ref<HXModelStorageAnchor> anchor = storageAnchorForCurrentPage()) return locationOfAnchor(anchor.get());
    // Only in paginated mode can the index be asked here: in flow it comes from this location.
    const uint64_t index = inFlow() ? OBNotFound : currentAbsolutePageIndex();
    return isNotFound(index) ? nullptr : HXPageLocation::makeWithAbsolutePageIndex(index);
}

Ref<HXPageLocation> HXDocumentNavigator::currentPageLocationForCenterOfVisibleRectInInteractiveCanvasController() {
    if (_interactiveCanvasController && sectionController()) {
        const GFRect visible = _interactiveCanvasController->visibleUnscaledRect();
        // For a visible rect that starts at y 1000 and is 600 high, the centre lies at 1300 and
        // the band runs from 1290 to 1310, across the full width.
        const GFRect band{{visible.origin.x, visible.origin.y + visible.size.height / 2 - kCenterBandHeight / 2},
                          {visible.size.width, kCenterBandHeight}};
        if (Ref<HXModelStorageAnchor> anchor = p_bodyStorageAnchorForFlowInRect(band)) return locationOfAnchor(anchor.get());
    }
    // Reached when the band holds no body text, for instance in the middle of a large figure; the
    // location is then the page alone.
    const uint64_t index = currentAbsolutePageIndex();
    return isNotFound(index) ? nullptr : HXPageLocation::makeWithAbsolutePageIndex(index);
}

Ref<HXPageLocation> HXDocumentNavigator::currentBookspotLocation() {
    Ref<HXModelStorageAnchor> anchor = storageAnchorForCurrentPage();
    // A page of no body text is still a place: its page.
    if (!anchor) return HXPageLocation::makeWithAbsolutePageIndex(currentAbsolutePageIndex());
    Ref<HXPageLocation> location = locationOfAnchor(anchor.get());
    // An anchor taken from flow may know its text but not its page. The page is looked up from the
    // text, so the recorded spot carries both whenever one can be found.
    if (isNotFound(location->absolutePhysicalPageIndex()))
        location->setAbsolutePhysicalPageIndex(absolutePageIndexForStorageAnchor(_documentRoot.get(), anchor.get()));
    return location;
}

OBValue HXDocumentNavigator::readingProgress() {
    auto* pagination = _documentRoot ? dynamic_cast<HXReflowablePaginationController*>(_documentRoot->reflowablePaginationController().get())
                                     : nullptr;
    // While the book is still being paginated, the page count keeps changing and a fraction of it
    // would jump about, so no value is given. A book without a reflowable pagination controller
    // skips this test.
    if (pagination && !pagination->paginationComplete()) return {};
    Ref<HXPageLocation> location = currentPageLocation();
    if (!location) return {};
    Ref<OBObject> description = _documentRoot->bookDescription();
    // A sample holds part of the book, so a fraction of its pages would say little about the
    // whole; the value stays empty.
    if (ask<bool>(description.get(), "isSample", false)) return {};
    HXDocumentNavigationModel* model = navigationModel();
    const uint64_t count = model ? model->pageCount() : 0;
    // Avoids dividing by zero; a book without pages counts as read.
    if (count == 0) return OBValue(1.0);
    // The index counts from 0, so page index 50 of 200 gives 0.25 and the last page, 199, gives
    // 0.995 and not 1.
    return OBValue(float(location->absolutePhysicalPageIndex()) / float(count));
}

bool HXDocumentNavigator::isPageLocationValid(const HXPageLocation* location) {
    HXDocumentNavigationModel* model = navigationModel();
    // In a book of 120 pages, index 119 passes and 120 does not. A location that has a text
    // position but no page fails as well, so restoring a placeholder relies on the page saved with
    // it.
    return location && model && !isNotFound(location->absolutePhysicalPageIndex()) &&
           location->absolutePhysicalPageIndex() < model->pageCount();
}

// --- The flow anchor -------------------------------------------------------------------------------------------

void HXDocumentNavigator::clearFlowAnchorCache() {
    // The cache knows its rect and nothing else. After a change that moves text under an unmoved
    // rect, such as a new layout, this has to be called or the old anchor is returned.
    _cachedFlowAnchorForRect = nullptr;
    _rectForFlowAnchor = GFRectNull;
}

Ref<HXModelStorageAnchor> HXDocumentNavigator::p_bodyStorageAnchorForFlow() {
    return _interactiveCanvasController ? p_bodyStorageAnchorForFlowInRect(_interactiveCanvasController->visibleUnscaledRect()) : nullptr;
}

Ref<HXModelStorageAnchor> HXDocumentNavigator::p_bodyStorageAnchorForFlowInRect(GFRect rect) {
    // One rect is remembered, so asking for another replaces it. A hit returns the same anchor
    // object again, and a change made to it shows in later answers. While an anchor is being
    // followed the text may move under the same rect, so the stored answer is passed over.
    if (_cachedFlowAnchorForRect && !_followingAnchor && sameRect(rect, _rectForFlowAnchor)) return _cachedFlowAnchorForRect;
    HXSectionController* section = sectionController();
    Ref<HXModelStorageAnchor> body = section ? section->bodyAnchorForCanvasRect(rect) : nullptr;
    Ref<HXModelContentNode> node = body ? body->contentNode() : nullptr;
    if (!node) return nullptr;
    // The section's anchor can span everything visible. It is narrowed to a small pivot, which
    // marks one point to come back to when the layout changes.
    const OBRange pivot = p_flowPivotRangeForBodyAnchor(body.get());
    // The failure is reported but the anchor is still made; locationOfAnchor() sees the missing
    // range and falls back to the page alone.
    if (isNotFound(pivot.location))
        RVU_ASSERT_FAILURE("-[HXDocumentNavigator p_bodyStorageAnchorForFlowInRect:]", "Failed to find a flow pivot range.");
    Ref<HXModelStorageAnchor> anchor = HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(node.get(), body->storageUID(), pivot);
    // Makes the anchor carry its node's page as well, taken from the pivot character and not from
    // the start of the visible text.
    anchor->setNodeRelativePageIndex(node->relativePageIndexForBodyCharacterIndex(pivot.location));
    _cachedFlowAnchorForRect = anchor;
    _rectForFlowAnchor = rect;
    return anchor;
}

OBRange HXDocumentNavigator::p_flowPivotRangeForBodyAnchor(HXModelStorageAnchor* anchor) {
    if (!anchor) return OBInvalidRange;
    if (!inFlow()) {
        // A pivot has meaning in flow alone; elsewhere the call is reported and the anchor's range
        // is returned unchanged.
        RVU_ASSERT_FAILURE("-[HXDocumentNavigator p_flowPivotRangeForBodyAnchor:]",
                           "Attempting to calculate flow pivot text for rotation when not in flow mode.");
        return anchor->range();
    }
    HXSectionController* section = sectionController();
    const GFRect visible = _interactiveCanvasController ? _interactiveCanvasController->visibleUnscaledRect() : GFRectZero;
    // The section needs no null test here, because inFlow() above is true just when there is one.
    const OBRange line = section->firstLineInRect_forBodyAnchor(visible, anchor);
    if (isNotFound(line.location)) return anchor->range();
    // An empty line has no last character, and subtracting 1 from its length would step to the
    // character before it. A line {120, 0} stays {120, 0}, while {120, 40} becomes {159, 1}.
    if (line.length == 0) return {line.location, 0};
    return {line.location + line.length - 1, 1};  // the line's last character
}

// --- Sections --------------------------------------------------------------------------------------------------

HXModelContainerNode* HXDocumentNavigator::currentSection() {
    // A section is the container directly above the current content node. The returned pointer is
    // borrowed: the book's tree keeps the container, not the local Ref to the node.
    Ref<HXModelContentNode> node = currentContentNode();
    return node ? node->parent() : nullptr;
}

OBRange HXDocumentNavigator::sectionPageRange(HXModelContainerNode* container, HXPresentationType* type) {
    // A missing container gives an empty range at not found, which lastPageOf() turns into not
    // found in turn, so callers can chain the two.
    return container ? container->absolutePageRangeForPresentationType(type) : OBRange{OBNotFound, 0};
}

uint64_t HXDocumentNavigator::lastPageOf(OBRange range) {
    // Pages {10, 5} end at 14. An empty range is refused, since {10, 0} would name page 9, which
    // belongs to whatever comes before.
    return isNotFound(range.location) || range.length == 0 ? OBNotFound : range.location + range.length - 1;
}

HXModelContainerNode* HXDocumentNavigator::siblingSection(bool next) {
    HXModelContainerNode* section = currentSection();
    Ref<HXModelNode> sibling = section ? (next ? section->nextSibling() : section->previousSibling()) : nullptr;
    // A sibling that is a content node and not a container gives null, so moving by section stops
    // there instead of going in.
    return dynamic_cast<HXModelContainerNode*>(sibling.get());
}

uint64_t HXDocumentNavigator::absolutePageIndexForBeginningOfSection() {
    HXSectionController* controller = sectionController();
    HXModelContainerNode* section = currentSection();
    // Section ranges are taken in the presentation type on screen, so without a section controller
    // there is no answer.
    return section && controller ? sectionPageRange(section, controller->presentationType()).location : OBNotFound;
}

uint64_t HXDocumentNavigator::absolutePageIndexForEndOfSection() {
    HXSectionController* controller = sectionController();
    HXModelContainerNode* section = currentSection();
    return section && controller ? lastPageOf(sectionPageRange(section, controller->presentationType())) : OBNotFound;
}

uint64_t HXDocumentNavigator::absolutePageIndexForPreviousSection() {
    const uint64_t start = absolutePageIndexForBeginningOfSection();
    // Also covers the case of no current section, so what follows can compare real page numbers.
    if (isNotFound(start)) return OBNotFound;
    // Inside a section the reader first goes back to its start.
    const uint64_t beginning = currentAbsolutePageIndexForBeginningOfVisibleCanvas();
    // With a section that starts at 10, a screen that begins at 12 goes to 10; one that already
    // begins at 10 goes on to the start of the previous section.
    if (!isNotFound(beginning) && start < beginning) return start;
    HXModelContainerNode* previous = siblingSection(false);
    HXSectionController* controller = sectionController();
    return previous && controller ? sectionPageRange(previous, controller->presentationType()).location : OBNotFound;
}

uint64_t HXDocumentNavigator::absolutePageIndexForEndOfPreviousSection() {
    // previousVisibleAbsolutePageNumber() uses this to page backwards over a section's start: the
    // reader arrives at the end of the section before, not at its beginning.
    HXModelContainerNode* previous = siblingSection(false);
    HXSectionController* controller = sectionController();
    return previous && controller ? lastPageOf(sectionPageRange(previous, controller->presentationType())) : OBNotFound;
}

uint64_t HXDocumentNavigator::absolutePageIndexForNextSection() {
    // In the last section there is no next sibling, and the not found result also makes
    // canNavigateByBookDirection_bookGranularity() answer no.
    HXModelContainerNode* next = siblingSection(true);
    HXSectionController* controller = sectionController();
    return next && controller ? sectionPageRange(next, controller->presentationType()).location : OBNotFound;
}

uint64_t HXDocumentNavigator::lastAbsolutePageIndex() {
    auto* root = _documentRoot ? dynamic_cast<HXModelContainerNode*>(_documentRoot->rootNode().get()) : nullptr;
    // The last child of the root ends the book, so its range is enough and the whole tree need not
    // be walked. An empty root leaves no page.
    Ref<HXModelNode> last = root && root->count() ? root->nodeAtIndex(root->count() - 1) : nullptr;
    HXSectionController* controller = sectionController();
    if (!last) return OBNotFound;
    // Without a section the paginated type is used. The Ref built in the argument lives until the
    // call has returned, which keeps a newly made type alive long enough.
    const OBRange range = last->absolutePageRangeForPresentationType(
        (controller ? Ref<HXPresentationType>(controller->presentationType()) : paginatedType()).get());
    if (isNotFound(range.location)) return OBNotFound;
    // An empty range at 0 would wrap below zero when 1 is taken off, so it yields 0. A last child
    // with pages {100, 20} yields 119.
    return range.location + range.length == 0 ? 0 : range.location + range.length - 1;
}

uint64_t HXDocumentNavigator::nextVisibleAbsolutePageNumber() {
    const uint64_t beginning = currentAbsolutePageIndexForBeginningOfVisibleCanvas();
    const uint64_t last = lastAbsolutePageIndex();
    if (isNotFound(beginning) || isNotFound(last)) return OBNotFound;
    const uint64_t next = beginning + visiblePageCount();
    // With a last page of 119 and a spread that begins at 118, the next screen would begin at 120,
    // so there is none.
    return next > last ? OBNotFound : next;
}

uint64_t HXDocumentNavigator::previousVisibleAbsolutePageNumber() {
    const uint64_t start = absolutePageIndexForBeginningOfSection();
    const uint64_t beginning = currentAbsolutePageIndexForBeginningOfVisibleCanvas();
    const uint64_t count = visiblePageCount();
    if (isNotFound(start) || isNotFound(beginning)) return OBNotFound;
    // A screen that straddles the section's start stops at the start.
    if (start < beginning && beginning < start + count) return start;
    // Exactly at the start, the step leads to the last page of the previous section, and to not
    // found in the first section.
    if (beginning == start) return absolutePageIndexForEndOfPreviousSection();
    // The subtraction is unsigned: with two pages to a screen, a beginning of 1 would wrap to a
    // huge index.
    if (beginning < count) return OBNotFound;
    return beginning - count;
}

// --- Moving ----------------------------------------------------------------------------------------------------

void HXDocumentNavigator::p_scrollToAbsolutePageIndex_animated(uint64_t index, bool animated) {
    Ref<OBObject> d = delegate();
    OBObject* self = this;
    HXDocumentNavigationModel* model = navigationModel();
    Ref<HXModelContentNode> node = model && !isNotFound(index) ? model->contentNodeForAbsolutePageIndex(index) : nullptr;
    // The answer is not used; the message is an announcement. It goes out before the section is
    // asked for, so if the delegate switches sections in reply, the rect below is measured in the
    // new one.
    ask<bool>(d.get(), "documentNavigator:willNavigateToAbsolutePageIndex:inContentNode:", false, self, index, node.get());
    static const char* scroll = "documentNavigator:scrollToAbsolutePageIndex:specificUnscaledCanvasRect:animated:willPulse:";
    if (!node) {
        // No node owns the index, so there is nothing to measure. The request still goes out with
        // a null rect, and the delegate has to cope with an index that may be not found.
        tell(d.get(), scroll, self, index, GFRectNull, animated, false);
        return;
    }
    HXSectionController* section = sectionController();
    GFRect rect = GFRectZero;
    uint64_t shown = index;
    if (section && inPaginated()) {
        // The canvas shows one navigation unit, so its rects are numbered from the unit's first
        // page and not from the book's.
        uint64_t relative = model->navigationUnitRelativePageIndexForAbsolutePageIndex_forPresentationType(index, paginatedType().get());
        // A spread begins on an even page: an odd one shows with the page before it.
        if (isInTwoPageMode() && !isNotFound(relative) && relative % 2 == 1) {
            // Both indexes step back together, so the page named in the request matches the rect.
            // If absolute page 13 is page 3 of its unit, the request names 12 and the rect is that
            // of page 2.
            --relative;
            --shown;
        }
        rect = section->canvasRectForRelativePageIndex(relative);
    } else if (section) {
        const uint64_t relative = node->relativePageIndexForAbsolutePageIndex_forPresentationType(index, paginatedType().get());
        // In flow the page is found by its text: the rect is where the page's first known text now
        // lies. When the node has no anchor for the page, the rect stays GFRectZero.
        if (Ref<HXModelStorageAnchor> anchor = node->storageAnchorForNodeRelativePageIndex(relative)) {
            // Gives the anchor the page that was asked for before the section measures it.
            anchor->setAbsolutePageIndex(index);
            rect = section->rectForBodyAnchor(anchor.get());
        }
    }
    tell(d.get(), scroll, self, shown, rect, animated, false);
}

void HXDocumentNavigator::setVisibleAbsolutePhysicalPageIndex_animated(uint64_t index, bool animated) {
    // An animated move is sent as it is. The other kind is wrapped in a transaction, whose begin
    // and commit must stay paired around the scroll.
    if (animated) return p_scrollToAbsolutePageIndex_animated(index, true);
    UXTransaction::begin();
    p_scrollToAbsolutePageIndex_animated(index, false);
    UXTransaction::commit();
}

void HXDocumentNavigator::setVisibleAbsolutePhysicalPageIndex(uint64_t index) {
    setVisibleAbsolutePhysicalPageIndex_animated(index, false);
    // Set by this form and not by the one that takes animated, so callers of the latter that count
    // as a visit set the flag themselves, as following an anchor does. It is set after the scroll,
    // so code run by the scroll message still sees the earlier value.
    _visitedPagesAfterOpening = true;
}

void HXDocumentNavigator::p_scrollAcrossSections(const char* willScroll, uint64_t target) {
    Ref<OBObject> d = delegate();
    const OBSel sel = obSel(willScroll);
    // A delegate that takes no part in section changes gets a plain jump to the same target.
    if (!d || !obRespondsToSelector(d.get(), sel)) return setVisibleAbsolutePhysicalPageIndex(target);
    // Stays true until the delegate runs the completion, so a delegate that accepts the message
    // has to call it, or the navigator goes on reporting a scroll across sections.
    _isScrollingAcrossSections = true;
    // The delegate may keep the completion past the life of the navigator; the weak reference
    // makes a late call do nothing and avoids a cycle of owners.
    Weak<HXDocumentNavigator> weak(this);
    std::function<void()> completion = [weak, target] {
        Ref<HXDocumentNavigator> navigator = weak.lock();
        if (!navigator) return;
        navigator->_isScrollingAcrossSections = false;
        // The flag is lowered first, so the code that reacts to this scroll sees the change of
        // sections as finished.
        navigator->setVisibleAbsolutePhysicalPageIndex_animated(target, false);
    };
    obSend<void>(d.get(), sel, static_cast<OBObject*>(this), completion);
}

void HXDocumentNavigator::scrollToNextSection() {
    // The target is worked out before the delegate hears anything, so it rests on the place the
    // reader leaves and not on one the delegate has already begun to show.
    p_scrollAcrossSections("documentNavigatorWillScrollToNextSection:completionBlock:", absolutePageIndexForNextSection());
}

// The previous section's last screenful, not its first page.
void HXDocumentNavigator::scrollToPreviousSection() {
    p_scrollAcrossSections("documentNavigatorWillScrollToPreviousSection:completionBlock:", previousVisibleAbsolutePageNumber());
}

void HXDocumentNavigator::navigateByBookDirection_bookGranularity(int64_t direction, int64_t granularity) {
    // Without a known position no step can be measured, so even a move to either end of the book
    // is ignored until the visited flag is set.
    if (isNotFound(currentAbsolutePageIndex())) return;
    const bool forward = direction == HXBookDirectionForward;
    // Values other than the two directions are dropped here; without this they would count as
    // backward in the cases below.
    if (!forward && direction != HXBookDirectionBackward) return;
    switch (granularity) {
    case HXBookGranularityReserved:
        RVU_ASSERT_FAILURE("-[HXDocumentNavigator navigateByBookDirection:bookGranularity:]", "Not implemented.");
        return;
    case HXBookGranularityScreen:
        if (forward) {
            const uint64_t next = nextVisibleAbsolutePageNumber();
            const uint64_t last = lastAbsolutePageIndex();
            if (isNotFound(next) || isNotFound(last) || next > last) return;
            const uint64_t end = absolutePageIndexForEndOfSection();
            // Leaving the section goes through the delegate's section scroll. With a section that
            // ends at 19 and a next screen at 20 the crossing is used; at 18 the move stays a
            // plain one.
            if (!isNotFound(end) && next > end) return scrollToNextSection();
            return moveTo(next);
        } else {
            const uint64_t previous = previousVisibleAbsolutePageNumber();
            if (isNotFound(previous)) return;
            const uint64_t start = absolutePageIndexForBeginningOfSection();
            // The same rule backwards: from a screen at the section's start, 10, the previous page
            // is 9, which lies before 10, so the section scroll is used.
            if (!isNotFound(start) && previous < start) return scrollToPreviousSection();
            return moveTo(previous);
        }
    case HXBookGranularitySectionEdge:
        return moveTo(forward ? absolutePageIndexForEndOfSection() : absolutePageIndexForBeginningOfSection());
    case HXBookGranularitySection:
        return moveTo(forward ? absolutePageIndexForNextSection() : absolutePageIndexForPreviousSection());
    case HXBookGranularityBook:
        // Backward means the first page of the book, index 0.
        return moveTo(forward ? lastAbsolutePageIndex() : 0);
    default:
        return;
    }
}

bool HXDocumentNavigator::canNavigateByBookDirection_bookGranularity(int64_t direction, int64_t granularity) {
    // The cases follow navigateByBookDirection_bookGranularity() one for one, so that a control is
    // enabled when the move would find a target. A change to one has to be made in the other.
    if (isNotFound(currentAbsolutePageIndex())) return false;
    const bool forward = direction == HXBookDirectionForward;
    if (!forward && direction != HXBookDirectionBackward) return false;
    switch (granularity) {
    case HXBookGranularityReserved:
        RVU_ASSERT_FAILURE("-[HXDocumentNavigator canNavigateByBookDirection:bookGranularity:]", "Not implemented.");
        return false;
    case HXBookGranularityScreen: {
        if (!forward) return !isNotFound(previousVisibleAbsolutePageNumber());
        const uint64_t next = nextVisibleAbsolutePageNumber(), last = lastAbsolutePageIndex();
        // The last page is looked up as well, since without it the step itself would give up.
        return !isNotFound(next) && !isNotFound(last) && next <= last;
    }
    case HXBookGranularitySectionEdge:
        return !isNotFound(forward ? absolutePageIndexForEndOfSection() : absolutePageIndexForBeginningOfSection());
    case HXBookGranularitySection:
        return !isNotFound(forward ? absolutePageIndexForNextSection() : absolutePageIndexForPreviousSection());
    case HXBookGranularityBook:
        // Both ends of a book count as reachable once the position is known, even when the reader
        // is already there.
        return true;
    default:
        return false;
    }
}

bool HXDocumentNavigator::canNavigateByHistoryDirection(int64_t direction) {
    HXPageSpotHistory* history = this->history();
    // A spot in the history is of no use before the reader has a current place, so both history
    // methods wait for the same condition.
    if (!history || isNotFound(currentAbsolutePageIndex())) return false;
    if (direction == HXBookDirectionBackward) return history->hasPrevBookspot();
    if (direction == HXBookDirectionForward) return history->hasNextBookspot();
    return false;
}

void HXDocumentNavigator::navigateByHistoryDirection(int64_t direction) {
    // Held for the whole call because the document root owns the history and history() just lends
    // it.
    Ref<HXPageSpotHistory> history(this->history());
    if (!history || isNotFound(currentAbsolutePageIndex())) return;
    if (direction == HXBookDirectionBackward) history->gotoPrevBookspot();
    else if (direction == HXBookDirectionForward) history->gotoNextBookspot();
}

// --- Jumps -----------------------------------------------------------------------------------------------------

bool HXDocumentNavigator::jumpToPageLocation_touchHistory_minor(HXPageLocation* location, bool touchHistory, bool minor) {
    Ref<HXPageSpotHistory> history(this->history());
    // Runs before anything moves, since it records the place being left. It happens even if the
    // location turns out to belong to no node and the jump then returns false.
    if (touchHistory && history) history->recordCurrentLocationInHistory();
    HXDocumentNavigationModel* model = navigationModel();
    Ref<HXModelContentNode> node = model && location ? model->contentNodeForPageLocation(location) : nullptr;
    if (!node) return false;
    // The delegate messages run other code, which could drop the last reference to the location;
    // this one keeps it until the end.
    Ref<HXPageLocation> held(location);
    Ref<OBObject> d = delegate();
    OBObject* self = this;
    tell(d.get(), "documentNavigator:willJumpToPageLocation:", self, static_cast<OBObject*>(location));
    Ref<OBObject> anchor;
    // A location with a storage names text and is followed as text. One without it has a page
    // alone and becomes a page anchor, counted from the start of its node.
    if (!location->storageUID().empty()) {
        Ref<HXModelStorageAnchor> text = HXModelStorageAnchor::storageAnchorWithContentNode_pageLocation(node.get(), location);
        if (text) {
            // A stored text position whose page has moved (a re-paginated book) is found again.
            const uint64_t found = absolutePageIndexForStorageAnchor(_documentRoot.get(), text.get());
            // For an EPUB the page is cleared on purpose: impl_p_jumpToStorageAnchor_pulse() takes
            // a shortcut to a known page, and without one it places the text itself. Other books
            // use the page found now, or the stored one when the search fails.
            text->setAbsolutePageIndex(_documentRoot->isEPUB() ? OBNotFound
                                       : isNotFound(found)     ? location->absolutePhysicalPageIndex()
                                                               : found);
        }
        anchor = text;
    } else {
        Ref<HXPresentationType> paginated = paginatedType();
        anchor = HXModelPageAnchor::makeWithContentNode_relativePageIndex_presentationType(
            node.get(), node->relativePageIndexForAbsolutePageIndex_forPresentationType(location->absolutePhysicalPageIndex(), paginated.get()),
            paginated);
    }
    // No pulse, since returning to a place is not meant to point at a word. The result is not
    // looked at: from here on the jump counts as made and true is returned.
    if (anchor) followAnchor_pulse(anchor.get(), false);
    tell(d.get(), "documentNavigator:didJumpToPageLocation:", self, static_cast<OBObject*>(location));
    // The history and the observers get a copy, so later changes to the caller's location do not
    // reach what they keep.
    Ref<HXPageLocation> copy = location->copy();
    // Entered after the move, while the old place was recorded before it; together they let the
    // reader go back and forth between the two.
    if (touchHistory && history) history->gotoBookspot_minor(copy.get(), minor);
    // The dictionary goes as the user info, as the page history posts it.
    OBDictionary info;
    info.set("pageLocation", OBValue(Ref<OBObject>(copy)));
    info.set("minor", OBValue(minor));
    // Posted for jumps that leave the history alone too, so an observer cannot conclude that a
    // spot was added.
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(HXNavigationHistoryDidChangeNotification, this,
                                                                                std::move(info));
    return true;
}

// --- Links -----------------------------------------------------------------------------------------------------

HXPresentationType* HXDocumentNavigator::currentType() const {
    HXSectionController* section = sectionController();
    // A borrowed pointer, null without a section. Callers then fall back to a paginated type that
    // they hold in a local Ref, because that one is made anew for each question.
    return section ? section->presentationType() : nullptr;
}

bool HXDocumentNavigator::willNavigate(uint64_t index, HXModelContentNode* node) {
    Ref<OBObject> d = delegate();
    // The callers here use this as an announcement and leave the answer aside.
    return ask<bool>(d.get(), "documentNavigator:willNavigateToAbsolutePageIndex:inContentNode:", false,
                     static_cast<OBObject*>(this), index, node);
}

void HXDocumentNavigator::scrollRequest(uint64_t index, GFRect rect, bool animated, bool willPulse) {
    Ref<OBObject> d = delegate();
    // The rect is in unscaled canvas coordinates. With willPulse true, the delegate learns that
    // the target is going to be highlighted.
    tell(d.get(), "documentNavigator:scrollToAbsolutePageIndex:specificUnscaledCanvasRect:animated:willPulse:",
         static_cast<OBObject*>(this), index, rect, animated, willPulse);
}

void HXDocumentNavigator::p_resolveLink_andCallBlock(HXModelLink* link, const ResolvedBlock& block) {
    // The block runs at most once, and before this method returns, so callers may capture locals
    // by reference. It is not called at all when the link leads nowhere; callers therefore start
    // with a result that means not found.
    if (!link || !_documentLinkResolver || !_documentRoot) return;
    HXPresentationType* type = currentType();
    // Held here because type may point at it until the end of the method.
    Ref<HXPresentationType> paginated = paginatedType();
    if (!type) type = paginated.get();
    // These links name a page or chapter and not a document, so they skip the search for a file.
    // The page number alone leads to the node, counted from the root, and the link is handed on
    // unchanged.
    if (link->isPageLink() || link->isChapterGuidLink() || link->isChapterLink()) {
        const uint64_t page = _documentLinkResolver->absolutePageNumberFromCustomLink_presentationType(link, type);
        if (isNotFound(page)) return;
        Ref<HXModelNode> rootNode = _documentRoot->rootNode();
        Ref<HXModelContentNode> node = rootNode ? rootNode->contentNodeForRelativePageIndex_forPresentationType(page, type) : nullptr;
        return block(page, node.get(), link);
    }
    // A relative link gets its meaning from the document it stands in, so the current node
    // supplies the base.
    Ref<HXModelContentNode> current = currentContentNode();
    Ref<HXModelLink> absolute = _documentLinkResolver->absoluteLink_withContentNode(link, current.get());
    if (!absolute) return;
    Ref<HXModelContentNode> node = _documentLinkResolver->contentNodeFromLink(absolute.get());
    // A node whose body is not there cannot be shown, so it is not a destination although the link
    // names it.
    if (!node || !node->nodeBodyExists()) return;
    Ref<OBObject> anchor = HXContentLinkResolver::navigableAnchorFromLink_withContentNode_presentationType(absolute.get(), node.get(), type);
    uint64_t page = OBNotFound;
    // An anchor into text gives the page where that text lies. Any other result means the document
    // as a whole, and its first page, index 0 within the node, is used.
    if (auto* text = dynamic_cast<HXModelStorageAnchor*>(anchor.get())) page = absolutePageIndexForStorageAnchor(_documentRoot.get(), text);
    else if (HXDocumentNavigationModel* model = navigationModel())
        page = model->absolutePageIndexForContentNodeRelativePageIndex_inContentNode_forPresentationType(0, node.get(), paginated.get());
    if (isNotFound(page)) return;
    // The absolute form is handed on, so the block can look up an anchor without resolving the
    // base again.
    block(page, node.get(), absolute.get());
}

uint64_t HXDocumentNavigator::absolutePageIndexForLink(HXModelLink* link) {
    uint64_t found = OBNotFound;
    // Works only as long as the block runs at once: found is captured by reference and read on the
    // next line.
    p_resolveLink_andCallBlock(link, [&](uint64_t page, HXModelContentNode*, HXModelLink*) { found = page; });
    return found;
}

std::optional<std::string> HXDocumentNavigator::pageNumberStringForLink(HXModelLink* link) {
    std::optional<std::string> label;
    p_resolveLink_andCallBlock(link, [&](uint64_t page, HXModelContentNode* node, HXModelLink*) {
        HXPresentationType* type = currentType();
        Ref<HXPresentationType> paginated = paginatedType();
        // The label is the page number as the book prints it, in the numbering of its node, so it
        // can differ from the index. Without a node the result stays empty.
        if (node) label = node->pageNumberStringForAbsolutePageIndex_presentationType(page, type ? type : paginated.get());
    });
    return label;
}

Ref<OBObject> HXDocumentNavigator::p_anchorForLink(HXModelLink* link) {
    Ref<OBObject> anchor;
    p_resolveLink_andCallBlock(link, [&](uint64_t page, HXModelContentNode* node, HXModelLink* resolved) {
        // Asking for an anchor already announces a navigation. navigableAnchorForLink() and
        // relativePageIndexForLink() send this message too, although they do not move the reader.
        willNavigate(page, node);
        // Tested after the announcement, so damage that comes to light while the delegate prepares
        // the node is noticed before an anchor is given out.
        if (_documentRoot->isCorrupt()) {
            tell(delegate().get(), "documentNavigatorBookIsCorrupt:", static_cast<OBObject*>(this));
            return;
        }
        HXPresentationType* type = currentType();
        Ref<HXPresentationType> paginated = paginatedType();
        if (!type) type = paginated.get();
        // The link is tried in its original form first, for the application's page and chapter
        // links. The absolute form serves for a place inside a document.
        anchor = _documentLinkResolver->anchorFromCustomLink_presentationType(link, type);
        if (!anchor) anchor = HXContentLinkResolver::navigableAnchorFromLink_withContentNode_presentationType(resolved, node, type);
    });
    return anchor;
}

Ref<OBObject> HXDocumentNavigator::navigableAnchorForLink(HXModelLink* link) { return p_anchorForLink(link); }

uint64_t HXDocumentNavigator::relativePageIndexForLink(HXModelLink* link) {
    Ref<OBObject> anchor = p_anchorForLink(link);
    HXSectionController* section = sectionController();
    // Text is placed by the section, which knows on which of its pages the text lies. The rest of
    // the method settles for the first page of the link's document within its unit.
    if (auto* text = dynamic_cast<HXModelStorageAnchor*>(anchor.get()); text && section)
        return section->relativePageIndexForBodyStorageAnchor(text);
    Ref<HXModelContentNode> node = link && _documentLinkResolver ? _documentLinkResolver->contentNodeFromLink(link) : nullptr;
    HXDocumentNavigationModel* model = navigationModel();
    if (!node || !model) return OBNotFound;
    Ref<HXPresentationType> paginated = paginatedType();
    return model->navigationUnitRelativePageIndexForContentNodeRelativePageIndex_inContentNode_forPresentationType(
        0, node.get(), section ? section->presentationType() : paginated.get());
}

bool HXDocumentNavigator::followLink_animated(OBObject* object, bool animated) {
    RVUPerformanceTest* timing = RVUPerformanceTest::sharedInstance();
    static constexpr std::string_view kTimer = "RarozAro:FollowLink";
    // The timer is stopped at the single exit below, so an early return added in between would
    // leave it running.
    timing->startTimer(kTimer);
    auto* link = dynamic_cast<HXModelLink*>(object);
    Ref<OBObject> anchor;
    // A relative link needs the current node as its base, which p_anchorForLink() supplies. An
    // absolute one is complete and goes straight to the document's resolver.
    if (link && link->isRelative()) anchor = p_anchorForLink(link);
    else if (link && _documentLinkResolver) {
        HXPresentationType* type = currentType();
        Ref<HXPresentationType> paginated = paginatedType();
        anchor = _documentLinkResolver->anchorFromAbsoluteLink_presentationType(link, type ? type : paginated.get());
    }
    bool followed = false;
    if (anchor) {
        // The setting holds for every view, so the earlier value is saved and put back after the
        // jump; otherwise a link followed without animation would silence animations elsewhere.
        const bool wereEnabled = UXView::areAnimationsEnabled();
        UXView::setAnimationsEnabled(animated);
        followed = followAnchor_pulse(anchor.get(), true);
        UXView::setAnimationsEnabled(wereEnabled);
    } else {
        // The object goes out as it came in, so the delegate also hears of something that was not
        // a link at all and can deal with it in its own way.
        tell(delegate().get(), "documentNavigator:failedToFollowLink:", static_cast<OBObject*>(this), object);
    }
    timing->endTimer(kTimer);
    return followed;
}

// --- Anchors ---------------------------------------------------------------------------------------------------

uint64_t HXDocumentNavigator::chapterIndexOf(HXModelContentNode* node) {
    HXDocumentNavigationModel* model = navigationModel();
    // A null node has no chapter; this happens when the reader has no position yet.
    if (!model || !node) return OBNotFound;
    const auto& units = model->navigationUnits();
    // The number is the unit's place in the model's list, the same numbering as
    // currentChapterIndex(), but for a node of the caller's choice.
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i]->containsContentNode(node)) return i;
    return OBNotFound;
}

bool HXDocumentNavigator::followAnchor_pulse(OBObject* anchor, bool pulse) {
    // Raised before the current node is read, so what is worked out during the jump does not come
    // from an anchor cached for the old place.
    _followingAnchor = true;
    auto* bound = dynamic_cast<HXModelBoundAnchor*>(anchor);
    Ref<HXModelContentNode> to = bound ? bound->contentNode() : nullptr;
    bool followed = false;
    OBObject* self = this;
    if (to) {
        // Read before the jump: afterwards the current node is already the new one, and the
        // messages could no longer name the place being left.
        Ref<HXModelContentNode> from = currentContentNode();
        const uint64_t fromChapter = chapterIndexOf(from.get()), toChapter = chapterIndexOf(to.get());
        // Before the first move there is no chapter to leave, so the opening jump sends no change
        // messages.
        const bool announce = !isNotFound(fromChapter);
        Ref<OBObject> d = delegate();
        if (announce) {
            // A jump within a chapter sends the node messages alone, and it sends them even if the
            // node stays the same.
            if (fromChapter != toChapter)
                tell(d.get(), "documentNavigator:willChangeFromChapterAtIndex:toChapterAtIndex:", self, fromChapter, toChapter);
            tell(d.get(), "documentNavigator:willChangeFromContentNode:toContentNode:", self, static_cast<OBObject*>(from.get()),
                 static_cast<OBObject*>(to.get()));
        }
        followed = p_followDocumentAnchor_pulse(anchor, pulse);
        // The same test and the same values as before the jump, so each announcement of a change
        // is matched by its completion.
        if (announce) {
            if (fromChapter != toChapter)
                tell(d.get(), "documentNavigator:didChangeFromChapterAtIndex:toChapterAtIndex:", self, fromChapter, toChapter);
            tell(d.get(), "documentNavigator:didChangeFromContentNode:toContentNode:", self, static_cast<OBObject*>(from.get()),
                 static_cast<OBObject*>(to.get()));
        }
    } else {
        tell(delegate().get(), "documentNavigator:failedToFollowAnchor:pulse:", self, anchor, pulse);
    }
    // Lowered before the cache is dropped. Anchors stored during the jump belong to positions that
    // were still moving, and they must not answer later queries for the same rect.
    _followingAnchor = false;
    clearFlowAnchorCache();
    return followed;
}

bool HXDocumentNavigator::p_followDocumentAnchor_pulse(OBObject* anchor, bool pulse) {
    auto* bound = dynamic_cast<HXModelBoundAnchor*>(anchor);
    if (!bound || !bound->contentNode()) {
        RVU_ASSERT_FAILURE("-[HXDocumentNavigator p_followDocumentAnchor:pulse:]", "Attempt to follow nil contentNode anchor.");
        return false;
    }
    // The annotation anchor is known by name alone. If no such class is registered the lookup
    // gives null, and its branch is passed over.
    const OBClass* annotationAnchor = obClassNamed("HXAnnotationAnchor");
    // The first kind that fits decides, so the order of these tests matters for an anchor that
    // fits more than one. An anchor bound to a node but of no kind listed here returns false and
    // leaves the visited flag alone.
    if (auto* text = dynamic_cast<HXModelStorageAnchor*>(anchor)) p_jumpToStorageAnchor_pulse(text, pulse);
    else if (annotationAnchor && obIsKindOfClass(anchor, annotationAnchor)) p_jumpToAnnotationAnchor_pulse(anchor, pulse);
    else if (auto* page = dynamic_cast<HXModelPageAnchor*>(anchor)) p_jumpToPageAnchor(page);
    else if (dynamic_cast<HXModelContentNodeAnchor*>(anchor)) p_jumpToContentNodeAnchor(anchor);
    else return false;
    // Followed, also when the jump found no place for it.
    _visitedPagesAfterOpening = true;
    return true;
}

void HXDocumentNavigator::p_jumpToStorageAnchor_pulse(HXModelStorageAnchor* anchor, bool pulse) {
    // Goes out as a message and not as a direct call, so the implementation registered for this
    // selector is the one that runs; obRegister() points it at the impl_ method below.
    obSend<void>(this, OB_SEL("p_jumpToStorageAnchor:pulse:"), static_cast<OBObject*>(anchor), pulse);
}

void HXDocumentNavigator::impl_p_jumpToStorageAnchor_pulse(HXModelStorageAnchor* anchor, bool pulse) {
    if (!anchor) return;
    // Nothing is laid out or announced for a damaged book; the delegate is told instead.
    if (_documentRoot->isCorrupt()) {
        tell(delegate().get(), "documentNavigatorBookIsCorrupt:", static_cast<OBObject*>(this));
        return;
    }
    // A page known in the paginated book is enough: no pulse there.
    if (inPaginated() && !isNotFound(anchor->absolutePageIndex()))
        return setVisibleAbsolutePhysicalPageIndex_animated(anchor->absolutePageIndex(), false);
    Ref<HXModelContentNode> node = anchor->contentNode();
    HXSectionController* section = sectionController();
    if (!node || !section) return;
    // The body under the type on screen is preferred, since its identifier decides whether the
    // anchor lies in the text being shown. The flow body serves when the current layout has none.
    Ref<HXWPStorage> body = node->bodyStorageForPresentationType(currentType());
    Ref<HXPresentationType> flow = flowType();
    if (!body) body = node->bodyStorageForPresentationType(flow.get());
    // The anchor belongs to some other text of the node, for example inside a figure or widget,
    // and that text's place has to be found through what contains it.
    if (!body || node->nodeUniqueIDForInfo(body.get()) != anchor->storageUID())
        return p_jumpToStorageAnchorOutsideBody(anchor, node.get(), pulse);
    // An EPUB is announced with page 0, so the announcement needs no page worked out from its
    // text.
    willNavigate(_documentRoot->isEPUB() ? 0 : section->absolutePageIndexForBodyStorageAnchor(anchor), node.get());
    Ref<HXModelStorageAnchor> target(anchor);
    Weak<HXDocumentNavigator> weak(this);
    // The rect is worked out inside the block and not beforehand, because the block can run a
    // second time after the layout has moved the text. It holds the anchor strongly and the
    // navigator weakly.
    p_jumpWithBlock_andPulseStorageAnchor([weak, target, pulse] {
        Ref<HXDocumentNavigator> self = weak.lock();
        HXSectionController* section = self ? self->sectionController() : nullptr;
        if (!section) return;
        const GFRect rect = section->rectForBodyAnchor(target.get());
        self->scrollRequest(section->absolutePageIndexForBodyStorageAnchor(target.get()), rect, false, pulse);
    }, pulse ? anchor : nullptr);
}

namespace {

RVDInfo* topmostInfo(RVDInfo* info) {
    while (info && info->parentInfo()) info = info->parentInfo();
    // Gives the outermost ancestor, the info itself if it has no parent, and null for null.
    return info;
}

// The outermost attachment that holds the info or one of its ancestors.
OBObject* topmostOwningAttachment(RVDInfo* info) {
    OBObject* found = nullptr;
    // The walk does not stop at the first match: each later one lies further out and replaces it,
    // so the outermost remains.
    for (RVDInfo* i = info; i; i = i->parentInfo())
        if (auto* drawable = dynamic_cast<RVDDrawableInfo*>(i); drawable && drawable->owningAttachment()) found = drawable->owningAttachment();
    return found;
}

// The character of the first drawable attachment in the storage that passes the test.
uint64_t drawableAttachmentIndex(RVWPStorage* storage, const std::function<bool(OBObject*)>& matches) {
    uint64_t found = OBNotFound;
    if (!storage) return found;
    storage->enumerateAttachmentsInTextRange_usingBlock(storage->range(), [&](RVWPAttachment* attachment, uint64_t index) {
        auto* drawable = dynamic_cast<RVWPDrawableAttachment*>(attachment);
        // The enumeration runs on to the end, so the test for found comes first; it keeps the
        // first match and spares further calls of matches.
        if (isNotFound(found) && drawable && matches(drawable->drawable().get())) found = index;
    });
    return found;
}

}  // namespace

void HXDocumentNavigator::p_jumpToStorageAnchorOutsideBody(HXModelStorageAnchor* anchor, HXModelContentNode* node, bool pulse) {
    HXSectionController* section = sectionController();
    Ref<OBObject> info = node->infoForNodeUniqueID_forPresentationType(anchor->storageUID(), currentType());
    // An identifier that the node does not know under the current type ends the jump without a
    // scroll.
    if (!info) return;
    Ref<HXModelStorageAnchor> target(anchor);
    Weak<HXDocumentNavigator> weak(this);
    if (inPaginated()) {
        uint64_t page = OBNotFound;
        // With a reflowable pagination the page depends on the current text layout and is searched
        // through the anchor. Otherwise the page that holds the info is taken, first within the
        // node and then in the book.
        if (_documentRoot->reflowablePaginationController()) page = absolutePageIndexForStorageAnchor(_documentRoot.get(), anchor);
        else {
            const uint64_t relative = node->relativePageIndexForInfo_forPresentationType(info.get(), currentType());
            if (!isNotFound(relative)) page = node->absolutePageIndexForRelativePageIndex_forPresentationType(relative, currentType());
        }
        if (isNotFound(page)) return;
        // In paginated mode reaching the right page is enough, so the block needs the page alone
        // and no rect.
        return p_jumpWithBlock_andPulseStorageAnchor([weak, page] {
            if (Ref<HXDocumentNavigator> self = weak.lock()) self->setVisibleAbsolutePhysicalPageIndex_animated(page, true);
        }, pulse ? anchor : nullptr);
    }
    // Flow: the place of the drawable the storage is in.
    auto* rvInfo = dynamic_cast<RVDInfo*>(info.get());
    HXWAnchoredWidgetInfo* widget = nullptr;
    RVDInfo* top = rvInfo;
    for (RVDInfo* i = rvInfo; i; i = i->parentInfo()) {
        // Overwritten at each match, so the outermost anchored widget remains, while top ends as
        // the last ancestor. If the info is no RVDInfo, both stay null.
        if (auto* anchored = dynamic_cast<HXWAnchoredWidgetInfo*>(i)) widget = anchored;
        top = i;
    }
    GFRect rect = GFRectZero;
    auto rectForBodyRange = [&](OBRange range) {
        // Turns a range of the node's body into a rect by way of a temporary anchor. Each call
        // also announces the navigation, so the fallback below may announce it a second time.
        Ref<HXModelStorageAnchor> place = HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(node, std::string(), range);
        willNavigate(place->absolutePageIndex(), node);
        return section ? section->rectForBodyAnchor(place.get()) : GFRectZero;
    };
    if (auto* storage = dynamic_cast<RVWPStorage*>(top); storage && widget) {
        // The widget hangs on a single character of the text, so the place of that character is
        // the place of everything inside it. An attachment at character 57 is looked up as {57,
        // 1}.
        const uint64_t index = drawableAttachmentIndex(storage, [widget](OBObject* d) { return d == widget; });
        if (!isNotFound(index)) rect = rectForBodyRange({index, 1});
    } else if (section && _interactiveCanvasController && top) {
        willNavigate(anchor->absolutePageIndex(), node);
        // An info that does not hang in text has a layout of its own, which is brought up to date
        // before its rect is read.
        rect = section->rectForContentNode_layout(node, _interactiveCanvasController->validatedLayoutForInfo(top));
    }
    // A zero rect means that none of the ways above found a place. The last resort is a range of
    // the body that stands for the anchor.
    if (sameRect(rect, GFRectZero)) {
        const OBRange range = p_bodyRangeForStorageAnchorInFlow(anchor);
        if (isNotFound(range.location))
            RVU_ASSERT_FAILURE("-[HXDocumentNavigator p_jumpToStorageAnchor:pulse:]", "Failed to find bodyRange in flow for targetStorageAnchor %@",
                               anchor->description().c_str());
        else rect = rectForBodyRange(range);
    }
    // Without a place the jump ends here, before the delegate is told that one is about to begin.
    if (sameRect(rect, GFRectZero) || GFRectIsNull(rect)) return;
    // No pulse request here: the delegate hears willPulse and places the target itself.
    p_jumpWithBlock_andPulseStorageAnchor([weak, target, rect, pulse] {
        if (Ref<HXDocumentNavigator> self = weak.lock()) self->scrollRequest(target->absolutePageIndex(), rect, true, pulse);
    }, nullptr);
}

void HXDocumentNavigator::p_jumpWithBlock_andPulseStorageAnchor(const std::function<void()>& block, HXModelStorageAnchor* pulseAnchor) {
    if (!block) {
        RVU_ASSERT_FAILURE("-[HXDocumentNavigator p_jumpWithBlock:andPulseStorageAnchor:]", "Requested a jump without providing jump instructions.");
        return;
    }
    Ref<OBObject> d = delegate();
    OBObject* self = this;
    // The delegate's answer is kept and handed back in the closing message, so it can restore
    // whatever it set up before the jump. The anchor is null when no pulse was asked for.
    const bool held = ask<bool>(d.get(), "documentNavigator:willJumpToStorageAnchor:", false, self, static_cast<OBObject*>(pulseAnchor));
    block();
    if (pulseAnchor && _interactiveCanvasController) {
        Ref<HXModelStorageAnchor> anchor(pulseAnchor);
        Weak<HXDocumentNavigator> weak(this);
        // Registered before the layout is invalidated and run; registered afterwards, it would
        // miss that pass and wait for a later one.
        _interactiveCanvasController->performBlockAfterNextLayout([weak, anchor] {
            // After the layout has placed the text: on the next turn of the main queue.
            obDispatchAsync(obDispatchGetMainQueue(), [weak, anchor] {
                if (Ref<HXDocumentNavigator> navigator = weak.lock()) navigator->p_pulseStorageAnchor(anchor.get());
            });
        });
        // Marks the layout as stale so that the next line really performs one, even when nothing
        // else has changed.
        _interactiveCanvasController->layoutInvalidated();
        _interactiveCanvasController->layoutIfNeeded();
        if (inFlow()) block();  // the layout may have moved the target
    }
    // Sent without waiting for the pulse, which comes on a later turn of the main queue.
    tell(d.get(), "documentNavigator:didJumpToStorageAnchor:withWillJumpReturn:", self, static_cast<OBObject*>(pulseAnchor), held);
}

void HXDocumentNavigator::p_pulseStorageAnchor(HXModelStorageAnchor* anchor) {
    Ref<HXModelContentNode> node = anchor ? anchor->contentNode() : nullptr;
    // The storage is looked up again at this moment and under the type then on screen, since the
    // layout may have changed while the pulse was waiting.
    Ref<OBObject> info = node ? node->infoForNodeUniqueID_forPresentationType(anchor->storageUID(), currentType()) : nullptr;
    auto* storage = dynamic_cast<HXWPStorage*>(info.get());
    if (!storage || !_interactiveCanvasController) {
        RVU_ASSERT_FAILURE("-[HXDocumentNavigator p_pulseStorageAnchor:]", "Failed to find a storage for anchor %@",
                           anchor ? anchor->description().c_str() : "(null)");
        return;
    }
    // The highlight is drawn for the storage itself, so this works for text inside a widget as
    // well as for the body.
    pulseStorage_range(_interactiveCanvasController.get(), storage, anchor->range());
}

void HXDocumentNavigator::p_jumpToAnnotationAnchor_pulse(OBObject* anchor, bool) {
    // The anchor's class is not included here, so its page, annotation and note range are read by
    // message. The three selectors and their types have to match what that class registers.
    const uint64_t page = obSend<uint64_t>(anchor, obSel("absolutePageIndex"));
    Ref<OBObject> annotation = obSend<Ref<OBObject>>(anchor, obSel("annotation"));
    const OBRange noteRange = obSend<OBRange>(anchor, obSel("noteRange"));
    Weak<HXDocumentNavigator> weak(this);
    p_jumpWithBlock_annotation_noteSelectionRange([weak, page] {
        // This form of the call moves without animation and also marks the book as visited.
        if (Ref<HXDocumentNavigator> self = weak.lock()) self->setVisibleAbsolutePhysicalPageIndex(page);
    }, annotation.get(), noteRange);
}

void HXDocumentNavigator::p_jumpWithBlock_annotation_noteSelectionRange(const std::function<void()>& block, OBObject* annotation,
                                                                         OBRange noteRange) {
    if (!block) {
        RVU_ASSERT_FAILURE("-[HXDocumentNavigator p_jumpWithBlock:annotation:noteSelectionRange:]",
                           "Requested a jump without providing jump instructions.");
        return;
    }
    Ref<OBObject> d = delegate();
    OBObject* self = this;
    // The same pair of messages as for a text jump, with null for the anchor because the target is
    // an annotation.
    const bool held = ask<bool>(d.get(), "documentNavigator:willJumpToStorageAnchor:", false, self, static_cast<OBObject*>(nullptr));
    block();
    // The note is opened for editing just when the anchor carries a range in it; otherwise the
    // jump stops at the page.
    if (annotation && !isNotFound(noteRange.location) && _interactiveCanvasController) {
        Weak<HXDocumentNavigator> weak(this);
        // This inner held keeps the annotation alive for the callback and hides the outer one. The
        // closing message, outside this block, sends the outer held, the delegate's answer.
        Ref<OBObject> held(annotation);
        // Editing waits for the layout, so the page and its note are in place before the delegate
        // opens the editor. The delegate is fetched again at that time, as it may have changed.
        _interactiveCanvasController->performBlockAfterNextLayout([weak, held, noteRange] {
            Ref<HXDocumentNavigator> navigator = weak.lock();
            if (!navigator) return;
            Ref<OBObject> d = navigator->delegate();
            tell(d.get(), "documentNavigator:editAnnotation:noteSelectionRange:", static_cast<OBObject*>(navigator.get()), held.get(), noteRange);
        });
        _interactiveCanvasController->layoutInvalidated();
        _interactiveCanvasController->layoutIfNeeded();
    }
    tell(d.get(), "documentNavigator:didJumpToStorageAnchor:withWillJumpReturn:", self, static_cast<OBObject*>(nullptr), held);
}

void HXDocumentNavigator::p_jumpToPageAnchor(HXModelPageAnchor* anchor) {
    // The anchor already holds a page of the book, so no layout is forced here; the page scroll
    // works out its own rect.
    if (anchor) setVisibleAbsolutePhysicalPageIndex_animated(anchor->absolutePageIndex(), true);
}

void HXDocumentNavigator::p_jumpToContentNodeAnchor(OBObject* anchor) {
    auto* bound = dynamic_cast<HXModelBoundAnchor*>(anchor);
    Ref<HXModelContentNode> node = bound ? bound->contentNode() : nullptr;
    HXSectionController* section = sectionController();
    if (!node || !section) return;
    HXPresentationType* type = currentType();
    // The target is the node's first page under the type on screen.
    const uint64_t page = node->absolutePageIndexForRelativePageIndex_forPresentationType(0, type);
    // Announced before the check for damage, for the same reason as in p_anchorForLink().
    willNavigate(page, node.get());
    if (_documentRoot->isCorrupt()) {
        tell(delegate().get(), "documentNavigatorBookIsCorrupt:", static_cast<OBObject*>(this));
        return;
    }
    const uint64_t count = node->pageCountForPresentationType(type);
    // The origin read on the next line depends on the layout, so the section is laid out through
    // the node's page count first. When the count is not known yet, one page is asked for.
    section->ensureLayoutThroughRelativePageRange({0, isNotFound(count) ? 1 : count});
    const GFPoint origin = section->sectionOriginForContentNode(node.get());
    if (isNotFound(page)) return;
    // Announced again directly before the scroll, since laying out the pages above may have taken
    // a while and changed what is ready.
    willNavigate(page, node.get());
    // The target is a point, but the request takes a rect, so the origin gets a size of one by
    // one.
    scrollRequest(page, GFRect{origin, {1, 1}}, false, false);
}

// --- Body ranges -----------------------------------------------------------------------------------------------

OBRange HXDocumentNavigator::p_bodyRangeForStorageAnchorInFlow(HXModelStorageAnchor* anchor) {
    return bodyRangeForStorageAnchorInFlow_sectionController(anchor, sectionController());
}

OBRange HXDocumentNavigator::p_bodyRangeForPossiblyAttachedInfo_body(OBObject* info, OBObject* body) {
    auto* rvInfo = dynamic_cast<RVDInfo*>(info);
    // The info may sit deep inside a figure. The attachment that owns its outermost drawable has
    // one character in the text, and that character stands for all of it.
    if (auto* attachment = dynamic_cast<RVWPAttachment*>(topmostOwningAttachment(rvInfo))) {
        const uint64_t index = attachment->findCharIndex();
        if (!isNotFound(index)) return {index, 1};
    }
    RVDInfo* top = topmostInfo(rvInfo);
    // Without an owning attachment the search goes the other way: through the body's attachments
    // for an anchored widget that wraps the outermost info. Both ways yield a range of one
    // character.
    const uint64_t index = top ? drawableAttachmentIndex(dynamic_cast<RVWPStorage*>(body), [top](OBObject* d) {
        auto* widget = dynamic_cast<HXWAnchoredWidgetInfo*>(d);
        return widget && widget->widgetInfo() == top;
    }) : OBNotFound;
    return isNotFound(index) ? OBInvalidRange : OBRange{index, 1};
}

OBRange HXDocumentNavigator::bodyRangeForStorageAnchorInFlow_sectionController(HXModelStorageAnchor* anchor, HXSectionController* section) {
    Ref<HXModelContentNode> node = anchor ? anchor->contentNode() : nullptr;
    if (!node) return OBInvalidRange;
    Ref<HXPresentationType> paginated = paginatedType(), flow = flowType();
    // The identifier is looked up among the paginated infos first and then among the flow ones,
    // because the anchor may have been made in either layout.
    Ref<OBObject> info = node->infoForNodeUniqueID_forPresentationType(anchor->storageUID(), paginated.get());
    if (!info) info = node->infoForNodeUniqueID_forPresentationType(anchor->storageUID(), flow.get());
    Ref<HXWPStorage> body = node->bodyStorageForPresentationType(section ? section->presentationType() : flow.get());
    if (info) {
        // The most exact answer: the character in the body to which the info is attached. The
        // steps after this one know no more than a page.
        const OBRange attached = p_bodyRangeForPossiblyAttachedInfo_body(info.get(), body.get());
        if (!isNotFound(attached.location)) return attached;
    }
    // Without a character, the page that holds the info stands in for its place, asked of the
    // paginated layout first and then of flow.
    uint64_t page = info ? node->relativePageIndexForInfo_forPresentationType(info.get(), paginated.get()) : OBNotFound;
    if (isNotFound(page) && info) page = node->relativePageIndexForInfo_forPresentationType(info.get(), flow.get());
    if (isNotFound(page)) {
        Ref<OBObject> firstFlowPage = node->pageAtRelativeIndex_forPresentationType(0, flow.get());
        auto* rvInfo = dynamic_cast<RVDInfo*>(info.get());
        // An info that hangs directly from the first flow page is at the top of the node. Failing
        // that, the page noted on the anchor when it was made is the last thing to go by.
        if (rvInfo && firstFlowPage && topmostInfo(rvInfo) == firstFlowPage.get()) page = 0;
        else page = anchor->nodeRelativePageIndex();
    }
    if (isNotFound(page)) return OBInvalidRange;
    // The result is the text that begins the page, which is near the target and not at it. A page
    // without text gives an invalid range.
    Ref<HXModelStorageAnchor> start = node->storageAnchorForNodeRelativePageIndex(page);
    return start ? start->range() : OBInvalidRange;
}

// --- Links from URLs -------------------------------------------------------------------------------------------

Ref<HXModelLink> HXDocumentNavigator::linkForURL_inStorage(OBURL* url, OBObject* storage) {
    HXSectionController* section = sectionController();
    HXNavigationUnit* unit = section ? section->currentNavigationUnit() : nullptr;
    // The node is the one in the current unit that owns the storage. If there is none, the link is
    // still made, but a relative one stays without a base.
    Ref<HXModelContentNode> node = unit ? unit->contentNodeForInfo(storage) : nullptr;
    return linkForURL_inContentNode(url, node.get());
}

Ref<HXModelLink> HXDocumentNavigator::linkForURL_inContentNode(OBURL* url, HXModelContentNode* node) {
    if (!url || !_documentRoot) return nullptr;
    static const char* method = "-[HXDocumentNavigator linkForURL:inContentNode:]";
    std::string target = url->absoluteString();
    const std::optional<std::string> scheme = url->scheme();
    // A file URL of a page names a document by its path from the package's top.
    if (scheme && obLowercaseString(*scheme) == "file" && !url->host().value_or("").size()) {
        std::string path = url->path();
        // Checked before a URL is built from the path, since standardizing would fold the upward
        // steps away and hide where they led.
        if (hxPathLeavesPackage(path)) {
            RVU_ASSERT_FAILURE(method, "Link climbs out of the package: %s", target.c_str());
            return nullptr;
        }
        const std::optional<std::string> fragment = url->fragment();
        if (path.empty() || path[0] != '/') path = "/" + path;
        Ref<OBURL> rooted = OBURL::URLWithString("opub:///0/0/0" + path + (fragment ? "#" + *fragment : ""));
        return rooted ? HXModelLink::makeWithTarget_context(rooted->standardizedURL()->absoluteString(), _documentRoot->context()) : nullptr;
    }
    if (scheme) {
        // The package's own and the application's schemes stay in the book; the web's and others the
        // application handles leave it; any other goes nowhere.
        const std::string lower = obLowercaseString(*scheme);
        // Schemes are compared in lower case because case has no meaning in them; the link itself
        // keeps the target as it was written.
        if (lower != "opub" && lower != "folians" && !hxURLLeavesBook(url)) {
            RVU_ASSERT_FAILURE(method, "Link of an unhandled scheme: %s", target.c_str());
            return nullptr;
        }
        return HXModelLink::makeWithTarget_context(target, _documentRoot->context());
    }
    // Takes the folder name off a target that begins with it, as the rest is joined to the folder
    // of the document. For a page in OPS, OPS/c2.xhtml becomes c2.xhtml, and the folder does not
    // appear twice.
    if (target.rfind("OPS/", 0) == 0) target.erase(0, 4);
    if (node) {
        const std::string document = node->orivanePubRelativePath();
        // A bare fragment stays in its own document and cannot climb. Other targets are judged
        // from that document's place, since the same number of upward steps may be too many for
        // one file and not for another.
        if (!target.empty() && target[0] != '#' && hxPathLeavesPackage(target, document)) {
            RVU_ASSERT_FAILURE(method, "Link climbs out of the package: %s", target.c_str());
            return nullptr;
        }
        std::string base = "opub:///0/0/0/" + document;
        if (target.empty() || target[0] != '#') {
            Ref<OBURL> folder = OBURL::URLWithString(base + "/../");
            base = folder ? folder->standardizedURL()->absoluteString() : base;
        }
        target = base + target;
        // Steps up inside the package are taken here, so the link names its document plainly.
        if (target.find("/../") != std::string::npos)
            if (Ref<OBURL> whole = OBURL::URLWithString(target)) target = whole->standardizedURL()->absoluteString();
    }
    // Without a node the target stays relative, and p_resolveLink_andCallBlock() later completes
    // it from the node then being read.
    return HXModelLink::makeWithTarget_context(target, _documentRoot->context());
}

// --- The placeholder -------------------------------------------------------------------------------------------

void HXDocumentNavigator::savePlaceholder() {
    if (!_documentRoot) {
        RVU_ASSERT_FAILURE("-[HXDocumentNavigator savePlaceholder]", "invalid nil value for '%s'", "self.documentRoot");
        return;
    }
    Ref<OBObject> annotations = _documentRoot->annotationController();
    static const OBSel set = obSel("setPlaceholder:pageHistoryDictionary:withContentNode:");
    if (!annotations || !obRespondsToSelector(annotations.get(), set)) return;
    // In a damaged book the position means nothing, so it is treated as having none.
    Ref<HXPageLocation> location = _documentRoot->isCorrupt() ? nullptr : currentPageLocation();
    // The first page is where a book opens anyway, so it is not kept as a place. Three empty
    // values are sent instead, in the position of the location, the history and the node.
    if (!location || location->absolutePhysicalPageIndex() == 0) {
        obSendBoxed(annotations.get(), set, {OBValue(), OBValue(), OBValue()});
        return;
    }
    HXPageSpotHistory* history = this->history();
    Ref<HXModelStorageAnchor> anchor = storageAnchorForCurrentPage();
    Ref<HXModelContentNode> node = anchor ? anchor->contentNode() : nullptr;
    // The history goes along as a dictionary, so restoring can bring back the steps as well as the
    // page. The values are boxed because each of the last two may be missing.
    obSendBoxed(annotations.get(), set,
                {OBValue(Ref<OBObject>(location)), history ? OBValue(history->dictionaryRepresentation()) : OBValue(),
                 node ? OBValue(Ref<OBObject>(node)) : OBValue()});
}

bool HXDocumentNavigator::restorePlaceholderWithOverrideLocation(OBObject* anchor) {
    if (!_documentRoot) {
        RVU_ASSERT_FAILURE("-[HXDocumentNavigator restorePlaceholderWithOverrideLocation:]", "invalid nil value for '%s'",
                           "self.documentRoot");
        return false;
    }
    Ref<OBObject> annotations = _documentRoot->annotationController();
    static const OBSel get = obSel("getPlaceholder:andPageHistory:");
    Ref<OBObject> placeholder;
    OBValue historyDictionary;
    // The controller fills both variables through their addresses. If it is absent or lacks the
    // method they stay empty, and the book counts as having no saved place.
    if (annotations && obRespondsToSelector(annotations.get(), get)) obSend<void>(annotations.get(), get, &placeholder, &historyDictionary);
    Ref<HXPageLocation> location = obCast<HXPageLocation>(placeholder);
    // Tested against the current page count, since the book may have been paginated differently
    // when the place was saved.
    const bool valid = isPageLocationValid(location.get());
    const bool hasHistory = historyDictionary.isDictionary();
    // The old steps are brought back just when the place itself can be shown, and before any jump,
    // so that the jump works on the restored history.
    if (valid && hasHistory)
        if (HXPageSpotHistory* history = this->history()) history->resetWithDictionaryRepresentation(historyDictionary);
    // An anchor given by the caller wins over the saved place; the saved one is tried when the
    // anchor cannot be followed.
    if (anchor && followAnchor_pulse(anchor, true)) return true;
    // A restored history already contains this spot, so it is not touched; without one, the jump
    // makes the first entry. It is marked as minor in both cases.
    if (valid) return jumpToPageLocation_touchHistory_minor(location.get(), !hasHistory, true);
    // Nothing was shown, so the position queries go back to giving no page until the reader is
    // taken somewhere.
    _visitedPagesAfterOpening = false;
    return false;
}

void HXDocumentNavigator::obRegister(OBRegistry& r) {
    using C = HXDocumentNavigator;
    // The signatures here are what ask() and tell() send, so a change to one has to be made at
    // both ends. Even the required messages are tested for at the call, so the split shows here
    // and not in the sending code.
    r.protocol("HXDocumentNavigatorDelegate")
        .required<HXSectionController*(OBObject*)>("sectionControllerForDocumentNavigator:")
        .required<bool(OBObject*, uint64_t, HXModelContentNode*)>("documentNavigator:willNavigateToAbsolutePageIndex:inContentNode:")
        .required<void(OBObject*, uint64_t, GFRect, bool, bool)>(
            "documentNavigator:scrollToAbsolutePageIndex:specificUnscaledCanvasRect:animated:willPulse:")
        .required<void(OBObject*)>("documentNavigatorBookIsCorrupt:")
        .required<bool(OBObject*, OBObject*)>("documentNavigator:willJumpToStorageAnchor:")
        .required<void(OBObject*, OBObject*, bool)>("documentNavigator:didJumpToStorageAnchor:withWillJumpReturn:")
        .optional<void(OBObject*, OBObject*)>("documentNavigator:failedToFollowLink:")
        .optional<void(OBObject*, OBObject*, bool)>("documentNavigator:failedToFollowAnchor:pulse:")
        .optional<void(OBObject*, OBObject*)>("documentNavigator:willJumpToPageLocation:")
        .optional<void(OBObject*, OBObject*)>("documentNavigator:didJumpToPageLocation:")
        .optional<uint64_t(OBObject*)>("visiblePageCountForDocumentNavigator:")
        .optional<void(OBObject*, std::function<void()>)>("documentNavigatorWillScrollToNextSection:completionBlock:")
        .optional<void(OBObject*, std::function<void()>)>("documentNavigatorWillScrollToPreviousSection:completionBlock:")
        .optional<bool(OBObject*)>("documentNavigatorIsInTwoPageMode:")
        .optional<void(OBObject*, uint64_t, uint64_t)>("documentNavigator:willChangeFromChapterAtIndex:toChapterAtIndex:")
        .optional<void(OBObject*, uint64_t, uint64_t)>("documentNavigator:didChangeFromChapterAtIndex:toChapterAtIndex:")
        .optional<void(OBObject*, OBObject*, OBObject*)>("documentNavigator:willChangeFromContentNode:toContentNode:")
        .optional<void(OBObject*, OBObject*, OBObject*)>("documentNavigator:didChangeFromContentNode:toContentNode:")
        .optional<void(OBObject*, OBObject*, OBRange)>("documentNavigator:editAnnotation:noteSelectionRange:");
    r.protocol("HXLinkTraversalDelegate");
    // Other parts of the program reach the navigator through these names, so a selector must keep
    // its spelling and its types. Methods that take or return a specific class are wrapped, to
    // pass plain objects across and cast them back.
    r.def<C, OBObject>("HXDocumentNavigator")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("HXLinkTraversalDelegate")
        .adopts("HXPageSpotHistoryDelegate")
        .adopts(HXVantageChangeInitiatorProtocol)
        .function("initWithDocumentRoot:interactiveCanvasController:", +[](OBObject* self, OBSel, OBObject* root, OBObject* icc) {
            // An instance made by name starts without a document; this message completes it. It
            // follows the order of the make function: root first, then the canvas controller, then
            // the history that the root provides.
            auto* navigator = static_cast<C*>(self);
            navigator->setDocumentRoot(dynamic_cast<HXDocumentRoot*>(root));
            navigator->setInteractiveCanvasController(dynamic_cast<RVDInteractiveCanvasController*>(icc));
            if (HXPageSpotHistory* history = navigator->history()) history->setDelegate(navigator);
        })
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .function("documentRoot", +[](OBObject* self, OBSel) -> OBObject* { return static_cast<C*>(self)->documentRoot(); })
        .function("interactiveCanvasController",
                  +[](OBObject* self, OBSel) -> OBObject* { return static_cast<C*>(self)->interactiveCanvasController(); })
        .function("sectionController", +[](OBObject* self, OBSel) -> OBObject* { return static_cast<C*>(self)->sectionController(); })
        .function("documentNavigator", +[](OBObject* self, OBSel) -> OBObject* { return self; })
        .exposed("isScrollingAcrossSections", &C::isScrollingAcrossSections)
        .exposed("visitedPagesAfterOpening", &C::visitedPagesAfterOpening)
        .exposed("setVisitedPagesAfterOpening:", &C::setVisitedPagesAfterOpening)
        .exposed("followingAnchor", &C::followingAnchor)
        .exposed("currentAbsolutePageIndex", &C::currentAbsolutePageIndex)
        .exposed("currentAbsolutePageIndexForBeginningOfVisibleCanvas", &C::currentAbsolutePageIndexForBeginningOfVisibleCanvas)
        .exposed("currentAbsolutePageIndexForEndOfVisibleCanvas", &C::currentAbsolutePageIndexForEndOfVisibleCanvas)
        .exposed("currentAbsolutePageIndexRange", &C::currentAbsolutePageIndexRange)
        .exposed("currentAbsolutePageIndexForBookmarksUsingViewCenter:", &C::currentAbsolutePageIndexForBookmarksUsingViewCenter)
        .exposed("currentNavigationUnitRelativePageIndex", &C::currentNavigationUnitRelativePageIndex)
        // The node lives in the book's tree, so callers take it unretained.
        .function("currentContentNode", +[](OBObject* self, OBSel) -> OBObject* { return static_cast<C*>(self)->currentContentNode().get(); })
        .exposed("currentChapterIndex", &C::currentChapterIndex)
        .exposed("currentPageInfo", &C::currentPageInfo)
        .exposed("currentPageInfoForEndOfVisibleCanvas", &C::currentPageInfoForEndOfVisibleCanvas)
        .exposed("currentPageInfoForBookmarksUsingViewCenter:", &C::currentPageInfoForBookmarksUsingViewCenter)
        .function("currentPageLocation", +[](OBObject* self, OBSel) -> Ref<OBObject> { return static_cast<C*>(self)->currentPageLocation(); })
        .function("currentBookspotLocation",
                  +[](OBObject* self, OBSel) -> Ref<OBObject> { return static_cast<C*>(self)->currentBookspotLocation(); })
        .function("storageAnchorForCurrentPage",
                  +[](OBObject* self, OBSel) -> Ref<OBObject> { return static_cast<C*>(self)->storageAnchorForCurrentPage(); })
        .function("storageAnchorForBookmarksUsingViewCenter:", +[](OBObject* self, OBSel, bool center) -> Ref<OBObject> {
            return static_cast<C*>(self)->storageAnchorForBookmarksUsingViewCenter(center);
        })
        .exposed("readingProgress", &C::readingProgress)
        .function("isPageLocationValid:", +[](OBObject* self, OBSel, OBObject* location) {
            return static_cast<C*>(self)->isPageLocationValid(dynamic_cast<HXPageLocation*>(location));
        })
        .exposed("clearFlowAnchorCache", &C::clearFlowAnchorCache)
        .exposed("lastAbsolutePageIndex", &C::lastAbsolutePageIndex)
        .exposed("absolutePageIndexForBeginningOfSection", &C::absolutePageIndexForBeginningOfSection)
        .exposed("absolutePageIndexForEndOfSection", &C::absolutePageIndexForEndOfSection)
        .exposed("absolutePageIndexForPreviousSection", &C::absolutePageIndexForPreviousSection)
        .exposed("absolutePageIndexForEndOfPreviousSection", &C::absolutePageIndexForEndOfPreviousSection)
        .exposed("absolutePageIndexForNextSection", &C::absolutePageIndexForNextSection)
        .exposed("nextVisibleAbsolutePageNumber", &C::nextVisibleAbsolutePageNumber)
        .exposed("previousVisibleAbsolutePageNumber", &C::previousVisibleAbsolutePageNumber)
        .exposed("setVisibleAbsolutePhysicalPageIndex:", &C::setVisibleAbsolutePhysicalPageIndex)
        .exposed("setVisibleAbsolutePhysicalPageIndex:animated:", &C::setVisibleAbsolutePhysicalPageIndex_animated)
        .exposed("scrollToNextSection", &C::scrollToNextSection)
        .exposed("scrollToPreviousSection", &C::scrollToPreviousSection)
        .exposed("navigateByBookDirection:bookGranularity:", &C::navigateByBookDirection_bookGranularity)
        .exposed("canNavigateByBookDirection:bookGranularity:", &C::canNavigateByBookDirection_bookGranularity)
        .exposed("navigateByHistoryDirection:", &C::navigateByHistoryDirection)
        .exposed("canNavigateByHistoryDirection:", &C::canNavigateByHistoryDirection)
        .exposed("jumpToPageLocation:touchHistory:minor:", &C::jumpToPageLocation_touchHistory_minor)
        .exposed("followAnchor:pulse:", &C::followAnchor_pulse)
        .function("p_jumpToStorageAnchor:pulse:", +[](OBObject* self, OBSel, OBObject* anchor, bool pulse) {
            // The cast yields null for an anchor of another class, and the method returns at once
            // on null. This is the registered end of the message sent by
            // p_jumpToStorageAnchor_pulse().
            static_cast<C*>(self)->impl_p_jumpToStorageAnchor_pulse(dynamic_cast<HXModelStorageAnchor*>(anchor), pulse);
        })
        .exposed("followLink:", &C::followLink)
        .exposed("followLink:animated:", &C::followLink_animated)
        .function("absolutePageIndexForLink:", +[](OBObject* self, OBSel, OBObject* link) {
            return static_cast<C*>(self)->absolutePageIndexForLink(dynamic_cast<HXModelLink*>(link));
        })
        .function("pageNumberStringForLink:", +[](OBObject* self, OBSel, OBObject* link) -> OBValue {
            std::optional<std::string> label = static_cast<C*>(self)->pageNumberStringForLink(dynamic_cast<HXModelLink*>(link));
            // A missing label crosses as an empty value, which callers can tell apart from a label
            // that is an empty string.
            return label ? OBValue(*label) : OBValue();
        })
        .function("relativePageIndexForLink:", +[](OBObject* self, OBSel, OBObject* link) {
            return static_cast<C*>(self)->relativePageIndexForLink(dynamic_cast<HXModelLink*>(link));
        })
        .function("navigableAnchorForLink:", +[](OBObject* self, OBSel, OBObject* link) -> Ref<OBObject> {
            return static_cast<C*>(self)->navigableAnchorForLink(dynamic_cast<HXModelLink*>(link));
        })
        .function("linkForURL:inStorage:", +[](OBObject* self, OBSel, OBURL* url, OBObject* storage) -> Ref<OBObject> {
            return static_cast<C*>(self)->linkForURL_inStorage(url, storage);
        })
        .function("linkForURL:inContentNode:", +[](OBObject* self, OBSel, OBURL* url, OBObject* node) -> Ref<OBObject> {
            return static_cast<C*>(self)->linkForURL_inContentNode(url, dynamic_cast<HXModelContentNode*>(node));
        })
        .function("bodyRangeForStorageAnchorInFlow:sectionController:", +[](OBObject* self, OBSel, OBObject* anchor, OBObject* section) {
            // An anchor of another class turns into null and yields an invalid range; a null
            // section makes the method use the flow body instead.
            return static_cast<C*>(self)->bodyRangeForStorageAnchorInFlow_sectionController(dynamic_cast<HXModelStorageAnchor*>(anchor),
                                                                                            dynamic_cast<HXSectionController*>(section));
        })
        .exposed("savePlaceholder", &C::savePlaceholder)
        .exposed("restorePlaceholderWithOverrideLocation:", &C::restorePlaceholderWithOverrideLocation);
}
