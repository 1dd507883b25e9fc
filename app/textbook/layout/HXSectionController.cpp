/*
 * Places the content nodes of one navigation unit as consecutive sections on a canvas and
 * translates between canvas points, page indexes, text anchors and search targets. Setting the
 * unit builds an ordered list of entries that tie a node to its page controller and section info,
 * and most queries walk that list while adding up section sizes or page counts. Many of them load
 * a node and wait when its page count is unknown, so they can block. Display requests fill the
 * section infos from load callbacks, and page controllers call back into this object for counts,
 * storages and pages.
 */
#include "HXSectionController.h"

#include "app/textbook/layout/HXPageHintController.h"
#include "app/textbook/layout/HXPageLayout.h"
#include "app/textbook/layout/HXPagePositionController.h"
#include "app/textbook/layout/HXPaginatedPageController.h"
#include "app/textbook/layout/HXSectionInfo.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/styles/RVWPColumnStyle.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>
#include <memory>

OB_REGISTERS(HXSectionController);

// Reports a failure under the selector-style name of the method. Callers still return a fallback
// value afterwards, so they do not depend on the report to stop the program.
#define HX_ASSERT(selector, ...) RVU_ASSERT_FAILURE("-[HXSectionController " selector "]", __VA_ARGS__)

namespace {

// Spots of the visible rect that can be asked for their page. relativeIndexForProbe() turns them
// into canvas points; kCenter is handled by its default case.
enum Probe { kBeginning, kFirstQuadrant, kSecondQuadrant, kCenter };

// Page sums stop at the not-found index rather than wrap.
uint64_t saturatingAdd(uint64_t a, uint64_t b) { return b >= OBNotFound - std::min(a, OBNotFound) ? OBNotFound : a + b; }

// A page controller of another kind (a flow one) answers a character's lookups by name.
template <class R>
R askForCharIndex(OBObject* controller, const char* selector, uint64_t index, R none) {
    // The trailing true fills the forceLayout part of the selectors passed in. A null controller,
    // or one without the method, yields the caller's own "none" value.
    const OBSel sel = obSel(selector);
    return controller && obRespondsToSelector(controller, sel) ? obSend<R>(controller, sel, index, true) : none;
}

}  // namespace

Ref<HXSectionController> HXSectionController::makeWithDelegate_pagePositionController_presentationType(
    HXSectionControllerDelegate* delegate, HXPagePositionController* positioner, HXPresentationType* type) {
    return adopt(new HXSectionController(delegate, positioner, type));
}

// The type is copied, so later changes to the caller's object do not alter the geometry used here.
// A null type stays null, and pageSize() then answers an empty size.
HXSectionController::HXSectionController(HXSectionControllerDelegate* delegate, HXPagePositionController* positioner,
                                         HXPresentationType* type)
    : _presentationType(type ? type->copy() : nullptr), _delegate(delegate), _positioner(positioner) {}

// teardown() may already have been called by the owner. A second run finds no unit, empty lists
// and null members, so it changes nothing, and the checks then report by name a member that is
// still set.
HXSectionController::~HXSectionController() {
    teardown();
    const auto expectNil = [](bool gone, const char* name) {
        if (!gone) HX_ASSERT("dealloc", "expected nil value for '%s'", name);
    };
    expectNil(_entries.empty(), "pageControllers");
    expectNil(!_positioner, "pagePositionController");
    expectNil(!_presentationType, "presentationType");
    expectNil(!_delegate, "delegate");
    expectNil(_searchTargets.empty(), "searchTargetProvider");
}

// The order matters. The section infos let go of their controllers first; clearing the unit then
// releases the node bodies and tears down the page controllers while the delegate and the
// positioner are still set, in case a controller calls back. The members are dropped last.
void HXSectionController::teardown() {
    for (const Entry& e : _entries) e.sectionInfo->setPageController(nullptr);
    setCurrentNavigationUnit(nullptr);
    _entries.clear();
    _presentationType = nullptr;
    _delegate = nullptr;
    _positioner = nullptr;
    _searchTargets.clear();
    _searchTargetsMade = false;
}

// Nodes and their controllers.

std::vector<Ref<HXModelContentNode>> HXSectionController::currentContentNodes() const {
    // Without a unit the list is empty, so loops over the current nodes need no check of their
    // own.
    return _unit ? _unit->contentNodes() : std::vector<Ref<HXModelContentNode>>{};
}

// Compares nodes by identity. The result points into _entries, so it must not be kept across a
// change of unit, which rebuilds that vector.
const HXSectionController::Entry* HXSectionController::entryFor(const HXModelContentNode* node) const {
    for (const Entry& e : _entries)
        if (e.node.get() == node) return &e;
    return nullptr;
}

// Maps the sender of a delegate call back to its node. It compares the general controller field,
// so controllers that are not paginated ones are found too. A controller that calls back while it
// is being made gets null, because its entry is added afterwards.
HXModelContentNode* HXSectionController::nodeOf(OBObject* pageController) const {
    for (const Entry& e : _entries)
        if (e.controller.get() == pageController) return e.node.get();
    return nullptr;
}

// Null has two meanings here: the node is not in the unit, or its controller is of another kind.
// pageControllerObjectForContentNode() still finds the controller in the second case.
HXPaginatedPageController* HXSectionController::pageControllerForContentNode(HXModelContentNode* node) const {
    if (!node) {
        HX_ASSERT("pageControllerForContentNode:", "invalid nil value for '%s'", "contentNode");
        return nullptr;
    }
    const Entry* e = entryFor(node);
    return e ? e->pageController.get() : nullptr;
}

OBObject* HXSectionController::pageControllerObjectForContentNode(HXModelContentNode* node) const {
    const Entry* e = entryFor(node);
    return e ? e->controller.get() : nullptr;
}

// A paginated controller is called directly. Another kind is asked by name and left alone if it
// has no such method.
void HXSectionController::tearDownController(const Entry& entry) {
    static const OBSel teardown = obSel("teardown");
    if (entry.pageController)
        entry.pageController->teardown();
    else if (entry.controller && obRespondsToSelector(entry.controller.get(), teardown))
        obSend<void>(entry.controller.get(), teardown);
}

HXSectionInfo* HXSectionController::sectionInfoForContentNode(HXModelContentNode* node) const {
    const Entry* e = entryFor(node);
    return e ? e->sectionInfo.get() : nullptr;
}

// Rebuilds the entries in the order of the new unit and carries over those of nodes that are in
// both, so these keep their page controller and section info. Going from nodes A, B to B, C tears
// down A's controller, moves B's entry and makes a new one for C.
void HXSectionController::setCurrentNavigationUnit(HXNavigationUnit* unit) {
    if (unit == _unit.get()) return;
    // The new unit's bodies are held before the old one's go, so nodes in both keep theirs.
    if (unit)
        for (const Ref<HXModelContentNode>& n : unit->nodes()) n->retainBodies();
    if (_unit)
        for (const Ref<HXModelContentNode>& n : _unit->nodes()) n->releaseBodies();
    // Has to be set before the last loop, since currentContentNodes() reads the nodes from it.
    _unit = Ref<HXNavigationUnit>(unit);

    std::vector<Entry> kept;
    for (Entry& e : _entries) {
        if (unit && unit->containsContentNode(e.node.get())) {
            kept.push_back(std::move(e));
            continue;
        }
        // Infos handed out earlier can outlive this entry, so their link to the controller is cut
        // before the controller is torn down.
        e.sectionInfo->setPageController(nullptr);
        tearDownController(e);
        // The cached list may hold the controller that was just torn down; clearing the flag makes
        // searchTargetProvider() build it again.
        _searchTargets.clear();
        _searchTargetsMade = false;
    }
    _entries.clear();
    for (const Ref<HXModelContentNode>& n : currentContentNodes()) {
        auto old = std::find_if(kept.begin(), kept.end(), [&](const Entry& e) { return e.node == n; });
        if (old != kept.end()) {
            _entries.push_back(std::move(*old));
            continue;
        }
        Ref<OBObject> made = newPageControllerForContentNode(n.get());
        // A failed cast leaves pageController null, and that is how later code recognizes a
        // controller of another kind. The controller field holds whatever was made.
        Ref<HXPaginatedPageController> paginated(dynamic_cast<HXPaginatedPageController*>(made.get()));
        Entry e{n, paginated, newSectionInfoForContentNode(n.get()), made};
        e.sectionInfo->setPageController(made.get());
        _entries.push_back(std::move(e));
    }
}

namespace {

// A page like the given one for the text that runs past it: its size and its body boxes, nothing else of it.
Ref<HXModelPageInfo> pageContinuing(const HXModelPageInfo& last, HXWPStorage* storage) {
    RVPObjectContext* context = last.context();
    Ref<HXModelPageInfo> page = HXModelPageInfo::makeWithContext(context);
    const GFSize size = last.geometry() ? last.geometry()->size() : GFSize{};
    page->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({}, size));
    if (storage) page->drawablesZOrder()->addDrawable(Ref<HXWPStorage>(storage));
    for (const Ref<HXModelBodyTextInfo>& box : last.modelBodyInfos()) {
        // A box without geometry is copied with zero position, size and angle instead of being
        // skipped, so the new page has as many boxes as the last one.
        RVDInfoGeometry* g = box->geometry();
        Ref<HXModelBodyTextInfo> copy = HXModelBodyTextInfo::makeWithContext_geometry(
            context, RVDInfoGeometry::makeWithPosition_size_angle(g ? g->position() : GFPoint{}, g ? g->size() : GFSize{}, g ? g->angle() : 0));
        copy->setColumnStyle(Ref<RVWPColumnStyle>(box->columnStyle()));
        copy->setExteriorTextWrap(Ref<RVDExteriorTextWrap>(box->exteriorTextWrap()));
        page->addBodyBoxInfo_insertContext(copy);
        page->drawablesZOrder()->addDrawable(copy);
    }
    return page;
}

}  // namespace

// Returns the count unchanged or, after adding one page, the node's new count. Take a node of 4
// pages: while firstPageIndexNeedingLayout() is below 4 nothing happens. Once it is 4 and the body
// range of page 3 ends at character 900 of 1200, a page is added and the answer is 5. As 4 is then
// no longer equal to the count, the new page has to be laid out before another can follow.
uint64_t HXSectionController::pageCountContinuingText(HXModelContentNode* node, HXPresentationType* type, uint64_t count) {
    // The book's pages may hold less than its text: once every page is laid out and text is left, a page like
    // the last one takes it on, as the page controller asks again, so none of the text is lost. A page added
    // must take text, and a node's page limit bounds them.
    const Entry* entry = entryFor(node);
    HXPaginatedPageController* pages = entry ? entry->pageController.get() : nullptr;
    // _continuingText keeps this method from entering itself, should one of the calls below lead a
    // page controller to ask for its count again. A count of 0 or OBNotFound has no last page to
    // copy.
    if (_continuingText || !pages || !type || !type->isPaginated() || count == 0 || count == OBNotFound ||
        count >= HXPageHintController::kMaxPageCount || pages->firstPageIndexNeedingLayout() != count)
        return count;
    _continuingText = true;
    Ref<HXWPStorage> storage(bodyStorageForPageController_presentationType(pages, type));
    // With both flags false the range describes what has been laid out so far, and asking for it
    // does not start more layout.
    const OBRange last = pages->bodyRangeForRelativePageIndex_forceLayout_allowAfterLayoutPoint(count - 1, false, false);
    Ref<HXModelPageInfo> lastPage = node->pageInfoAtRelativeIndex(count - 1, type);
    // An empty range means that the last page took no text. A page with the same boxes might take
    // none either, and pages would be added without getting through the text.
    if (storage && !last.isNotFound() && last.length > 0 && last.end() < storage->length() && lastPage &&
        !lastPage->modelBodyInfos().empty()) {
        node->addPageInfo_insertContext_forPresentationType(pageContinuing(*lastPage, storage.get()), nullptr, type);
        // The count is read back from the node instead of being raised by one, so the answer
        // agrees with what the node stored. Passing false keeps this from waiting for a load.
        count = nodePageCount(node, false);
    }
    _continuingText = false;
    return count;
}

// Passes this object as the delegate, so the new controller gets its page counts, body storage and
// page infos from the delegate methods further down.
Ref<OBObject> HXSectionController::newPageControllerForContentNode(HXModelContentNode* node) {
    return HXPaginatedPageController::makeWithDelegate_contentNode_paginationController_presentationType(
        this, node, _paginationController, _presentationType.get());
}

Ref<HXSectionInfo> HXSectionController::newSectionInfoForContentNode(HXModelContentNode*) { return HXSectionInfo::make(); }

// Null clears the type here and in the page controllers and loads nothing. A type equal to the
// current one, size included, returns early, which spares the reload at the end.
void HXSectionController::setPresentationType(HXPresentationType* type) {
    if (!type) {
        _presentationType = nullptr;
        for (const Entry& e : _entries)
            if (e.pageController) e.pageController->setPresentationType(nullptr);
        return;
    }
    if (_presentationType && type->isEqualIncludingSize(_presentationType.get())) return;
    // Only a change between paginated types (a new page size) is followed here.
    if (!type->isPaginated() || (_presentationType && !_presentationType->isPaginated())) return;
    // Stored before the page controllers hear of the change, because delegate methods they may
    // call in response read _presentationType.
    _presentationType = type->copyFixingSize();
    for (const Entry& e : _entries)
        if (e.pageController) e.pageController->setPresentationType(type);
    // Nodes are taken one at a time and awaited, so pagination has ended for the unit when this
    // returns, and the call can block for as long as that takes.
    for (const Ref<HXModelContentNode>& n : currentContentNodes()) {
        n->startLoading();
        n->waitUntilFinishedLoadingAndPaginating();
    }
}

// The delegate's method takes a non-const controller, hence the cast. After teardown() there is no
// delegate and the answer is null, so callers have to check it.
HXDocumentRoot* HXSectionController::documentRoot() const {
    return _delegate ? _delegate->documentRootForSectionController(const_cast<HXSectionController*>(this)) : nullptr;
}

// Geometry.

uint64_t HXSectionController::nodePageCount(HXModelContentNode* node, bool wait) {
    // OBNotFound means that the count is not known yet. Without wait, or after a failed load, it
    // is reported as 0, so callers cannot tell an unpaginated node from one without pages.
    uint64_t count = node->pageCountForPresentationType(_presentationType.get());
    if (count == OBNotFound && wait) {
        // No lock of ours, the node's or a page controller's is held here; a failed load ends the wait.
        node->startLoading();
        node->waitUntilFinishedLoadingAndPaginating();
        count = node->pageCountForPresentationType(_presentationType.get());
    }
    return count == OBNotFound ? 0 : count;
}

// With wait set, nodes without a count are loaded one after another. Without it they add 0, so the
// sum can be lower than the final page count.
uint64_t HXSectionController::unitPageCount(bool wait) {
    uint64_t sum = 0;
    for (const Entry& e : _entries) sum = saturatingAdd(sum, nodePageCount(e.node.get(), wait));
    return sum;
}

uint64_t HXSectionController::pageCount() { return unitPageCount(true); }

GFSize HXSectionController::pageSize() { return _presentationType ? _presentationType->pageSize() : GFSize{}; }

bool HXSectionController::shouldEnablePaging() const { return _positioner && _positioner->shouldEnablePaging(); }

// A unit of a single page that is shown separately in two-up mode gets twice the width: a canvas
// 400 wide becomes 800. The test uses the page total of the unit, so a one-page node beside other
// nodes with pages keeps its normal width.
GFSize HXSectionController::sectionSize(HXModelContentNode* node, bool wait) {
    if (!_positioner) return {};
    GFSize size = _positioner->canvasSizeForPageCount(nodePageCount(node, wait));
    if (_delegate && _delegate->displaySinglePageChapterSeparately(this) && _delegate->isTwoUpForSectionController(this) &&
        unitPageCount(wait) == 1)
        size.width *= 2;
    return size;
}

GFSize HXSectionController::sectionSizeForContentNode(HXModelContentNode* node) { return sectionSize(node, true); }

// Collects the sizes of the sections ahead of the node and lets the positioner place the next one.
// A node outside the unit does not end the loop, so it gets the place after the last section.
GFPoint HXSectionController::sectionOrigin(HXModelContentNode* node, bool wait) {
    if (!_positioner) return {};
    std::vector<GFSize> sizes;
    for (const Entry& e : _entries) {
        if (e.node.get() == node) break;
        sizes.push_back(sectionSize(e.node.get(), wait));
    }
    return _positioner->sectionOriginWithPrecedingSectionSizes(sizes);
}

GFPoint HXSectionController::sectionOriginForContentNode(HXModelContentNode* node) { return sectionOrigin(node, true); }

// The total depends on the page counts of the whole unit, so this waits for nodes that do not have
// one yet.
GFSize HXSectionController::preferredCanvasSize() {
    if (!_positioner) return {};
    std::vector<GFSize> sizes;
    for (const Entry& e : _entries) sizes.push_back(sectionSize(e.node.get(), true));
    return _positioner->sequentialSizeFromPageSizes(sizes);
}

// Adds two offsets: the section's place on the canvas and the page's place in its section. The
// unit-relative index is first split into a node and an index within it; with nodes of 3 and 4
// pages, index 5 is page 2 of the second node.
GFPoint HXSectionController::pageOriginForRelativePageIndex(uint64_t index) {
    if (!_unit || !_positioner) return {};
    Ref<HXModelContentNode> node = _unit->contentNodeForRelativePageIndex_forPresentationType(index, _presentationType.get());
    HXPaginatedPageController* pc = node ? pageControllerForContentNode(node.get()) : nullptr;
    if (!pc) return {};
    const uint64_t nodeRelative = _unit->nodeRelativePageIndexInContentNode_forNavigationUnitRelativePageIndex_presentationType(
        node.get(), index, _presentationType.get());
    const GFPoint section = sectionOrigin(node.get(), true);
    const GFPoint page = _positioner->pageOriginForRelativePageIndex(nodeRelative);
    GFPoint origin{section.x + page.x, section.y + page.y};
    // Same condition as in sectionSize(), which doubled the width there. With a section 800 wide
    // and a page 400 wide, the page moves right by (800 - 400) / 2 = 200 and sits in the middle.
    // The two conditions have to change together.
    if (_delegate && _delegate->displaySinglePageChapterSeparately(this) && _delegate->isTwoUpForSectionController(this) &&
        unitPageCount(true) == 1)
        origin.x += (sectionSize(node.get(), true).width - pc->desiredPageSizeForRelativePageIndex(nodeRelative).width) / 2;
    return origin;
}

// Runs the calculation under the document's read access when there is a root, and directly
// otherwise. An index without a node or paginated controller leaves the rect at zero. The block
// captures local variables by reference, so performRead has to finish it before returning.
GFRect HXSectionController::canvasRectForRelativePageIndex(uint64_t index) {
    GFRect rect{};
    const auto compute = [&] {
        if (!_unit) return;
        Ref<HXModelContentNode> node =
            _unit->contentNodeForRelativePageIndex_forPresentationType(index, _presentationType.get());
        HXPaginatedPageController* pc = node ? pageControllerForContentNode(node.get()) : nullptr;
        if (!pc) return;
        const uint64_t nodeRelative =
            _unit->nodeRelativePageIndexInContentNode_forNavigationUnitRelativePageIndex_presentationType(
                node.get(), index, _presentationType.get());
        rect = {pageOriginForRelativePageIndex(index), pc->desiredPageSizeForRelativePageIndex(nodeRelative)};
    };
    if (HXDocumentRoot* root = documentRoot())
        root->accessController()->performRead(compute);
    else
        compute();
    return rect;
}

// Shifts the canvas rect back by the section's origin: a page at x 1200 in a section that starts
// at x 800 ends up at x 400. If no node has the index, the rect is returned without a shift.
GFRect HXSectionController::sectionRelativeCanvasRectForRelativePageIndex(uint64_t index) {
    GFRect rect = canvasRectForRelativePageIndex(index);
    Ref<HXModelContentNode> node =
        _unit ? _unit->contentNodeForRelativePageIndex_forPresentationType(index, _presentationType.get()) : nullptr;
    if (!node) return rect;
    const GFPoint section = sectionOrigin(node.get(), true);
    return GFRectOffset(rect, -section.x, -section.y);
}

// Adds up the page counts ahead of the node. A node that is not in the unit gets the full sum,
// which is one past the last page index and not OBNotFound.
uint64_t HXSectionController::relativePageIndexForContentNode(HXModelContentNode* node) {
    uint64_t before = 0;
    for (const Entry& e : _entries) {
        if (e.node.get() == node) return before;
        before = saturatingAdd(before, nodePageCount(e.node.get(), true));
    }
    return before;
}

// Only the position comes from the layout's frame; the size is that of a page. A null frame also
// drops the section's origin, so the rect then starts at the canvas origin.
GFRect HXSectionController::rectForContentNode_layout(HXModelContentNode* node, OBObject* layout) {
    GFPoint origin = sectionOrigin(node, true);
    auto* l = dynamic_cast<RVDLayout*>(layout);
    const GFRect frame = l && l->geometry() ? l->geometry()->frame() : GFRect{};
    if (GFRectIsNull(frame))
        origin = {};
    else
        origin = {origin.x + frame.origin.x, origin.y + frame.origin.y};
    return {origin, _positioner ? _positioner->pageSize() : GFSize{}};
}

// Ranges and infos.

void HXSectionController::enumerateRelativePageRange(
    OBRange range, const std::function<void(HXModelContentNode* node, OBRange part)>& block) {
    // Splits a unit-relative range into node-relative parts. With nodes of 3 and 5 pages, a range
    // at 2 with length 4 gives {2, 1} for the first node and {0, 3} for the second. Nodes that lie
    // before the range are still passed to the block, with location OBNotFound and length 0, and
    // callers have to skip them.
    uint64_t location = range.location, length = range.length;
    for (const Ref<HXModelContentNode>& node : currentContentNodes()) {
        const uint64_t count = nodePageCount(node.get(), true);
        uint64_t taken = 0;
        if (location < count) {
            const uint64_t end = std::min(saturatingAdd(location, length), count);
            taken = end - location;
            block(node.get(), {location, taken});
        } else {
            block(node.get(), {OBNotFound, 0});
        }
        // Ends the walk once the rest of the range is used up. An empty range therefore stops
        // after the first node.
        if (taken >= length) return;
        length -= taken;
        // After the range has begun, it goes on at page 0 of the next node. Before that, the
        // location drops by the pages just passed: 5 becomes 2 behind a node of 3 pages.
        location = location < count ? 0 : location - count;
    }
}

// Finds the section under the point first and then the page inside it. A point that lies in no
// section gives the last page of the unit, or 0 if the unit has no pages, so with entries and a
// positioner present the caller gets an index and not OBNotFound.
uint64_t HXSectionController::p_relativeSheetIndexFromCanvasPoint(GFPoint point) {
    if (_entries.empty() || !_positioner) {
        HX_ASSERT("p_relativeSheetIndexFromCanvasPoint:", "Asking for page of canvas point, but there aren't any content nodes");
        return OBNotFound;
    }
    const GFSize page = _positioner->pageSize();
    const bool horizontal = _positioner->pageHorizontally();
    const auto clamp = [](double v) { return v > 0 ? v : 0; };  // a NaN counts as 0 too
    // Just the coordinate along the paging direction counts. The other one is set to the middle of
    // a page, so a point beside the pages still hits a section.
    const GFPoint probe = horizontal ? GFPoint{clamp(point.x), page.height / 2} : GFPoint{page.width / 2, clamp(point.y)};
    std::vector<GFSize> passed;
    uint64_t total = 0;
    for (const Entry& e : _entries) {
        const uint64_t count = nodePageCount(e.node.get(), true);
        const GFSize size = sectionSize(e.node.get(), true);
        // passed holds the sizes of the sections already ruled out, which saves the walk from the
        // start that sectionOrigin() would make for each entry.
        const GFPoint origin = _positioner->sectionOriginWithPrecedingSectionSizes(passed);
        if (count && GFRectContainsPoint({origin, size}, probe)) {
            // The positioner's index is capped at the section's last page, because a section can
            // be wider than its pages: a single page in a doubled section stays page 0 even if the
            // right half would count as page 1.
            const uint64_t inside = _positioner->relativePageIndexFromCanvasPoint({probe.x - origin.x, probe.y - origin.y});
            return total + std::min(inside, count - 1);
        }
        passed.push_back(size);
        total = saturatingAdd(total, count);
    }
    if (nodePageCount(_entries.back().node.get(), true) == 0) HX_ASSERT("p_relativeSheetIndexFromCanvasPoint:", "Content node with no pages");
    return total ? total - 1 : 0;
}

// A delegate that lacks the method or answers 0 counts as showing one page, so padding extends a
// range by at least one.
uint64_t HXSectionController::pagesDisplayed() {
    const uint64_t shown = _delegate && _delegate->respondsToNumberOfPagesDisplayed()
                               ? _delegate->sectionControllerNumberOfPagesDisplayed(this)
                               : 0;
    return shown ? shown : 1;
}

// Covers the pages from the one under the rect's origin to the one under its far corner. When
// paging is off, either pad flag first grows the rect by a page height above and below. After
// that, the backward and forward flags extend the range on their own side by the number of pages
// displayed.
OBRange HXSectionController::relativePageRangeForCanvasRect_pad(GFRect rect, uint32_t options) {
    if (_entries.empty() || !_positioner) return {0, 0};
    const uint32_t pad = options & (kPadBackward | kPadForward);
    if (pad && !_positioner->shouldEnablePaging()) {
        const double grow = _positioner->pageSize().height;
        const double top = rect.origin.y - grow;
        rect.size.height += 2 * grow;
        // Cuts off what would lie above the canvas and keeps the bottom edge. With y 50 and a page
        // height of 100, top is -50: the height has grown by 200, loses 50 again, and y becomes 0.
        if (top < 0) {
            rect.size.height = std::max(0.0, rect.size.height + top);
            rect.origin.y = 0;
        } else {
            rect.origin.y = top;
        }
    }
    const uint64_t count = unitPageCount(true);
    if (count == 0) return {0, 0};
    uint64_t first = p_relativeSheetIndexFromCanvasPoint(rect.origin);
    // The corner is moved in by 0.01, so a rect that ends exactly on a page border does not take
    // in the next page. For an empty rect the corner can fall before the origin, which is why last
    // is raised to first below.
    uint64_t last = p_relativeSheetIndexFromCanvasPoint({GFRectGetMaxX(rect) - 0.01, GFRectGetMaxY(rect) - 0.01});
    last = std::min(std::max(last, first), count - 1);
    first = std::min(first, last);
    OBRange range{first, last - first + 1};
    if (options & kPadBackward) range = HXRangeExtendBackward(range, pagesDisplayed());
    if (options & kPadForward) range = HXRangeExtendForward(range, pagesDisplayed(), count);
    return range;
}

// Adds the part's pages to the node's section info in a callback, which can come during this call
// or after it. With forceLoad the load is awaited first. A node outside the unit is ignored.
void HXSectionController::addPagesOfPart(HXModelContentNode* node, OBRange part, bool forceLoad) {
    const Entry* entry = entryFor(node);
    if (!entry) return;
    node->startLoading();
    if (forceLoad) node->waitUntilFinishedLoadingAndPaginating();
    // Tells the two cases apart. While it is false the callback runs inside this call, and the
    // caller gets the filled infos as a return value; once it is true the delegate has to be told
    // of the change. It is shared because the callback can outlive this frame.
    auto returned = std::make_shared<bool>(false);
    // The callbacks hold the controller weakly, so a pending load does not keep it alive. Node,
    // info and type are held strongly, since the unit or the type may have changed by the time the
    // load ends.
    Weak<HXSectionController> weakSelf(this);
    Ref<HXSectionInfo> info = entry->sectionInfo;  // the info as it was when the request was made
    Ref<HXModelContentNode> held(node);
    Ref<HXPresentationType> type = _presentationType;
    node->performWhenFinishedLoading_onError(
        [weakSelf, info, held, type, part, returned] {
            Ref<HXSectionController> self = weakSelf.lock();
            // After teardown() the delegate is null, and a load that ends late leaves the info as
            // it is.
            if (!self || !self->_delegate) return;
            self->_delegate->sectionController_didLoadContentNode_presentationType(self.get(), held.get(), type.get());
            // New pages are appended to those already there, because one display request can call
            // this several times for a node: for the range and for additional single pages.
            std::vector<Ref<HXModelPageInfo>> pages = info->pages();
            for (uint64_t i = part.location; i < part.end(); ++i)
                if (Ref<HXModelPageInfo> page = obCast<HXModelPageInfo>(held->pageAtRelativeIndex_forPresentationType(i, type.get())))
                    pages.push_back(page);
            info->setPages(std::move(pages));
            if (*returned && self->_delegate) self->_delegate->sectionControllerInfosDidChange(self.get());
        },
        [weakSelf, info] {
            // The info is emptied even if the controller is gone by now. The alert needs the
            // controller and its delegate.
            info->setPages({});
            Ref<HXSectionController> self = weakSelf.lock();
            if (self && self->_delegate) self->_delegate->showCorruptDocumentAlertForSectionController(self.get());
        });
    *returned = true;
}

// Empties the infos and has addPagesOfPart() fill them for the range and for the extra pages named
// by the delegate. The result has one info per entry in unit order; infos of nodes that are still
// loading get their pages later, followed by a call to the delegate.
std::vector<Ref<HXSectionInfo>> HXSectionController::infosToDisplayForRelativePageRange_forceLoad(OBRange range,
                                                                                                 bool forceLoad) {
    // Without paging, the pages ahead of the range are included as well: location 4 with length 2
    // becomes location 0 with length 6.
    if (!shouldEnablePaging()) range = {0, range.end()};
    for (const Entry& e : _entries) e.sectionInfo->setPages({});
    const auto add = [&](HXModelContentNode* node, OBRange part) {
        if (part.location != OBNotFound) addPagesOfPart(node, part, forceLoad);
    };
    enumerateRelativePageRange(range, add);
    if (_delegate && _delegate->respondsToAdditionalVisibleRelativePageIndexes())
        if (Ref<OBIndexSet> extra = _delegate->additionalVisibleRelativePageIndexesForSectionController(this))
            extra->enumerateIndexesUsingBlock([&](uint64_t index, bool*) {
                // Indexes inside the range were handled above; taking them again would put their
                // pages into the info twice.
                if (index < range.location || index >= range.end()) enumerateRelativePageRange({index, 1}, add);
            });
    std::vector<Ref<HXSectionInfo>> infos;
    for (const Entry& e : _entries) infos.push_back(e.sectionInfo);
    return infos;
}

// Makes a new info for a single page and leaves those in the entries untouched, so the current
// display does not change. The page is laid out before the info is returned.
Ref<HXSectionInfo> HXSectionController::displaySectionInfoForRelativePageIndex(uint64_t index) {
    Ref<HXModelPageInfo> page =
        _unit ? _unit->pageInfoForRelativePageIndex_forPresentationType(index, _presentationType.get()) : nullptr;
    if (!page) {
        HX_ASSERT("displaySectionInfoForRelativePageIndex:", "No page info found for navigation unit relative page %lu",
                  static_cast<unsigned long>(index));
        return nullptr;
    }
    HXModelContentNode* parent = page->parent();
    if (!parent) {
        HX_ASSERT("displaySectionInfoForRelativePageIndex:", "invalid nil value for '%s'", "pageInfo.parent");
        return nullptr;
    }
    Ref<HXSectionInfo> info = HXSectionInfo::make();
    info->setPageController(pageControllerObjectForContentNode(parent));
    info->setPages({page});
    info->setAnchorAtOrigin(true);
    ensureLayoutThroughRelativePageRange({index, 1});
    return info;
}

// Layout.

void HXSectionController::ensureLayoutThroughRelativePageRange(OBRange range) {
    // Lays out a node through the last page of its part, so {2, 3} goes through page 4. An empty
    // part still covers the page at its location. Nodes that have a controller of another kind are
    // passed over.
    enumerateRelativePageRange(range, [&](HXModelContentNode* node, OBRange part) {
        if (part.location == OBNotFound) return;
        if (HXPaginatedPageController* pc = pageControllerForContentNode(node))
            pc->layoutThroughRelativePageIndex_layoutController(part.length ? part.end() - 1 : part.location, nullptr);
    });
}

void HXSectionController::ensureLayoutThroughRect_pad(GFRect rect, uint32_t options) {
    if (_entries.empty()) return;
    ensureLayoutThroughRelativePageRange(relativePageRangeForCanvasRect_pad(rect, options));
}

// Takes the controller from the info and not from the entries, so it also works for infos made by
// displaySectionInfoForRelativePageIndex(). Infos without pages, or whose controller link was cut,
// are skipped.
void HXSectionController::ensureSectionInfosLaidOut_layoutController(const std::vector<Ref<HXSectionInfo>>& infos,
                                                                     RVDLayoutController* layoutController) {
    for (const Ref<HXSectionInfo>& info : infos) {
        HXModelPageInfo* last = info->pages().empty() ? nullptr : info->lastPage();
        auto* pc = dynamic_cast<HXPaginatedPageController*>(info->pageControllerObject());
        if (last && pc) pc->layoutThroughRelativePageIndex_layoutController(last->relativePageIndexInParent(), layoutController);
    }
}

void HXSectionController::clearCTCaches() {
    for (const Entry& e : _entries)
        if (e.pageController) e.pageController->clearCTCache();
}

// Visible-rect probes.

GFRect HXSectionController::visibleRect(OBObject* canvasController) const {
    // The canvas controller is reached by name. If it is null or lacks the property, the rect is
    // zero and the probes fall on the canvas origin.
    static const OBSel visible = obSel("visibleUnscaledRect");
    return canvasController && obRespondsToSelector(canvasController, visible) ? obSend<GFRect>(canvasController, visible)
                                                                               : GFRect{};
}

void HXSectionController::warnUnlessPaginated() const {
    if (!_presentationType || !_presentationType->isPaginated())
        HX_ASSERT("mostVisibleAbsolutePageIndexForCanvasBoundsRect:", "Page number calculations performed in flow mode may be incorrect.");
}

// The beginning is taken from a page range, the other probes from a single point. For a visible
// rect of 800 by 600 at the origin, the first quadrant is asked at (200, 150), the second at (600,
// 150) and the center at (400, 300). In two-up mode the center moves to (200, 300), the middle of
// the left half.
uint64_t HXSectionController::relativeIndexForProbe(OBObject* canvasController, int probe) {
    const GFRect r = visibleRect(canvasController);
    if (probe == kBeginning) return relativePageRangeForCanvasRect_pad(r, 0).location;
    warnUnlessPaginated();
    const double w = r.size.width, h = r.size.height;
    switch (probe) {
    case kFirstQuadrant: return p_relativeSheetIndexFromCanvasPoint({r.origin.x + w / 4, r.origin.y + h / 4});
    case kSecondQuadrant: return p_relativeSheetIndexFromCanvasPoint({r.origin.x + 3 * w / 4, r.origin.y + h / 4});
    default: {
        const double width = _delegate && _delegate->isTwoUpForSectionController(this) ? w / 2 : w;
        return p_relativeSheetIndexFromCanvasPoint({r.origin.x + width / 2, r.origin.y + h / 2});
    }
    }
}

// OBNotFound is passed through and not converted as if it were a page index.
uint64_t HXSectionController::toAbsolute(uint64_t unitRelative) {
    return _unit && unitRelative != OBNotFound
               ? _unit->absolutePageIndexForRelativePageIndex_forPresentationType(unitRelative, _presentationType.get())
               : OBNotFound;
}

// This method and the three after it differ in the probe alone: relativeIndexForProbe() finds the
// unit-relative page and toAbsolute() converts it for the current type.
uint64_t HXSectionController::absolutePageIndexForBeginningOfVisibleRectInInteractiveCanvasController(OBObject* c) {
    return toAbsolute(relativeIndexForProbe(c, kBeginning));
}
uint64_t HXSectionController::absolutePageIndexForFirstQuadrantOfVisibleRectInInteractiveCanvasController(OBObject* c) {
    return toAbsolute(relativeIndexForProbe(c, kFirstQuadrant));
}
uint64_t HXSectionController::absolutePageIndexForSecondQuadrantOfVisibleRectInInteractiveCanvasController(OBObject* c) {
    return toAbsolute(relativeIndexForProbe(c, kSecondQuadrant));
}
uint64_t HXSectionController::absolutePageIndexForCenterOfVisibleRectInInteractiveCanvasController(OBObject* c) {
    return toAbsolute(relativeIndexForProbe(c, kCenter));
}

namespace {
// Stops a missing unit or index here, so the four page info methods below can hand over the
// probe's result unchecked.
Ref<HXModelPageInfo> unitPage(HXNavigationUnit* unit, uint64_t index, HXPresentationType* type) {
    return unit && index != OBNotFound ? unit->pageInfoForRelativePageIndex_forPresentationType(index, type) : nullptr;
}
}  // namespace

Ref<HXModelPageInfo> HXSectionController::pageInfoForBeginningOfVisibleRectInInteractiveCanvasController(OBObject* c) {
    return unitPage(_unit.get(), relativeIndexForProbe(c, kBeginning), _presentationType.get());
}
Ref<HXModelPageInfo> HXSectionController::pageInfoForFirstQuadrantOfVisibleRectInInteractiveCanvasController(OBObject* c) {
    return unitPage(_unit.get(), relativeIndexForProbe(c, kFirstQuadrant), _presentationType.get());
}
Ref<HXModelPageInfo> HXSectionController::pageInfoForSecondQuadrantOfVisibleRectInInteractiveCanvasController(OBObject* c) {
    return unitPage(_unit.get(), relativeIndexForProbe(c, kSecondQuadrant), _presentationType.get());
}
Ref<HXModelPageInfo> HXSectionController::pageInfoForCenterOfVisibleRectInInteractiveCanvasController(OBObject* c) {
    return unitPage(_unit.get(), relativeIndexForProbe(c, kCenter), _presentationType.get());
}

uint64_t HXSectionController::mostVisibleAbsolutePageIndexForCanvasBoundsRect(GFRect rect) {
    warnUnlessPaginated();
    return p_relativeSheetIndexFromCanvasPoint({GFRectGetMidX(rect), GFRectGetMidY(rect)});
}

uint64_t HXSectionController::relativePageIndexForAbsolutePageIndex(uint64_t absolute) {
    return _unit ? _unit->relativePageIndexForAbsolutePageIndex_forPresentationType(absolute, _presentationType.get())
                 : OBNotFound;
}

// Anchors and storages.

Ref<HXModelStorageAnchor> HXSectionController::bodyAnchorForCanvasRect(GFRect rect) {
    // Takes the first page under the rect, moves the overlap of page and rect into page
    // coordinates and asks the page controller for the first body character there. The anchor
    // covers that one character. Without a unit or a paginated controller the answer is null.
    if (!_unit) return nullptr;
    const uint64_t first = relativePageRangeForCanvasRect_pad(rect, 0).location;
    Ref<HXModelContentNode> node = _unit->contentNodeForRelativePageIndex_forPresentationType(first, _presentationType.get());
    HXPaginatedPageController* pc = node ? pageControllerForContentNode(node.get()) : nullptr;
    if (!pc) return nullptr;
    const uint64_t nodeRelative = _unit->nodeRelativePageIndexInContentNode_forNavigationUnitRelativePageIndex_presentationType(
        node.get(), first, _presentationType.get());
    const GFRect page{canvasRectForRelativePageIndex(first).origin, pc->desiredPageSizeForRelativePageIndex(nodeRelative)};
    // With a page at x 400 and a rect that starts at x 500, the overlap starts at x 100 in page
    // coordinates.
    const GFRect inside = GFRectOffset(GFRectIntersection(page, rect), -page.origin.x, -page.origin.y);
    const uint64_t index = pc->firstBodyCharacterIndexOverlappingPageRect_forRelativePageIndex(inside, nodeRelative);
    if (index == OBNotFound) return nullptr;  // no body text under the rect
    Ref<HXWPStorage> storage = node->bodyStorageForPresentationType(_presentationType.get());
    return HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(
        node.get(), node->nodeUniqueIDForInfo_forPresentationType(storage.get(), _presentationType.get()), {index, 1});
}

// Both kinds of controller are asked with forceLayout set, so a character on a page that is not
// laid out yet can be looked up too. If the controller cannot answer, the result is OBNotFound.
uint64_t HXSectionController::nodeRelativePageIndexForCharIndex(HXModelContentNode* node, uint64_t index) const {
    if (HXPaginatedPageController* pc = pageControllerForContentNode(node)) return pc->relativePageIndexForCharIndex_forceLayout(index, true);
    return askForCharIndex<uint64_t>(pageControllerObjectForContentNode(node), "relativePageIndexForCharIndex:forceLayout:",
                                     index, OBNotFound);
}

// With paging on, the answer is the rect of the page that holds the start of the anchor. With
// paging off, it is a page-sized rect that begins at the character itself. A missing anchor or
// controller, or a character without a page, gives a zero rect.
GFRect HXSectionController::rectForBodyAnchor(HXModelStorageAnchor* anchor) {
    Ref<HXModelContentNode> node = anchor ? anchor->contentNode() : nullptr;
    OBObject* controller = node ? pageControllerObjectForContentNode(node.get()) : nullptr;
    if (!controller) return {};
    const uint64_t location = anchor->range().location;
    const uint64_t page = nodeRelativePageIndexForCharIndex(node.get(), location);
    if (page == OBNotFound) return {};
    if (!shouldEnablePaging()) {
        static const OBSel originSel = obSel("originOfCharacterIndex:forRelativePageIndex:");
        HXPaginatedPageController* pc = pageControllerForContentNode(node.get());
        const GFPoint section = sectionOrigin(node.get(), true);
        const GFPoint at = pc ? pc->originOfCharacterIndex_forRelativePageIndex(location, page)
                         : obRespondsToSelector(controller, originSel) ? obSend<GFPoint>(controller, originSel, location, page)
                                                                       : GFPoint{};
        return {{section.x + at.x, section.y + at.y}, _positioner->pageSize()};
    }
    const uint64_t relative = toUnitRelative(node.get(), page);
    return relative == OBNotFound ? GFRect{} : canvasRectForRelativePageIndex(relative);
}

// Turns a page of one node into a page of the unit: behind a node of 3 pages, page 2 becomes page
// 5.
uint64_t HXSectionController::toUnitRelative(HXModelContentNode* node, uint64_t nodeRelative) {
    if (!_unit || nodeRelative == OBNotFound) return OBNotFound;
    return _unit->navUnitRelativePageIndexForContentNode_forContentNodeRelativePageIndex_presentationType(
        node, nodeRelative, _presentationType.get());
}

// Goes by the start of the anchor's range, so a range that spans several pages is placed on its
// first one. The character gives the page in the node, and the node gives the absolute index.
uint64_t HXSectionController::absolutePageIndexForBodyStorageAnchor(HXModelStorageAnchor* anchor) {
    Ref<HXModelContentNode> node = anchor ? anchor->contentNode() : nullptr;
    const uint64_t page = node ? nodeRelativePageIndexForCharIndex(node.get(), anchor->range().location) : OBNotFound;
    return page == OBNotFound ? OBNotFound
                              : node->absolutePageIndexForRelativePageIndex_forPresentationType(page, _presentationType.get());
}

uint64_t HXSectionController::relativePageIndexForBodyStorageAnchor(HXModelStorageAnchor* anchor) {
    const uint64_t absolute = absolutePageIndexForBodyStorageAnchor(anchor);
    return absolute == OBNotFound ? OBNotFound : relativePageIndexForAbsolutePageIndex(absolute);
}

// Treats two kinds of storage differently. Body text can run over many pages, so its page depends
// on the anchored character; another storage is looked up as an info that sits on a page. An
// unknown storage or page is reported and gives OBNotFound.
uint64_t HXSectionController::relativePageIndexForStorageAnchor(HXModelStorageAnchor* anchor) {
    Ref<HXModelContentNode> node = anchor ? anchor->contentNode() : nullptr;
    Ref<OBObject> found = node ? node->infoForNodeUniqueID_forPresentationType(anchor->storageUID(), _presentationType.get())
                               : nullptr;
    auto* storage = dynamic_cast<RVWPStorage*>(found.get());
    if (!storage) {
        HX_ASSERT("relativePageIndexForStorageAnchor:", "failed to find storage with anchor's ID");
        return OBNotFound;
    }
    uint64_t relative = OBNotFound;
    if (node->isBodyStorage(storage)) {
        relative = relativePageIndexForBodyStorageAnchor(anchor);
    } else {
        const uint64_t inNode = node->relativePageIndexForInfo_forPresentationType(storage, _presentationType.get());
        const uint64_t absolute = inNode == OBNotFound ? OBNotFound
                                                       : node->absolutePageIndexForRelativePageIndex_forPresentationType(
                                                             inNode, _presentationType.get());
        relative = absolute == OBNotFound ? OBNotFound : relativePageIndexForAbsolutePageIndex(absolute);
    }
    if (relative == OBNotFound) HX_ASSERT("relativePageIndexForStorageAnchor:", "failed to find page number for storage anchor");
    return relative;
}

// Compares storages by identity. With forceLoad the node itself is asked for its storage; without
// it just the body it already has is looked at, so a node without a body is passed over.
HXModelContentNode* HXSectionController::contentNodeForBodyStorage(OBObject* storage, bool forceLoad) {
    if (!storage) return nullptr;
    for (const Entry& e : _entries) {
        if (forceLoad) {
            if (e.node->bodyStorageForPresentationType(_presentationType.get()).get() == storage) return e.node.get();
        } else if (Ref<HXModelContentNodeBody> body = e.node->nodeBodyForPresentationType(_presentationType.get())) {
            if (body->bodyStorage().get() == storage) return e.node.get();
        }
    }
    return nullptr;
}

uint64_t HXSectionController::relativePageIndexForBodyStorage_charIndex(OBObject* storage, uint64_t index) {
    return relativePageIndexForBodyStorage_charIndex_forceLoad(storage, index, true);
}

// The storage leads to a node, the character to a page in it, and toUnitRelative() to the page in
// the unit. It passes OBNotFound on, so the middle step needs no check.
uint64_t HXSectionController::relativePageIndexForBodyStorage_charIndex_forceLoad(OBObject* storage, uint64_t index,
                                                                                  bool forceLoad) {
    HXModelContentNode* node = contentNodeForBodyStorage(storage, forceLoad);
    return node ? toUnitRelative(node, nodeRelativePageIndexForCharIndex(node, index)) : OBNotFound;
}

// Looks up the node by its storage and then asks its controller for the box. For an unknown
// storage the controller is null, and askForCharIndex() turns that into a null result.
HXModelBodyTextInfo* HXSectionController::bodyInfoForStorage_charIndex(OBObject* storage, uint64_t index) {
    HXModelContentNode* node = contentNodeForBodyStorage(storage, true);
    if (HXPaginatedPageController* pc = node ? pageControllerForContentNode(node) : nullptr)
        return pc->bodyInfoForCharIndex_forceLayout(index, true);
    return askForCharIndex<HXModelBodyTextInfo*>(node ? pageControllerObjectForContentNode(node) : nullptr,
                                                 "bodyInfoForCharIndex:forceLayout:", index, nullptr);
}

HXModelBodyTextInfo* HXSectionController::bodyInfoForStorage_anchoredCharIndex(OBObject* storage, uint64_t index) {
    HXModelContentNode* node = contentNodeForBodyStorage(storage, true);
    if (HXPaginatedPageController* pc = node ? pageControllerForContentNode(node) : nullptr)
        return pc->bodyInfoForAnchoredCharIndex_forceLayout(index, true);
    return askForCharIndex<HXModelBodyTextInfo*>(node ? pageControllerObjectForContentNode(node) : nullptr,
                                                 "bodyInfoForAnchoredCharIndex:forceLayout:", index, nullptr);
}

// Search targets: each page controller's pages, one controller after another.

const std::vector<Ref<HXPaginatedPageController>>& HXSectionController::searchTargetProvider() {
    // Built on first use and kept until teardown() or a unit change that removes an entry. The
    // flag tells a list that was built and is empty from one not built yet. Callers iterate over
    // the member itself, so the unit must not change while they do.
    if (!_searchTargetsMade) {
        _searchTargets.clear();
        for (const Entry& e : _entries)
            if (e.pageController) _searchTargets.push_back(e.pageController);
        _searchTargetsMade = true;
    }
    return _searchTargets;
}

// Adds up the counts up to the controller that holds the index. With index 5 and 3 targets in the
// first controller, that one is asked through 5 and adds 3; the second is asked through 5 - 3 = 2,
// and the walk stops there if its count is above 2. Controllers behind it are not asked.
uint64_t HXSectionController::rootSearchTargetCountThroughIndex(uint64_t index) {
    uint64_t before = 0;
    for (const Ref<HXPaginatedPageController>& pc : searchTargetProvider()) {
        const uint64_t within = index >= before ? index - before : 0;
        const uint64_t count = pc->rootSearchTargetCountThroughIndex(within);
        before = saturatingAdd(before, count);
        if (within < count) break;
    }
    return before;
}

// Walks the controllers like the count above. The block runs at most once, with the page at the
// controller's own index, and an index past the last target leaves it uncalled.
void HXSectionController::withRootSearchTargetAtIndex_executeBlock(uint64_t index,
                                                                   const std::function<void(OBObject*)>& block) {
    uint64_t before = 0;
    for (const Ref<HXPaginatedPageController>& pc : searchTargetProvider()) {
        const uint64_t within = index >= before ? index - before : 0;
        const uint64_t count = pc->rootSearchTargetCountThroughIndex(within);
        if (index >= before && within < count) {
            pc->withRootSearchTargetAtIndex_executeBlock(within, [&](HXPageLayout* page) { block(page); });
            return;
        }
        before = saturatingAdd(before, count);
    }
}

// Direction 0 searches forward and 1 backward; other values give OBNotFound. A start of OBNotFound
// begins at the first or last controller, depending on the direction. A hit is relative to its
// controller, so that controller's first index is added before it is returned.
uint64_t HXSectionController::nextRootSearchTargetIndexFromIndex_forString_options_inDirection(
    uint64_t start, const std::string& string, uint64_t options, int64_t direction) {
    const std::vector<Ref<HXPaginatedPageController>>& targets = searchTargetProvider();
    if ((direction != 0 && direction != 1) || targets.empty()) return OBNotFound;
    // Each controller's first unit-relative target and its own start, then the controllers in the direction.
    std::vector<uint64_t> firsts;
    uint64_t before = 0;
    for (const Ref<HXPaginatedPageController>& pc : targets) {
        firsts.push_back(before);
        // OBNotFound - 1 is the highest index that does not mean "not found", so the count takes
        // in the controller's whole set of targets.
        before = saturatingAdd(before, pc->rootSearchTargetCountThroughIndex(OBNotFound - 1));
    }
    const bool forward = direction == 0;
    size_t at = forward ? 0 : targets.size() - 1;
    uint64_t local = OBNotFound;
    if (start != OBNotFound) {
        // Past the last target nothing lies ahead of a forward search. A backward one begins at
        // the end of the last controller.
        if (start >= before) {
            if (forward) return OBNotFound;
        } else {
            // Picks the last controller whose first index is not above start. With firsts 0, 3 and
            // 7 and start 5, upper_bound stops at 7, so at is 1 and local is 5 - 3 = 2. Of two
            // controllers with the same first index the later one is taken, which passes over one
            // without targets.
            at = size_t(std::upper_bound(firsts.begin(), firsts.end(), start) - firsts.begin()) - 1;
            local = start - firsts[at];
        }
    } else if (!forward) {
        local = OBNotFound;
    }
    while (true) {
        const uint64_t hit =
            targets[at]->nextRootSearchTargetIndexFromIndex_forString_options_inDirection(local, string, options, int32_t(direction));
        if (hit != OBNotFound) return firsts[at] + hit;
        // The search does not wrap around. The backward case tests for 0 before stepping, because
        // at is unsigned.
        if (forward ? at + 1 >= targets.size() : at == 0) return OBNotFound;
        at = forward ? at + 1 : at - 1;
        // Further controllers are searched from their own beginning or end, which is what
        // OBNotFound asks for.
        local = OBNotFound;
    }
}

// Flow-only operations.

Ref<OBObject> HXSectionController::layoutAnchorForContentOffset(GFPoint) {
    // This operation and the three after it report the misuse and then return an empty answer or
    // do nothing, so a caller that reaches them goes on without any layout having changed.
    HX_ASSERT("layoutAnchorForContentOffset:", "layout anchors aren't supported by paginated section controller");
    return nullptr;
}

void HXSectionController::layoutContentAtLayoutAnchor_padAbove_padBelow_layoutController(OBObject*, double, double,
                                                                                        RVDLayoutController*) {
    HX_ASSERT("layoutContentAtLayoutAnchor:padAbove:padBelow:layoutController:",
              "layout anchors aren't supported by paginated section controller");
}

void HXSectionController::layoutContentFromBottom_layoutController(double, RVDLayoutController*) {
    HX_ASSERT("layoutContentFromBottom:layoutController:", "layout from bottom isn't supported by paginated section controller");
}

OBRange HXSectionController::firstLineInRect_forBodyAnchor(GFRect, HXModelStorageAnchor*) {
    HX_ASSERT("firstLineInRect:forBodyAnchor:", "not for use by paginated section controller");
    return {OBNotFound, 0};
}

// HXPageControllerDelegate. These answers may come while the page controller holds its lock, so none waits.

OBObject* HXSectionController::accessControllerForPageController(OBObject*) {
    HXDocumentRoot* root = documentRoot();
    return root ? root->accessController() : nullptr;
}

void HXSectionController::pageControllerNeedsLayout(OBObject*) {
    if (_delegate) _delegate->sectionControllerNeedsLayout(this);
}

// Nodes ahead of this one that have no page count yet are measured with 0 pages, so the origin can
// change once they are paginated.
GFPoint HXSectionController::canvasOriginForPageController(OBObject* pageController) {
    HXModelContentNode* node = nodeOf(pageController);
    return node ? sectionOrigin(node, false) : GFPoint{};
}

// After teardown() there is no delegate, and the yes/no questions of the page controllers are then
// answered with false.
bool HXSectionController::isCompactFlowPresentationForPageController(OBObject*) {
    return _delegate && _delegate->isCompactFlowPresentationForSectionController(this);
}

uint64_t HXSectionController::pageCountForNavigationUnitForPageController(OBObject*) {
    return _unit ? _unit->pageCountForPresentationType(_presentationType.get()) : 0;
}

bool HXSectionController::displaySinglePageChapterSeparatelyForPageController(OBObject*) {
    return _delegate && _delegate->displaySinglePageChapterSeparately(this);
}

bool HXSectionController::isTwoUpForNavigationUnitForPageController(OBObject*) {
    return _delegate && _delegate->isTwoUpForSectionController(this);
}

// This question can change the node: once its last page is laid out and text is left over,
// pageCountContinuingText() adds a page and the answer grows. A count of OBNotFound is passed on,
// while a sender without an entry gets 0.
uint64_t HXSectionController::pageCountForPageController_presentationType(OBObject* pageController, HXPresentationType* type) {
    HXModelContentNode* node = nodeOf(pageController);
    return node ? pageCountContinuingText(node, type, node->pageCountForPresentationType(type)) : 0;
}

HXWPStorage* HXSectionController::bodyStorageForPageController_presentationType(OBObject* pageController,
                                                                                HXPresentationType* type) {
    HXModelContentNode* node = nodeOf(pageController);
    // The body keeps its storage; the node's hold on its bodies keeps the body.
    Ref<HXModelContentNodeBody> body = node ? node->nodeBodyForPresentationType(type) : nullptr;
    if (!body) return node ? node->bodyStorageForPresentationType(type).get() : nullptr;
    return body->bodyStorage().get();
}

HXModelPageInfo* HXSectionController::pageInfoForPageController_pageIndex_presentationType(OBObject* pageController,
                                                                                          uint64_t index,
                                                                                          HXPresentationType* type) {
    HXModelContentNode* node = nodeOf(pageController);
    return node ? node->pageInfoAtRelativeIndex(index, type).get() : nullptr;
}

bool HXSectionController::allowsDescendersToClipForPageController(OBObject*) {
    return _delegate && _delegate->allowsDescendersToClipForSectionController(this);
}

bool HXSectionController::shouldAllowFinishingPartionedAttachmentLayoutForPageController(OBObject*) {
    return _delegate && _delegate->shouldAllowFinishingPartionedAttachmentLayoutForSectionController(this);
}

bool HXSectionController::shouldScaleFlowLayoutsForPageController(OBObject*) {
    return _delegate && _delegate->shouldScaleFlowLayoutsForSectionController(this);
}

RVDLayoutController* HXSectionController::layoutControllerForPageController(OBObject*) {
    return _delegate ? _delegate->layoutControllerForSectionController(this) : nullptr;
}

void HXSectionController::obRegister(OBRegistry& r) {
    // Makes the listed methods callable by name, the way this class itself asks controllers of
    // another kind. The colons in a name stand for its arguments, so a method's parameters and its
    // registered name have to change together.
    r.def<HXSectionController, OBObject>("HXSectionController")
        .adopts("HXPageControllerDelegate")
        .exposed("teardown", &HXSectionController::teardown)
        .exposed("pageCount", &HXSectionController::pageCount)
        .function("presentationType",
                  +[](OBObject* self, OBSel) -> OBObject* { return static_cast<HXSectionController*>(self)->presentationType(); })
        .exposed("pageSize", &HXSectionController::pageSize)
        .exposed("preferredCanvasSize", &HXSectionController::preferredCanvasSize)
        .exposed("clearCTCaches", &HXSectionController::clearCTCaches)
        .exposed("canvasRectForRelativePageIndex:", &HXSectionController::canvasRectForRelativePageIndex)
        .exposed("pageOriginForRelativePageIndex:", &HXSectionController::pageOriginForRelativePageIndex)
        .exposed("relativePageIndexForAbsolutePageIndex:", &HXSectionController::relativePageIndexForAbsolutePageIndex)
        .exposed("mostVisibleAbsolutePageIndexForCanvasBoundsRect:",
                 &HXSectionController::mostVisibleAbsolutePageIndexForCanvasBoundsRect)
        .exposed("ensureLayoutThroughRect:pad:", &HXSectionController::ensureLayoutThroughRect_pad)
        .exposed("rootSearchTargetCountThroughIndex:", &HXSectionController::rootSearchTargetCountThroughIndex)
        .exposed("withRootSearchTargetAtIndex:executeBlock:", &HXSectionController::withRootSearchTargetAtIndex_executeBlock)
        .exposed("nextRootSearchTargetIndexFromIndex:forString:options:inDirection:",
                 &HXSectionController::nextRootSearchTargetIndexFromIndex_forString_options_inDirection);
}
