// HXDocumentViewController: following page indexes, anchors and links, the
// document navigator's delegate answers, chapter index to unit to node, the
// relative target rects of the chapter browser and the corrupt-book alert.
// The navigator resolves and pulses; this controller switches the unit and
// moves the canvas. Without a navigator a link or anchor goes back to the book
// navigation delegate and is not followed here.

#include "HXDocumentViewController.h"

#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/documentview/HXLinkTargets.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXDocumentLinkResolver.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumnStyleMetrics.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLineHintCollection.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXAlertController.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

OB_REGISTERS_FN(obRegisterHXDocumentViewControllerLinks);

namespace {

// The answer of the target rect methods when no column can be singled out.
// zoomToRelativeTargetRect_atPageIndex takes a rect of this size as nothing to zoom to.
constexpr GFRect kWholePage{{0, 0}, {1, 1}};

// Rejects NaN, infinities, zero and negative values, so a size that passes can be used as a
// divisor.
bool finitePositive(double v) { return std::isfinite(v) && v > 0; }
bool usableSize(GFSize s) { return finitePositive(s.width) && finitePositive(s.height); }

// Sends a selector to a delegate that answers it; `fallback` otherwise.
template <typename R, typename... Args>
R askDelegate(OBObject* d, const char* selector, R fallback, Args... args) {
    const OBSel sel = obSel(selector);
    if (!d || !obRespondsToSelector(d, sel)) return fallback;
    return obSend<R>(d, sel, args...);
}

// A missing delegate, or one that does not answer the selector, is passed over silently.
void tellDelegate(OBObject* d, const char* selector, auto... args) {
    const OBSel sel = obSel(selector);
    if (d && obRespondsToSelector(d, sel)) obSend<void>(d, sel, args...);
}

// The first column of a body whose span holds x (bounds included); false for a gap or no column.
bool columnSpanAt(RVWPColumnStyleMetrics& metrics, double bodyWidth, double x, double& from, double& to) {
    for (uint64_t j = 0; j < metrics.columnCount(); ++j) {
        double width = 0, gap = 0;
        const double start = metrics.positionForColumnIndex_bodyWidth_outWidth_outGap(j, bodyWidth, &width, &gap);
        // Both bounds count, so where two columns touch, the shared x goes to the earlier one.
        // With columns of 200 and a gap of 20 the spans are 0 to 200 and 220 to 420, and x = 210
        // matches neither.
        if (x >= start && x <= start + width) {
            from = start;
            to = start + width;
            return true;
        }
    }
    return false;
}

}  // namespace

// Following.

void HXDocumentViewController::followAbsolutePageIndex(uint64_t index) {
    // Turns a page index into a storage anchor and follows that. Any step that yields nothing ends
    // the call without an error, but by then the unit may already have been switched.
    HXDocumentNavigationModel* model = navigationModel();
    if (index == OBNotFound || !model) return;
    Ref<HXModelContentNode> node = model->contentNodeForAbsolutePageIndex(index);
    if (!node) return;
    // The unit is switched first, so the anchor is followed with the node's own unit current.
    p_ensureInNavigationUnitForContentNode(node.get());
    HXPresentationType* type = currentPresentationType();
    // The index counts pages, so the conversion uses the paginated type of the current context
    // even when the reader is showing another presentation.
    Ref<HXPresentationType> paginated =
        type ? HXPresentationType::paginatedPresentationTypeInContext(type->context()) : nullptr;
    if (!paginated) return;
    const uint64_t relative = node->relativePageIndexForAbsolutePageIndex_forPresentationType(index, paginated.get());
    Ref<HXModelStorageAnchor> anchor = node->storageAnchorForNodeRelativePageIndex(relative);
    if (!anchor) return;
    // The anchor was made from a node-relative index; it is given the absolute one as well before
    // the navigator sees it.
    anchor->setAbsolutePageIndex(index);
    followAnchor_pulse(anchor.get(), false);
}

// Returns what the navigator reports. When there is no navigator to ask, the anchor goes to the
// book navigation delegate and the result is false, whatever the delegate did with it.
bool HXDocumentViewController::followAnchor_pulse(OBObject* anchor, bool pulse) {
    if (!anchor) return false;
    p_dismissActiveAnimated(true);
    static const OBSel follow = obSel("followAnchor:pulse:");
    OBObject* navigator = _documentNavigator.get();
    bool followed = false;
    if (navigator && obRespondsToSelector(navigator, follow)) followed = obSend<bool>(navigator, follow, anchor, pulse);
    else documentNavigator_failedToFollowAnchor_pulse(nullptr, anchor, pulse);
    // A remembered anchor is replaced only if one is still held at this point. An anchor of
    // another class clears it, so the field does not keep a place the reader has left.
    if (followed && _lastStorageAnchor)
        _lastStorageAnchor = dynamic_cast<HXModelStorageAnchor*>(anchor) ? Ref<OBObject>(anchor) : nullptr;
    // Runs after a failed follow too.
    p_updatePageNumberingForce(true);
    return followed;
}

// The package check comes before anything is dismissed, so a refused link leaves the screen as it
// was and is not handed to the delegate either. Links of other classes, and links with no document
// path, skip the check.
bool HXDocumentViewController::followLink_animated(OBObject* link, bool animated) {
    if (!link) return false;
    // A target that climbs out of the package is no place in the book.
    if (auto* model = dynamic_cast<HXModelLink*>(link))
        if (std::optional<std::string> path = model->docRelativePath(); path && hxPathLeavesPackage(*path)) return false;
    p_dismissActiveAnimated(animated);
    static const OBSel follow = obSel("followLink:animated:");
    OBObject* navigator = _documentNavigator.get();
    bool followed = false;
    if (navigator && obRespondsToSelector(navigator, follow)) followed = obSend<bool>(navigator, follow, link, animated);
    else documentNavigator_failedToFollowLink(nullptr, link);
    p_updatePageNumberingForce(true);
    return followed;
}

void HXDocumentViewController::recordOutgoingMajorNavigationJump() {
    static const OBSel record = obSel("recordOutgoingMajorNavigationJump");
    // This controller answers the same selector, so if it were its own delegate the message would
    // come straight back without end; hence the comparison with this. When the delegate takes the
    // message, the history below is left alone and the jump is not recorded twice.
    if (OBObject* d = bookNavigationDelegate(); d && d != this && obRespondsToSelector(d, record)) return obSend<void>(d, record);
    HXDocumentRoot* root = hxDocumentRoot();
    if (Ref<HXPageSpotHistory> history = root ? root->pagespotHistory() : nullptr) history->recordOutgoingMajorNavigationJump();
}

Ref<OBObject> HXDocumentViewController::anchorFromLink(OBObject* link) {
    // Null when no delegate answers, so callers have to check.
    return askDelegate<Ref<OBObject>>(bookNavigationDelegate(), "anchorFromLink:", nullptr, link);
}

OBObject* HXDocumentViewController::currentContentNode() const {
    return askDelegate<OBObject*>(_documentNavigator.get(), "currentContentNode", nullptr);
}

// Passed on to the book navigation delegate.

void HXDocumentViewController::showTOC() { tellDelegate(bookNavigationDelegate(), "showTOC"); }
void HXDocumentViewController::closeDocument() { tellDelegate(bookNavigationDelegate(), "closeDocument"); }
void HXDocumentViewController::hideNavigationHistory() { tellDelegate(bookNavigationDelegate(), "hideNavigationHistory"); }
bool HXDocumentViewController::isNotesFullscreenVisible() {
    return askDelegate<bool>(bookNavigationDelegate(), "isNotesFullscreenVisible", false);
}
bool HXDocumentViewController::isGlossaryVisible() { return askDelegate<bool>(bookNavigationDelegate(), "isGlossaryVisible", false); }
void HXDocumentViewController::showGlossaryViewWithAnchor(OBObject* anchor) {
    tellDelegate(bookNavigationDelegate(), "showGlossaryViewWithAnchor:", anchor);
}
OBObject* HXDocumentViewController::bookLinkResolver() {
    return askDelegate<OBObject*>(bookNavigationDelegate(), "bookLinkResolver", nullptr);
}

// The document navigator's delegate.

bool HXDocumentViewController::p_waitForContentNodeLoad(HXModelContentNode* node) {
    // Blocks the caller until the node has loaded and paginated, or until the time-out. True means
    // the wait is over, not that the content is good: a load that has already failed returns true
    // as well. False means the node is still busy, and it is then remembered in _stalledLoads.
    auto stalled = std::find_if(_stalledLoads.begin(), _stalledLoads.end(),
                                [node](const StalledLoad& s) { return s.node.get() == node; });
    if (stalled != _stalledLoads.end()) {
        // Its earlier wait still holds a thread: no second one, and no second ten seconds.
        if (!stalled->finished->load()) return false;
        // The earlier wait has ended, so the entry is dropped and the node goes through the
        // ordinary path again.
        _stalledLoads.erase(stalled);
    }
    node->startLoading();
    if (node->loadState() == HXContentNodeLoadStateFailed) return true;  // the root is marked; the visible infos report it
    // The wait runs on a pool thread so that the main thread's wait can end at the time-out.
    Ref<OBDispatchSemaphore> done = obDispatchSemaphoreCreate(0);
    // Shared with the block, which can outlive this call after a time-out. The stalled entry keeps
    // the same flag, so a later call can see that the thread has finished.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // A counted reference keeps the node alive for the pool thread, however long its wait lasts.
    Ref<HXModelContentNode> held(node);
    obDispatchAsync(obDispatchGetGlobalQueue(), [held, done, finished] {
        held->waitUntilFinishedLoadingAndPaginating();
        // Stored before the signal, so whoever is woken by the semaphore finds the flag already
        // set.
        finished->store(true);
        done->signal();
    });
    // Zero means that the semaphore was signalled in time; any other result is the time-out.
    if (done->wait(obDispatchTimeAfterSeconds(kContentNodeLoadTimeout)) == 0) return true;
    // The entry owns a reference to the node, so the pointer comparison above cannot match a new
    // node placed at a freed address.
    _stalledLoads.push_back({Ref<OBObject>(node), finished});
    return false;
}

bool HXDocumentViewController::documentNavigator_willNavigateToAbsolutePageIndex_inContentNode(OBObject*, uint64_t,
                                                                                              HXModelContentNode* node) {
    // Without a node the move is refused, with no alert, since nothing shows the book to be
    // damaged.
    if (!node) return false;
    if (!p_waitForContentNodeLoad(node)) {
        // One chapter that never arrives must not hold the reader: the move ends here.
        corruptBookAlert();
        return false;
    }
    // Done only once the wait is over, so a chapter that times out leaves the reader in the
    // current unit.
    p_ensureInNavigationUnitForContentNode(node);
    return true;
}

// In flow, pulsed text is kept off the very top and a reflowable book's first lines start at its top.
GFRect HXDocumentViewController::p_navigatorScrollRect(uint64_t index, GFRect rect, bool pulse) const {
    // Only y can change, and only in flow. A pulsed rect at y = 450 moves to 350 and one at 60
    // stops at 0. Without a pulse, y = 12 at index 0 of an EPUB becomes 0, while y = 30 stays.
    double y = rect.origin.y;
    if (inFlowMode()) {
        if (pulse) y = std::max(y - 100, 0.0);
        else if (index == 0 && y <= 20 && isEpub()) y = 0;
    }
    return {{rect.origin.x, y}, rect.size};
}

void HXDocumentViewController::documentNavigator_scrollToAbsolutePageIndex_specificUnscaledCanvasRect_animated_willPulse(
    OBObject*, uint64_t index, GFRect rect, bool, bool pulse) {
    // The animated argument is left unnamed because the rect is set the same way in either case.
    p_setUnscaledCanvasRect(p_navigatorScrollRect(index, rect, pulse));
    // The position now comes from a rect, so the anchor remembered before no longer describes it.
    _lastStorageAnchor = nullptr;
}

void HXDocumentViewController::documentNavigator_failedToFollowLink(OBObject*, OBObject* link) {
    // The book view may hand the link back here: one round only.
    if (_handingBackFailedFollow) return;
    // One flag serves links and anchors alike, so a delegate that answers a failed link by
    // following an anchor is stopped at the second failure too. It must be cleared after the call,
    // or later failures would not be handed back at all.
    _handingBackFailedFollow = true;
    askDelegate<bool>(bookNavigationDelegate(), "followLink:", false, link);
    _handingBackFailedFollow = false;
}

void HXDocumentViewController::documentNavigator_failedToFollowAnchor_pulse(OBObject*, OBObject* anchor, bool pulse) {
    if (_handingBackFailedFollow) return;
    _handingBackFailedFollow = true;
    static const OBSel follow = obSel("followAnchor:pulse:");
    // The delegate's answer is dropped: this method has no result, and followAnchor_pulse reports
    // false on this path.
    if (OBObject* d = bookNavigationDelegate(); d && obRespondsToSelector(d, follow)) obSend<bool>(d, follow, anchor, pulse);
    _handingBackFailedFollow = false;
}

void HXDocumentViewController::documentNavigator_willJumpToPageLocation(OBObject*, OBObject* location) {
    tellDelegate(bookNavigationDelegate(), "willJumpToPageLocation:", location);
}

void HXDocumentViewController::documentNavigator_didJumpToPageLocation(OBObject*, OBObject* location) {
    tellDelegate(bookNavigationDelegate(), "didJumpToPageLocation:", location);
}

// Chapters, units and nodes.

void HXDocumentViewController::p_ensureInNavigationUnitForContentNode(HXModelContentNode* node) {
    if (!node) {
        RVU_ASSERT_FAILURE("-[HXDocumentViewController p_ensureInNavigationUnitForContentNode:]", "invalid nil value for '%s'",
                           "node");
        return;
    }
    HXNavigationUnit* current = currentNavigationUnit();
    HXDocumentNavigationModel* model = navigationModel();
    // If the current unit already holds the node nothing is switched, so moves within a chapter do
    // not set the unit again.
    if ((current && current->containsContentNode(node)) || !model) return;
    // If no unit contains the node, the current one stays.
    if (Ref<HXNavigationUnit> unit = model->navigationUnitContainingContentNode(node)) setCurrentNavigationUnit(unit.get());
}

// An unknown chapter is reported as an assertion failure and leaves the current unit in place.
void HXDocumentViewController::switchToNavigationUnitForChapterIndex(uint64_t chapter) {
    HXNavigationUnit* unit = navigationUnitForChapterIndex(chapter);
    if (!unit) {
        RVU_ASSERT_FAILURE("-[HXDocumentViewController switchToNavigationUnitForChapterIndex:]", "invalid nil value for '%s'",
                           "navigationUnit");
        return;
    }
    setCurrentNavigationUnit(unit);
}

Ref<HXModelContentNode> HXDocumentViewController::contentNodeForPageIndex(uint64_t index) const {
    // The index is relative to the current unit and is read in the current presentation type, so
    // the same number can mean another node after either changes.
    HXNavigationUnit* unit = currentNavigationUnit();
    return unit ? unit->contentNodeForRelativePageIndex_forPresentationType(index, currentPresentationType()) : nullptr;
}

// The chapter's unit through its TOC tile's first link where the book has tiles.
HXNavigationUnit* HXDocumentViewController::p_navigationUnitForTOCTile(uint64_t chapter) const {
    // Goes from the tile to its first link, to the absolute link, to the content node and so to
    // the unit that holds it. Null comes back as soon as one step gives nothing, including a
    // chapter number beyond the last tile.
    HXDocumentRoot* root = hxDocumentRoot();
    HXDocumentNavigationModel* model = navigationModel();
    Ref<HXTOCModel> toc = root ? root->tocModel() : nullptr;
    if (!toc || !model || chapter >= toc->tiles().size()) return nullptr;
    Ref<HXDocumentLinkResolver> resolver = documentLinkResolver();
    Ref<HXModelLink> first = toc->tiles()[chapter]->firstModelLink();
    Ref<HXModelLink> link = resolver && first ? resolver->absoluteLink_withContentNode(first.get(), nullptr) : nullptr;
    // A link exists only if the resolver did, so the resolver needs no second test here.
    Ref<HXModelContentNode> node = link ? resolver->contentNodeFromLink(link.get()) : nullptr;
    if (!node) return nullptr;
    Ref<HXNavigationUnit> unit = model->navigationUnitContainingContentNode(node.get());
    // The model holds every unit: the pointer stays good while the book is open.
    return unit.get();
}

void HXDocumentViewController::updateVisibleInfosWithPageIndex(uint64_t index) {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    const double width = p_currentPageSize().width;
    // Forgotten before the update at the end, which therefore starts without a remembered page,
    // even if the offset is not moved.
    _lastAbsolutePageIndex = OBNotFound;
    if (icc && index != OBNotFound && std::isfinite(width) && width > 0) {
        // Raised just around the offset change, so that the visible infos are brought up to date
        // once, by the explicit call below, and not during the move.
        _preventVisibleInfoUpdates = true;
        // Pages lie side by side: with a page width of 600, index 3 gives an offset of 1800.
        icc->setContentOffset({double(index) * width, 0});
        _preventVisibleInfoUpdates = false;
    }
    p_updateVisibleInfosWithPaddingOptions_force(0, false);
}

// Target rects for the chapter browser's zoom.

GFRect HXDocumentViewController::targetRelativeRectForPoint_atPageIndex_chapterIndex_waitForContentNodeLoad(
    GFPoint point, uint64_t index, uint64_t chapter, bool wait) {
    // Finds the text column under a point given in page coordinates and returns the box around its
    // lines as fractions of the page. The document must be loaded first, because the presentation
    // type and the units are read from it. Where no column can be named, the whole page is
    // returned.
    ensureDocumentIsLoaded();
    HXPresentationType* type = _paginatedSectionController ? _paginatedSectionController->presentationType() : nullptr;
    const GFSize pageSize = type ? type->pageSize() : GFSize{};
    // Checked this early because the results are divided by the page size.
    if (!usableSize(pageSize) || !std::isfinite(point.x) || !std::isfinite(point.y)) return kWholePage;
    HXNavigationUnit* unit = navigationUnitForChapterIndex(chapter);
    Ref<HXModelContentNode> node = unit ? unit->contentNodeForRelativePageIndex_forPresentationType(index, type) : nullptr;
    if (!node) return kWholePage;
    if (!node->isLoaded()) {
        // A caller that does not want to block gets the whole page for a chapter that is not
        // loaded yet.
        if (!wait) return kWholePage;
        // A failed load passes this test as well; what happens then depends on whether the page
        // lookup below finds anything.
        if (!p_waitForContentNodeLoad(node.get())) {
            corruptBookAlert();
            return kWholePage;
        }
    }
    Ref<HXModelPageInfo> page = unit->pageInfoForRelativePageIndex_forPresentationType(index, type);
    if (!page) {
        RVU_ASSERT_FAILURE("-[HXDocumentViewController targetRelativeRectForPoint:atPageIndex:chapterIndex:waitForContentNodeLoad:]",
                           "invalid nil value for '%s'", "targetPage");
        return kWholePage;
    }
    for (const Ref<HXModelBodyTextInfo>& body : page->modelBodyInfos()) {
        // A body without geometry gets the zero rect, which contains no point, and so is skipped.
        const GFRect b = body->geometry() ? body->geometry()->boundsBeforeRotation() : GFRectZero;
        RVWPLineHintCollection* hints = body->lineHints();
        if (!GFRectContainsPoint(b, point) || !hints || !hints->isValid() || hints->count() == 0) continue;
        Ref<RVWPColumnStyleMetrics> metrics = RVWPColumnStyleMetrics::makeWithStyle(body->columnStyle());
        if (metrics->columnCount() == 0) continue;
        double from = 0, to = 0;
        // Columns are measured from the body's left edge: with a body at x = 50, a point at 170 is
        // looked up as 120.
        if (!columnSpanAt(*metrics, b.size.width, point.x - b.origin.x, from, to)) continue;  // a gap: no hit in this body
        // Starts as the null rect, not the zero rect, so that the body's origin is not drawn into
        // the union.
        GFRect u = GFRectNull;
        for (const RVWPLineHint& hint : hints->hints()) {
            // A line belongs to the column that holds its middle, so one that sticks out a little
            // at either edge is still counted. Hints with an empty range carry no text and are
            // left out.
            const double mid = GFRectGetMidX(hint.frame);
            if (hint.range.length == 0 || mid < from || mid > to) continue;
            u = GFRectIsNull(u) ? hint.frame : GFRectUnion(u, hint.frame);
        }
        // The column was found but has no lines with width. The search ends here; unlike a point
        // in a gap, it does not go on to the next body.
        if (GFRectIsNull(u) || !(u.size.width > 0)) return kWholePage;
        // The line frames are relative to the body, so its origin is added before dividing. On a
        // page of 500 by 1000, a body at (50, 100) with lines covering 200 by 300 from its corner
        // gives origin (0.1, 0.1) and size (0.4, 0.3).
        return {{(b.origin.x + u.origin.x) / pageSize.width, (b.origin.y + u.origin.y) / pageSize.height},
                {u.size.width / pageSize.width, u.size.height / pageSize.height}};
    }
    return kWholePage;
}

GFRect HXDocumentViewController::targetRelativeRectForRelativePoint_atPageIndex_chapterIndex_waitForContentNodeLoad(
    GFPoint point, uint64_t index, uint64_t chapter, bool wait) {
    ensureDocumentIsLoaded();
    static constexpr const char* where =
        "-[HXDocumentViewController targetRelativeRectForRelativePoint:atPageIndex:chapterIndex:waitForContentNodeLoad:]";
    // Written as a negated range test so that NaN, which fails every comparison, is reported too.
    if (!(point.x >= 0 && point.x <= 1)) RVU_ASSERT_FAILURE(where, "Invalid relative x coordinate.");
    if (!(point.y >= 0 && point.y <= 1)) RVU_ASSERT_FAILURE(where, "Invalid relative y coordinate.");
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return kWholePage;
    HXPresentationType* type = _paginatedSectionController ? _paginatedSectionController->presentationType() : nullptr;
    const GFSize pageSize = type ? type->pageSize() : GFSize{};
    if (!usableSize(pageSize)) return kWholePage;
    // Finite values outside the range are reported above and then pulled to the nearest edge: on a
    // page 500 wide, x = 1.2 becomes 1 and is looked up at 500.
    const GFPoint clamped{std::clamp(point.x, 0.0, 1.0), std::clamp(point.y, 0.0, 1.0)};
    return targetRelativeRectForPoint_atPageIndex_chapterIndex_waitForContentNodeLoad(
        {clamped.x * pageSize.width, clamped.y * pageSize.height}, index, chapter, wait);
}

// Takes a rect such as the target rect methods return and zooms the canvas to it. Rects that are
// not finite or have no area, and the index OBNotFound, are ignored.
void HXDocumentViewController::zoomToRelativeTargetRect_atPageIndex(GFRect rect, uint64_t index) {
    const bool finite = std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
                        std::isfinite(rect.size.height);
    if (!finite || !(rect.size.width > 0) || !(rect.size.height > 0) || index == OBNotFound) return;
    // An exact comparison is enough, as kWholePage holds literal ones. The origin is not looked
    // at.
    if (rect.size.width == 1 && rect.size.height == 1) return;  // the whole page
    HXPresentationType* type = _paginatedSectionController ? _paginatedSectionController->presentationType() : nullptr;
    const GFSize p = type ? type->pageSize() : GFSize{};
    // The zoom belongs to this subclass; with another canvas controller the call does nothing.
    auto* icc = dynamic_cast<HXInteractiveCanvasController*>(interactiveCanvasController());
    if (!usableSize(p) || !icc) return;
    // Scales the fractions back up and shifts them by the pages to the left. At index 2 with pages
    // 500 wide, x = 0.1 and width 0.4 become 1050 and 200.
    icc->zoomToColumnWithFrame(
        {{double(index) * p.width + rect.origin.x * p.width, rect.origin.y * p.height}, {rect.size.width * p.width, rect.size.height * p.height}});
}

// The corrupt book: marked every time, told once.

void HXDocumentViewController::corruptBookAlert() {
    // Comes before the early return, so the book is marked even when the alert cannot be shown.
    if (HXDocumentRoot* root = hxDocumentRoot()) root->setIsCorrupt(true);
    // Told once, when it can be seen: a report while the view is off screen leaves it for the next.
    if (_haveDisplayedCorruptBookAlert || !isViewLoaded() || !view()->window()) return;
    // Set before presenting, so another report arriving while the alert is up does not put up a
    // second one.
    _haveDisplayedCorruptBookAlert = true;
    ++_corruptAlerts;
    const OBClass* cls = obClassOf<HXDocumentViewController>();
    auto text = [cls](const char* key) { return OBBundle::localizedStringForClass(cls, key, {}, "Glimfin"); };
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        text("This book is either missing content or contains invalid content."), text("Try downloading the book again"),
        UXAlertControllerStyleAlert);
    // The alert keeps its handler, so a counted reference here would let the alert hold the
    // controller that presents it. If the controller is gone when the button is pressed, nothing
    // is closed.
    Weak<HXDocumentViewController> weak(this);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(text("OK"), UXAlertActionStyleCancel, [weak](UXAlertAction*) {
        if (Ref<HXDocumentViewController> self = weak.lock()) self->closeDocument();
    }).get());
    presentViewController_animated_completion(alert.get(), true, {});
}

void obRegisterHXDocumentViewControllerLinks(OBRegistry& r) {
    using C = HXDocumentViewController;
    // Makes the methods reachable by selector, which is how delegates and the navigator are
    // addressed in this code. The selector followLink: is bound to impl_followLink and not to
    // followLink, because followLink itself sends that selector and would otherwise call itself
    // without end.
    r.extend<C>()
        .adopts("HXLinkTraversalDelegate")
        .adopts("HXBookNavigation")
        .adopts("HXDocumentNavigatorDelegate")
        .exposed("followAbsolutePageIndex:", &C::followAbsolutePageIndex)
        .exposed("followAnchor:pulse:", &C::followAnchor_pulse)
        .dispatched("followLink:", &C::impl_followLink)
        .exposed("followLink:animated:", &C::followLink_animated)
        .exposed("recordOutgoingMajorNavigationJump", &C::recordOutgoingMajorNavigationJump)
        .exposed("anchorFromLink:", &C::anchorFromLink)
        .exposed("currentContentNode", &C::currentContentNode)
        .exposed("showTOC", &C::showTOC)
        .exposed("showCoverPage", &C::showCoverPage)
        .exposed("showIntroMedia", &C::showIntroMedia)
        .exposed("showGlossaryView", &C::showGlossaryView)
        .exposed("closeDocument", &C::closeDocument)
        .exposed("hideNavigationHistory", &C::hideNavigationHistory)
        .exposed("isNotesFullscreenVisible", &C::isNotesFullscreenVisible)
        .exposed("isGlossaryVisible", &C::isGlossaryVisible)
        .exposed("showGlossaryViewWithAnchor:", &C::showGlossaryViewWithAnchor)
        .exposed("bookLinkResolver", &C::bookLinkResolver)
        .exposed("sectionControllerForDocumentNavigator:", &C::sectionControllerForDocumentNavigator)
        .exposed("documentNavigator:willNavigateToAbsolutePageIndex:inContentNode:",
                 &C::documentNavigator_willNavigateToAbsolutePageIndex_inContentNode)
        .exposed("documentNavigator:scrollToAbsolutePageIndex:specificUnscaledCanvasRect:animated:willPulse:",
                 &C::documentNavigator_scrollToAbsolutePageIndex_specificUnscaledCanvasRect_animated_willPulse)
        .exposed("documentNavigator:failedToFollowLink:", &C::documentNavigator_failedToFollowLink)
        .exposed("documentNavigator:failedToFollowAnchor:pulse:", &C::documentNavigator_failedToFollowAnchor_pulse)
        .exposed("documentNavigatorBookIsCorrupt:", &C::documentNavigatorBookIsCorrupt)
        .exposed("documentNavigator:willJumpToStorageAnchor:", &C::documentNavigator_willJumpToStorageAnchor)
        .exposed("documentNavigator:didJumpToStorageAnchor:withWillJumpReturn:",
                 &C::documentNavigator_didJumpToStorageAnchor_withWillJumpReturn)
        .exposed("documentNavigator:willJumpToPageLocation:", &C::documentNavigator_willJumpToPageLocation)
        .exposed("documentNavigator:didJumpToPageLocation:", &C::documentNavigator_didJumpToPageLocation)
        .exposed("documentNavigatorIsInTwoPageMode:", &C::documentNavigatorIsInTwoPageMode)
        .exposed("navigationUnitForChapterIndex:", &C::navigationUnitForChapterIndex)
        .exposed("switchToNavigationUnitForChapterIndex:", &C::switchToNavigationUnitForChapterIndex)
        .exposed("p_ensureInNavigationUnitForContentNode:", &C::p_ensureInNavigationUnitForContentNode)
        .exposed("contentNodeForPageIndex:", &C::contentNodeForPageIndex)
        .exposed("updateVisibleInfos", &C::updateVisibleInfos)
        .exposed("updateVisibleInfosWithPageIndex:", &C::updateVisibleInfosWithPageIndex)
        .exposed("targetRelativeRectForPoint:atPageIndex:chapterIndex:waitForContentNodeLoad:",
                 &C::targetRelativeRectForPoint_atPageIndex_chapterIndex_waitForContentNodeLoad)
        .exposed("targetRelativeRectForRelativePoint:atPageIndex:chapterIndex:waitForContentNodeLoad:",
                 &C::targetRelativeRectForRelativePoint_atPageIndex_chapterIndex_waitForContentNodeLoad)
        .exposed("zoomToRelativeTargetRect:atPageIndex:", &C::zoomToRelativeTargetRect_atPageIndex)
        .exposed("corruptBookAlert", &C::corruptBookAlert);
}

// Goes through the runtime instead of calling the implementation directly, so a C++ caller and a
// sender of the selector reach the same method, whichever one is registered for the object's
// class.
bool HXDocumentViewController::followLink(OBObject* link) {
    static const OBSel sel = obSel("followLink:");
    return obSend<bool>(this, sel, link);
}
