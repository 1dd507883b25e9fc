#include "HXDocumentNavigator.h"

#include "app/textbook/documentview/HXCanvasEditor.h"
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

bool isNotFound(uint64_t index) { return index == OBNotFound; }

// Delegate messages, sent only when the delegate answers them (the optional ones are asked for; the
// required ones are too, so a delegate being set up or torn down is never sent to blindly).
template <class R, class... A>
R ask(OBObject* delegate, const char* selector, R otherwise, A... args) {
    const OBSel sel = obSel(selector);
    return delegate && obRespondsToSelector(delegate, sel) ? obSend<R>(delegate, sel, args...) : otherwise;
}

template <class... A>
bool tell(OBObject* delegate, const char* selector, A... args) {
    const OBSel sel = obSel(selector);
    if (!delegate || !obRespondsToSelector(delegate, sel)) return false;
    obSend<void>(delegate, sel, args...);
    return true;
}

UXScrollView* enclosingScrollView(UXView* view) {
    for (UXView* v = view ? view->superview() : nullptr; v; v = v->superview())
        if (auto* scroll = dynamic_cast<UXScrollView*>(v)) return scroll;
    return nullptr;
}

// A storage anchor's place; one without a storage or a range (a page of no text) is its page alone.
Ref<HXPageLocation> locationOfAnchor(const HXModelStorageAnchor* anchor) {
    if (anchor->storageUID().empty() || anchor->range().location == OBNotFound)
        return HXPageLocation::makeWithAbsolutePageIndex(anchor->absolutePageIndex());
    return HXPageLocation::pageLocationWithStorageAnchor(anchor);
}

bool sameRect(GFRect a, GFRect b) {
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width && a.size.height == b.size.height;
}

}  // namespace

Ref<HXDocumentNavigator> HXDocumentNavigator::makeWithDocumentRoot_interactiveCanvasController(HXDocumentRoot* root,
                                                                                            RVDInteractiveCanvasController* icc) {
    Ref<HXDocumentNavigator> navigator = adopt(new HXDocumentNavigator());
    navigator->setDocumentRoot(root);
    navigator->_interactiveCanvasController = Ref<RVDInteractiveCanvasController>(icc);
    if (HXPageSpotHistory* history = navigator->history()) history->setDelegate(navigator.get());
    return navigator;
}

HXDocumentNavigator::~HXDocumentNavigator() {
    HXPageSpotHistory* history = this->history();
    if (history && history->delegateIs(this)) history->setDelegate(nullptr);
}

void HXDocumentNavigator::setDocumentRoot(HXDocumentRoot* root) {
    if (root == _documentRoot.get()) return;
    _documentRoot = Ref<HXDocumentRoot>(root);
    _documentLinkResolver = root ? HXDocumentLinkResolver::makeWithDocumentRoot(root) : nullptr;
}

void HXDocumentNavigator::setInteractiveCanvasController(RVDInteractiveCanvasController* icc) {
    _interactiveCanvasController = Ref<RVDInteractiveCanvasController>(icc);
}

HXSectionController* HXDocumentNavigator::sectionController() const {
    Ref<OBObject> d = delegate();
    return ask<HXSectionController*>(d.get(), "sectionControllerForDocumentNavigator:", nullptr,
                                     static_cast<OBObject*>(const_cast<HXDocumentNavigator*>(this)));
}

HXPageSpotHistory* HXDocumentNavigator::history() const {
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
    HXNavigationUnit* unit = section->currentNavigationUnit();
    if (!scroll || !unit || unit->nodes().empty()) return OBNotFound;
    const double offset = scroll->contentOffset().y;
    const double bottom = scroll->contentSize().height - scroll->frame().size.height - kFlowEdgeSlop;
    const bool top = offset < kFlowEdgeSlop;
    if (!top && offset < bottom) return OBNotFound;
    HXModelContentNode* node = (top ? unit->nodes().front() : unit->nodes().back()).get();
    std::vector<Ref<HXModelPageInfo>> pages = node->pagesForPresentationType(paginatedType().get());
    if (pages.empty()) return OBNotFound;
    return (top ? pages.front() : pages.back())->absolutePageIndex();
}

uint64_t HXDocumentNavigator::currentAbsolutePageIndex() {
    HXSectionController* section = sectionController();
    if (!_visitedPagesAfterOpening || !section) return OBNotFound;
    if (inPaginated())
        return section->absolutePageIndexForCenterOfVisibleRectInInteractiveCanvasController(_interactiveCanvasController.get());
    if (const uint64_t edge = flowEdgePageIndex(section); !isNotFound(edge)) return edge;
    Ref<HXPageLocation> location = currentPageLocation();
    if (!location) return OBNotFound;
    if (!isNotFound(location->absolutePhysicalPageIndex())) return location->absolutePhysicalPageIndex();
    HXDocumentNavigationModel* model = navigationModel();
    Ref<HXModelContentNode> node = model ? model->contentNodeForPageLocation(location.get()) : nullptr;
    if (!node) return OBNotFound;
    Ref<HXModelStorageAnchor> anchor = HXModelStorageAnchor::storageAnchorWithContentNode_pageLocation(node.get(), location.get());
    return anchor ? absolutePageIndexForStorageAnchor(_documentRoot.get(), anchor.get()) : OBNotFound;
}

uint64_t HXDocumentNavigator::currentAbsolutePageIndexForBeginningOfVisibleCanvas() {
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
        if (isNotFound(first) || isNotFound(second) || second < first) return {first, 1};
        return {first, second - first + 1};
    }
    if (section && inFlow()) {
        Ref<HXPageLocation> location = currentPageLocation();
        return {location ? location->absolutePhysicalPageIndex() : OBNotFound, 1};
    }
    return {OBNotFound, 1};
}

uint64_t HXDocumentNavigator::currentAbsolutePageIndexForBookmarksUsingViewCenter(bool center) {
    return center ? currentAbsolutePageIndex() : currentAbsolutePageIndexForEndOfVisibleCanvas();
}

uint64_t HXDocumentNavigator::currentNavigationUnitRelativePageIndex() {
    const uint64_t absolute = currentAbsolutePageIndex();
    HXDocumentNavigationModel* model = navigationModel();
    if (isNotFound(absolute) || !model) return OBNotFound;
    return model->navigationUnitRelativePageIndexForAbsolutePageIndex_forPresentationType(absolute, paginatedType().get());
}

Ref<HXModelContentNode> HXDocumentNavigator::currentContentNode() {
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
    Ref<HXNavigationUnit> unit = model->navigationUnitContainingContentNode(node.get());
    const auto& units = model->navigationUnits();
    auto at = std::find(units.begin(), units.end(), unit);
    return unit && at != units.end() ? uint64_t(at - units.begin()) : OBNotFound;
}

Ref<OBObject> HXDocumentNavigator::currentPageInfo() {
    if (!_visitedPagesAfterOpening) return nullptr;
    HXSectionController* section = sectionController();
    if (!section) return nullptr;
    if (inPaginated())
        return section->pageInfoForCenterOfVisibleRectInInteractiveCanvasController(_interactiveCanvasController.get());
    Ref<HXModelContentNode> node = currentContentNode();
    return node ? node->pageAtRelativeIndex_forPresentationType(0, flowType().get()) : nullptr;
}

Ref<OBObject> HXDocumentNavigator::currentPageInfoForEndOfVisibleCanvas() {
    HXSectionController* section = sectionController();
    if (!section) return nullptr;
    if (inPaginated())
        return section->pageInfoForSecondQuadrantOfVisibleRectInInteractiveCanvasController(_interactiveCanvasController.get());
    Ref<HXModelContentNode> node = currentContentNode();
    return node ? node->pageAtRelativeIndex_forPresentationType(0, flowType().get()) : nullptr;
}

Ref<OBObject> HXDocumentNavigator::currentPageInfoForBookmarksUsingViewCenter(bool center) {
    Ref<OBObject> description = _documentRoot ? _documentRoot->bookDescription() : nullptr;
    const bool epub = ask<bool>(description.get(), "isEpub", false);
    HXSectionController* section = sectionController();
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
    if (inFlow()) return p_bodyStorageAnchorForFlow();
    const uint64_t index = currentAbsolutePageIndex();
    return isNotFound(index) ? nullptr : p_bodyStorageAnchorForAbsolutePageIndex(index);
}

Ref<HXModelStorageAnchor> HXDocumentNavigator::storageAnchorForBookmarksUsingViewCenter(bool center) {
    if (!sectionController()) return nullptr;
    if (inFlow()) return p_bodyStorageAnchorForFlow();
    const uint64_t index = currentAbsolutePageIndexForBookmarksUsingViewCenter(center);
    return isNotFound(index) ? nullptr : p_bodyStorageAnchorForAbsolutePageIndex(index);
}

Ref<HXModelStorageAnchor> HXDocumentNavigator::p_bodyStorageAnchorForAbsolutePageIndex(uint64_t index) {
    HXDocumentNavigationModel* model = navigationModel();
    HXSectionController* section = sectionController();
    Ref<HXModelContentNode> node = model ? model->contentNodeForAbsolutePageIndex(index) : nullptr;
    if (!node || !section) return nullptr;
    const uint64_t relative = node->relativePageIndexForAbsolutePageIndex_forPresentationType(index, section->presentationType());
    Ref<HXModelStorageAnchor> anchor = node->storageAnchorForNodeRelativePageIndex(relative);
    if (anchor) anchor->setNodeRelativePageIndex(relative);
    return anchor;
}

Ref<HXPageLocation> HXDocumentNavigator::currentPageLocation() {
    if (Ref<HXModelStorageAnchor> anchor = storageAnchorForCurrentPage()) return locationOfAnchor(anchor.get());
    // Only in paginated mode can the index be asked here: in flow it comes from this location.
    const uint64_t index = inFlow() ? OBNotFound : currentAbsolutePageIndex();
    return isNotFound(index) ? nullptr : HXPageLocation::makeWithAbsolutePageIndex(index);
}

Ref<HXPageLocation> HXDocumentNavigator::currentPageLocationForCenterOfVisibleRectInInteractiveCanvasController() {
    if (_interactiveCanvasController && sectionController()) {
        const GFRect visible = _interactiveCanvasController->visibleUnscaledRect();
        const GFRect band{{visible.origin.x, visible.origin.y + visible.size.height / 2 - kCenterBandHeight / 2},
                          {visible.size.width, kCenterBandHeight}};
        if (Ref<HXModelStorageAnchor> anchor = p_bodyStorageAnchorForFlowInRect(band)) return locationOfAnchor(anchor.get());
    }
    const uint64_t index = currentAbsolutePageIndex();
    return isNotFound(index) ? nullptr : HXPageLocation::makeWithAbsolutePageIndex(index);
}

Ref<HXPageLocation> HXDocumentNavigator::currentBookspotLocation() {
    Ref<HXModelStorageAnchor> anchor = storageAnchorForCurrentPage();
    if (!anchor) return HXPageLocation::makeWithAbsolutePageIndex(OBNotFound);
    Ref<HXPageLocation> location = locationOfAnchor(anchor.get());
    if (isNotFound(location->absolutePhysicalPageIndex()))
        location->setAbsolutePhysicalPageIndex(absolutePageIndexForStorageAnchor(_documentRoot.get(), anchor.get()));
    return location;
}

OBValue HXDocumentNavigator::readingProgress() {
    auto* pagination = _documentRoot ? dynamic_cast<HXReflowablePaginationController*>(_documentRoot->reflowablePaginationController().get())
                                     : nullptr;
    if (pagination && !pagination->paginationComplete()) return {};
    Ref<HXPageLocation> location = currentPageLocation();
    if (!location) return {};
    Ref<OBObject> description = _documentRoot->bookDescription();
    if (ask<bool>(description.get(), "isSample", false)) return {};
    HXDocumentNavigationModel* model = navigationModel();
    const uint64_t count = model ? model->pageCount() : 0;
    if (count == 0) return OBValue(1.0);
    return OBValue(float(location->absolutePhysicalPageIndex()) / float(count));
}

bool HXDocumentNavigator::isPageLocationValid(const HXPageLocation* location) {
    HXDocumentNavigationModel* model = navigationModel();
    return location && model && !isNotFound(location->absolutePhysicalPageIndex()) &&
           location->absolutePhysicalPageIndex() < model->pageCount();
}

// --- The flow anchor -------------------------------------------------------------------------------------------

void HXDocumentNavigator::clearFlowAnchorCache() {
    _cachedFlowAnchorForRect = nullptr;
    _rectForFlowAnchor = GFRectNull;
}

Ref<HXModelStorageAnchor> HXDocumentNavigator::p_bodyStorageAnchorForFlow() {
    return _interactiveCanvasController ? p_bodyStorageAnchorForFlowInRect(_interactiveCanvasController->visibleUnscaledRect()) : nullptr;
}

Ref<HXModelStorageAnchor> HXDocumentNavigator::p_bodyStorageAnchorForFlowInRect(GFRect rect) {
    if (_cachedFlowAnchorForRect && !_followingAnchor && sameRect(rect, _rectForFlowAnchor)) return _cachedFlowAnchorForRect;
    HXSectionController* section = sectionController();
    Ref<HXModelStorageAnchor> body = section ? section->bodyAnchorForCanvasRect(rect) : nullptr;
    Ref<HXModelContentNode> node = body ? body->contentNode() : nullptr;
    if (!node) return nullptr;
    const OBRange pivot = p_flowPivotRangeForBodyAnchor(body.get());
    if (isNotFound(pivot.location))
        RVU_ASSERT_FAILURE("-[HXDocumentNavigator p_bodyStorageAnchorForFlowInRect:]", "Failed to find a flow pivot range.");
    Ref<HXModelStorageAnchor> anchor = HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(node.get(), body->storageUID(), pivot);
    anchor->setNodeRelativePageIndex(node->relativePageIndexForBodyCharacterIndex(pivot.location));
    _cachedFlowAnchorForRect = anchor;
    _rectForFlowAnchor = rect;
    return anchor;
}

OBRange HXDocumentNavigator::p_flowPivotRangeForBodyAnchor(HXModelStorageAnchor* anchor) {
    if (!anchor) return OBInvalidRange;
    if (!inFlow()) {
        RVU_ASSERT_FAILURE("-[HXDocumentNavigator p_flowPivotRangeForBodyAnchor:]",
                           "Attempting to calculate flow pivot text for rotation when not in flow mode.");
        return anchor->range();
    }
    HXSectionController* section = sectionController();
    const GFRect visible = _interactiveCanvasController ? _interactiveCanvasController->visibleUnscaledRect() : GFRectZero;
    const OBRange line = section->firstLineInRect_forBodyAnchor(visible, anchor);
    if (isNotFound(line.location)) return anchor->range();
    if (line.length == 0) return {line.location, 0};
    return {line.location + line.length - 1, 1};  // the line's last character
}

// --- Sections --------------------------------------------------------------------------------------------------

HXModelContainerNode* HXDocumentNavigator::currentSection() {
    Ref<HXModelContentNode> node = currentContentNode();
    return node ? node->parent() : nullptr;
}

OBRange HXDocumentNavigator::sectionPageRange(HXModelContainerNode* container, HXPresentationType* type) {
    return container ? container->absolutePageRangeForPresentationType(type) : OBRange{OBNotFound, 0};
}

uint64_t HXDocumentNavigator::lastPageOf(OBRange range) {
    return isNotFound(range.location) || range.length == 0 ? OBNotFound : range.location + range.length - 1;
}

HXModelContainerNode* HXDocumentNavigator::siblingSection(bool next) {
    HXModelContainerNode* section = currentSection();
    Ref<HXModelNode> sibling = section ? (next ? section->nextSibling() : section->previousSibling()) : nullptr;
    return dynamic_cast<HXModelContainerNode*>(sibling.get());
}

uint64_t HXDocumentNavigator::absolutePageIndexForBeginningOfSection() {
    HXSectionController* controller = sectionController();
    HXModelContainerNode* section = currentSection();
    return section && controller ? sectionPageRange(section, controller->presentationType()).location : OBNotFound;
}

uint64_t HXDocumentNavigator::absolutePageIndexForEndOfSection() {
    HXSectionController* controller = sectionController();
    HXModelContainerNode* section = currentSection();
    return section && controller ? lastPageOf(sectionPageRange(section, controller->presentationType())) : OBNotFound;
}

uint64_t HXDocumentNavigator::absolutePageIndexForPreviousSection() {
    const uint64_t start = absolutePageIndexForBeginningOfSection();
    if (isNotFound(start)) return OBNotFound;
    // Inside a section the reader first goes back to its start.
    const uint64_t beginning = currentAbsolutePageIndexForBeginningOfVisibleCanvas();
    if (!isNotFound(beginning) && start < beginning) return start;
    HXModelContainerNode* previous = siblingSection(false);
    HXSectionController* controller = sectionController();
    return previous && controller ? sectionPageRange(previous, controller->presentationType()).location : OBNotFound;
}

uint64_t HXDocumentNavigator::absolutePageIndexForEndOfPreviousSection() {
    HXModelContainerNode* previous = siblingSection(false);
    HXSectionController* controller = sectionController();
    return previous && controller ? lastPageOf(sectionPageRange(previous, controller->presentationType())) : OBNotFound;
}

uint64_t HXDocumentNavigator::absolutePageIndexForNextSection() {
    HXModelContainerNode* next = siblingSection(true);
    HXSectionController* controller = sectionController();
    return next && controller ? sectionPageRange(next, controller->presentationType()).location : OBNotFound;
}

uint64_t HXDocumentNavigator::lastAbsolutePageIndex() {
    auto* root = _documentRoot ? dynamic_cast<HXModelContainerNode*>(_documentRoot->rootNode().get()) : nullptr;
    Ref<HXModelNode> last = root && root->count() ? root->nodeAtIndex(root->count() - 1) : nullptr;
    HXSectionController* controller = sectionController();
    if (!last) return OBNotFound;
    const OBRange range = last->absolutePageRangeForPresentationType(
        (controller ? Ref<HXPresentationType>(controller->presentationType()) : paginatedType()).get());
    if (isNotFound(range.location)) return OBNotFound;
    return range.location + range.length == 0 ? 0 : range.location + range.length - 1;
}

uint64_t HXDocumentNavigator::nextVisibleAbsolutePageNumber() {
    const uint64_t beginning = currentAbsolutePageIndexForBeginningOfVisibleCanvas();
    const uint64_t last = lastAbsolutePageIndex();
    if (isNotFound(beginning) || isNotFound(last)) return OBNotFound;
    const uint64_t next = beginning + visiblePageCount();
    return next > last ? OBNotFound : next;
}

uint64_t HXDocumentNavigator::previousVisibleAbsolutePageNumber() {
    const uint64_t start = absolutePageIndexForBeginningOfSection();
    const uint64_t beginning = currentAbsolutePageIndexForBeginningOfVisibleCanvas();
    const uint64_t count = visiblePageCount();
    if (isNotFound(start) || isNotFound(beginning)) return OBNotFound;
    // A screen that straddles the section's start stops at the start.
    if (start < beginning && beginning < start + count) return start;
    if (beginning == start) return absolutePageIndexForEndOfPreviousSection();
    if (beginning < count) return OBNotFound;
    return beginning - count;
}

// --- Moving ----------------------------------------------------------------------------------------------------

void HXDocumentNavigator::p_scrollToAbsolutePageIndex_animated(uint64_t index, bool animated) {
    Ref<OBObject> d = delegate();
    OBObject* self = this;
    HXDocumentNavigationModel* model = navigationModel();
    Ref<HXModelContentNode> node = model && !isNotFound(index) ? model->contentNodeForAbsolutePageIndex(index) : nullptr;
    ask<bool>(d.get(), "documentNavigator:willNavigateToAbsolutePageIndex:inContentNode:", false, self, index, node.get());
    static const char* scroll = "documentNavigator:scrollToAbsolutePageIndex:specificUnscaledCanvasRect:animated:willPulse:";
    if (!node) {
        tell(d.get(), scroll, self, index, GFRectNull, animated, false);
        return;
    }
    HXSectionController* section = sectionController();
    GFRect rect = GFRectZero;
    uint64_t shown = index;
    if (section && inPaginated()) {
        uint64_t relative = model->navigationUnitRelativePageIndexForAbsolutePageIndex_forPresentationType(index, paginatedType().get());
        // A spread begins on an even page: an odd one shows with the page before it.
        if (isInTwoPageMode() && !isNotFound(relative) && relative % 2 == 1) {
            --relative;
            --shown;
        }
        rect = section->canvasRectForRelativePageIndex(relative);
    } else if (section) {
        const uint64_t relative = node->relativePageIndexForAbsolutePageIndex_forPresentationType(index, paginatedType().get());
        if (Ref<HXModelStorageAnchor> anchor = node->storageAnchorForNodeRelativePageIndex(relative)) {
            anchor->setAbsolutePageIndex(index);
            rect = section->rectForBodyAnchor(anchor.get());
        }
    }
    tell(d.get(), scroll, self, shown, rect, animated, false);
}

void HXDocumentNavigator::setVisibleAbsolutePhysicalPageIndex_animated(uint64_t index, bool animated) {
    if (animated) return p_scrollToAbsolutePageIndex_animated(index, true);
    UXTransaction::begin();
    p_scrollToAbsolutePageIndex_animated(index, false);
    UXTransaction::commit();
}

void HXDocumentNavigator::setVisibleAbsolutePhysicalPageIndex(uint64_t index) {
    setVisibleAbsolutePhysicalPageIndex_animated(index, false);
    _visitedPagesAfterOpening = true;
}

void HXDocumentNavigator::p_scrollAcrossSections(const char* willScroll, uint64_t target) {
    Ref<OBObject> d = delegate();
    const OBSel sel = obSel(willScroll);
    if (!d || !obRespondsToSelector(d.get(), sel)) return setVisibleAbsolutePhysicalPageIndex(target);
    _isScrollingAcrossSections = true;
    Weak<HXDocumentNavigator> weak(this);
    std::function<void()> completion = [weak, target] {
        Ref<HXDocumentNavigator> navigator = weak.lock();
        if (!navigator) return;
        navigator->_isScrollingAcrossSections = false;
        navigator->setVisibleAbsolutePhysicalPageIndex_animated(target, false);
    };
    obSend<void>(d.get(), sel, static_cast<OBObject*>(this), completion);
}

void HXDocumentNavigator::scrollToNextSection() {
    p_scrollAcrossSections("documentNavigatorWillScrollToNextSection:completionBlock:", absolutePageIndexForNextSection());
}

// The previous section's last screenful, not its first page.
void HXDocumentNavigator::scrollToPreviousSection() {
    p_scrollAcrossSections("documentNavigatorWillScrollToPreviousSection:completionBlock:", previousVisibleAbsolutePageNumber());
}

void HXDocumentNavigator::navigateByBookDirection_bookGranularity(int64_t direction, int64_t granularity) {
    if (isNotFound(currentAbsolutePageIndex())) return;
    const bool forward = direction == HXBookDirectionForward;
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
            if (!isNotFound(end) && next > end) return scrollToNextSection();
            return moveTo(next);
        } else {
            const uint64_t previous = previousVisibleAbsolutePageNumber();
            if (isNotFound(previous)) return;
            const uint64_t start = absolutePageIndexForBeginningOfSection();
            if (!isNotFound(start) && previous < start) return scrollToPreviousSection();
            return moveTo(previous);
        }
    case HXBookGranularitySectionEdge:
        return moveTo(forward ? absolutePageIndexForEndOfSection() : absolutePageIndexForBeginningOfSection());
    case HXBookGranularitySection:
        return moveTo(forward ? absolutePageIndexForNextSection() : absolutePageIndexForPreviousSection());
    case HXBookGranularityBook:
        return moveTo(forward ? lastAbsolutePageIndex() : 0);
    default:
        return;
    }
}

bool HXDocumentNavigator::canNavigateByBookDirection_bookGranularity(int64_t direction, int64_t granularity) {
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
        return !isNotFound(next) && !isNotFound(last) && next <= last;
    }
    case HXBookGranularitySectionEdge:
        return !isNotFound(forward ? absolutePageIndexForEndOfSection() : absolutePageIndexForBeginningOfSection());
    case HXBookGranularitySection:
        return !isNotFound(forward ? absolutePageIndexForNextSection() : absolutePageIndexForPreviousSection());
    case HXBookGranularityBook:
        return true;
    default:
        return false;
    }
}

bool HXDocumentNavigator::canNavigateByHistoryDirection(int64_t direction) {
    HXPageSpotHistory* history = this->history();
    if (!history || isNotFound(currentAbsolutePageIndex())) return false;
    if (direction == HXBookDirectionBackward) return history->hasPrevBookspot();
    if (direction == HXBookDirectionForward) return history->hasNextBookspot();
    return false;
}

void HXDocumentNavigator::navigateByHistoryDirection(int64_t direction) {
    Ref<HXPageSpotHistory> history(this->history());
    if (!history || isNotFound(currentAbsolutePageIndex())) return;
    if (direction == HXBookDirectionBackward) history->gotoPrevBookspot();
    else if (direction == HXBookDirectionForward) history->gotoNextBookspot();
}

// --- Jumps -----------------------------------------------------------------------------------------------------

bool HXDocumentNavigator::jumpToPageLocation_touchHistory_minor(HXPageLocation* location, bool touchHistory, bool minor) {
    Ref<HXPageSpotHistory> history(this->history());
    if (touchHistory && history) history->recordCurrentLocationInHistory();
    HXDocumentNavigationModel* model = navigationModel();
    Ref<HXModelContentNode> node = model && location ? model->contentNodeForPageLocation(location) : nullptr;
    if (!node) return false;
    Ref<OBObject> d = delegate();
    OBObject* self = this;
    tell(d.get(), "documentNavigator:willJumpToPageLocation:", self, static_cast<OBObject*>(location));
    // The location's page; a stored text position whose page has moved (a re-paginated book) is found again.
    uint64_t page = location->absolutePhysicalPageIndex();
    if (!location->storageUID().empty()) {
        Ref<HXModelStorageAnchor> anchor = HXModelStorageAnchor::storageAnchorWithContentNode_pageLocation(node.get(), location);
        const uint64_t found = anchor ? absolutePageIndexForStorageAnchor(_documentRoot.get(), anchor.get()) : OBNotFound;
        if (!isNotFound(found)) page = found;
    }
    if (!isNotFound(page)) {
        setVisibleAbsolutePhysicalPageIndex_animated(page, true);
        _visitedPagesAfterOpening = true;
    }
    tell(d.get(), "documentNavigator:didJumpToPageLocation:", self, static_cast<OBObject*>(location));
    Ref<HXPageLocation> copy = location->copy();
    if (touchHistory && history) history->gotoBookspot_minor(copy.get(), minor);
    OBDictionary info;
    info.set("pageLocation", OBValue(Ref<OBObject>(copy)));
    info.set("minor", OBValue(minor));
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(HXNavigationHistoryDidChangeNotification, this,
                                                                                std::move(info));
    return true;
}

// Link and anchor following are not built here: the delegate hears that nothing was followed, as it would of a
// link or anchor that leads nowhere, and may follow it another way.
bool HXDocumentNavigator::followAnchor_pulse(OBObject* anchor, bool pulse) {
    Ref<OBObject> d = delegate();
    tell(d.get(), "documentNavigator:failedToFollowAnchor:pulse:", static_cast<OBObject*>(this), anchor, pulse);
    return false;
}

bool HXDocumentNavigator::followLink_animated(OBObject* link, bool) {
    Ref<OBObject> d = delegate();
    tell(d.get(), "documentNavigator:failedToFollowLink:", static_cast<OBObject*>(this), link);
    return false;
}

void HXDocumentNavigator::obRegister(OBRegistry& r) {
    using C = HXDocumentNavigator;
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
        .optional<bool(OBObject*)>("documentNavigatorIsInTwoPageMode:");
    r.protocol("HXLinkTraversalDelegate");
    r.def<C, OBObject>("HXDocumentNavigator")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("HXLinkTraversalDelegate")
        .adopts("HXPageSpotHistoryDelegate")
        .adopts(HXVantageChangeInitiatorProtocol)
        .function("initWithDocumentRoot:interactiveCanvasController:", +[](OBObject* self, OBSel, OBObject* root, OBObject* icc) {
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
        .exposed("followLink:", &C::followLink)
        .exposed("followLink:animated:", &C::followLink_animated);
}
