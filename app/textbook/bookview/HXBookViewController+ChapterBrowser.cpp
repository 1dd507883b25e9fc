// The book view's answers to the chapter browser: the book's chapters, pages and page numbers taken from the
// document view, a page opened from its thumbnail (start, end, cancel), and the content nodes of the
// thumbnails on screen loaded ahead.
#include "HXBookViewController.h"
#include "HXSendByName.h"

#include "app/textbook/navigation/HXTOCViewController.h"
#include "app/textbook/bookview/HXToolbarController.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/model/HXDocumentLinkResolver.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXTOCModel.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUPerformanceTest.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>

namespace {

// Shared by the start and the end of the timer in the didTransition method, so that both calls
// name the same measurement.
constexpr const char* kTOCToDocumentTimer = "Rarozaro:TOCToLoadDocument";

// Gives null both for missing pages and for a canvas of another class, so callers test the result
// before use.
HXInteractiveCanvasController* canvasOf(HXDocumentViewController* pages) {
    return pages ? dynamic_cast<HXInteractiveCanvasController*>(pages->interactiveCanvasController()) : nullptr;
}

using NodeSet = std::vector<Ref<HXModelContentNode>>;

// Compares by address: two different nodes with equal content count as different.
bool holds(const NodeSet& set, const HXModelContentNode* node) {
    return std::any_of(set.begin(), set.end(), [node](const Ref<HXModelContentNode>& n) { return n.get() == node; });
}

// Removing a node that is not in the set does nothing, so a callback may call this more than once
// for the same node.
void drop(NodeSet& set, const HXModelContentNode* node) {
    std::erase_if(set, [node](const Ref<HXModelContentNode>& n) { return n.get() == node; });
}

// A page that failed to load has already taken the canvas out of static mode; ending it twice is an error.
void leaveStaticMode(HXInteractiveCanvasController* canvas, bool flush) {
    // Ends the two modes in the reverse order of the begin calls in willTransition. The check on
    // staticLayoutAndRenderOnThread is what makes a second call harmless.
    if (!canvas || !canvas->staticLayoutAndRenderOnThread()) return;
    canvas->endStaticLayoutAndRender(flush);
    canvas->didEndFreeTransform();
}

}  // namespace

// --- Forwarded answers -------------------------------------------------------------------------------------

Ref<OBObject> HXBookViewController::documentRootForChapterBrowserController(OBObject*) {
    return Ref<OBObject>(static_cast<OBObject*>(documentRoot()));
}

Ref<OBObject> HXBookViewController::navigationUnitForChapterBrowserController_chapterIndex(OBObject*, uint64_t chapter) {
    // The browser may ask before the document view exists; null is the answer then. The other
    // forwarded answers below use null, zero, false or an empty rectangle in the same way.
    return mDocumentViewController ? Ref<OBObject>(mDocumentViewController->navigationUnitForChapterIndex(chapter)) : nullptr;
}

// Goes through the document's properties, so the page type is the one chosen for the chapter
// browser, which need not be the one the document view is showing. The page number strings below
// rely on this same answer.
Ref<OBObject> HXBookViewController::presentationTypeForChapterBrowserController(OBObject*) {
    HXDocumentRoot* root = documentRoot();
    Ref<HXDocumentProperties> properties = root ? root->properties() : nullptr;
    return properties ? Ref<OBObject>(properties->chapterBrowserPagePresentationType()) : nullptr;
}

Ref<OBObject> HXBookViewController::introMediaViewControllerForChapterBrowserController(OBObject*) { return mIntroMediaViewController; }

uint64_t HXBookViewController::chapterCountForChapterBrowserController(OBObject*) {
    HXDocumentRoot* root = documentRoot();
    Ref<HXTOCModel> toc = root ? root->tocModel() : nullptr;
    // One chapter per tile of the contents model, so valid chapter indexes here run from 0 to this
    // count minus 1.
    return toc ? toc->tiles().size() : 0;
}

Ref<OBObject> HXBookViewController::chapterBrowserController_tocTileModelAtIndex(OBObject*, uint64_t index) {
    HXDocumentRoot* root = documentRoot();
    Ref<HXTOCModel> toc = root ? root->tocModel() : nullptr;
    // The index comes from the caller and is checked before the access: with 5 tiles, index 4
    // gives the last tile and index 5 gives null.
    return toc && index < toc->tiles().size() ? Ref<OBObject>(toc->tiles()[index]) : nullptr;
}

GFRect HXBookViewController::chapterBrowserController_rectForRelativePageIndex_chapterIndex(OBObject*, uint64_t page, uint64_t chapter) {
    return mDocumentViewController ? mDocumentViewController->rectForRelativePageIndex_chapterIndex(page, chapter) : GFRectZero;
}

GFRect HXBookViewController::chapterBrowserController_targetRelativeRectForRelativePoint_atPageIndex_chapterIndex(
    OBObject*, GFPoint point, uint64_t page, uint64_t chapter) {
    if (!mDocumentViewController) return GFRectZero;
    // The final false is the waitForContentNodeLoad argument: the browser's question does not ask
    // for a wait on the page's load. The same holds for the variant below.
    return mDocumentViewController->targetRelativeRectForRelativePoint_atPageIndex_chapterIndex_waitForContentNodeLoad(point, page,
                                                                                                                   chapter, false);
}

GFRect HXBookViewController::chapterBrowserController_targetRelativeRectForPoint_atPageIndex_chapterIndex(OBObject*, GFPoint point,
                                                                                                         uint64_t page, uint64_t chapter) {
    if (!mDocumentViewController) return GFRectZero;
    return mDocumentViewController->targetRelativeRectForPoint_atPageIndex_chapterIndex_waitForContentNodeLoad(point, page, chapter,
                                                                                                           false);
}

Ref<OBObject> HXBookViewController::canvasScrollViewForChapterBrowserController(OBObject*) {
    return mDocumentViewController ? Ref<OBObject>(static_cast<OBObject*>(mDocumentViewController->canvasScrollView())) : nullptr;
}

uint64_t HXBookViewController::chapterBrowserController_relativePageIndexForLink(OBObject*, OBObject* link) {
    if (!mDocumentViewController) return OBNotFound;
    // The document is loaded before its navigator is asked for the link's page. OBNotFound is also
    // the answer when there is no document view or the call by name gets none.
    mDocumentViewController->ensureDocumentIsLoaded();
    return hxAskByName<uint64_t>(mDocumentViewController->documentNavigator(), "relativePageIndexForLink:", OBNotFound, link);
}

bool HXBookViewController::chapterBrowserController_isCurrentlyDisplayedPageForRelativePageIndex_andChapterIndex(OBObject*, uint64_t page,
                                                                                                                uint64_t chapter) {
    // Both parts must match, because page indexes start again in each chapter: page 0 of chapter 1
    // and page 0 of chapter 2 differ only in the chapter.
    return mDocumentViewController && chapter == mDocumentViewController->currentChapter() &&
           page == mDocumentViewController->currentRelativePageIndex();
}

// The browser itself is passed on as the toolbar's theme delegate. The chapter index is not used.
void HXBookViewController::chapterBrowserController_updateTitleForChapterIndex(OBObject* browser, uint64_t) {
    if (HXToolbarController* toolbar = hxToolbarController()) toolbar->updateViewStateWithThemeDelegate(browser);
}

// The previews come with the preview screens; until then there is none to show.
Ref<OBObject> HXBookViewController::chapterBrowserController_previewViewControllerForModelLink(OBObject*, OBObject* link) {
    return hxAskByName<Ref<OBObject>>(this, "previewViewControllerForModelLink:willPulse:", Ref<OBObject>(), link, false);
}

// Shares the chapter browser's path. Null can stand for the browser because that method ignores
// the argument; a result that is not a view controller comes back as null.
Ref<UXViewController> HXBookViewController::previewViewControllerForTOC_modelLink(HXTOCViewController*, OBObject* link) {
    return obCast<UXViewController>(chapterBrowserController_previewViewControllerForModelLink(nullptr, link));
}

// Looked up by name like the model link variant, with null as the fallback and willPulse set to
// false.
Ref<OBObject> HXBookViewController::chapterBrowserController_previewViewControllerForNavigableAnchor(OBObject*, OBObject* anchor) {
    return hxAskByName<Ref<OBObject>>(this, "previewViewControllerForNavigableAnchor:willPulse:", Ref<OBObject>(), anchor, false);
}

bool HXBookViewController::chapterBrowserController_navigateToLinkInDVC(OBObject*, OBObject* link) {
    // An object that is not an HXModelLink reaches navigateToLinkInDVC as null, since dynamic_cast
    // gives null for a foreign class.
    return navigateToLinkInDVC(dynamic_cast<HXModelLink*>(link));
}

Ref<OBObject> HXBookViewController::presentingViewControllerForChapterBrowserController(OBObject*) { return Ref<OBObject>(this); }

bool HXBookViewController::isCompactWidthForChapterBrowserController(OBObject*) { return isCompactWidth(); }

// Without a trait collection the height counts as not compact.
bool HXBookViewController::isCompactHeightForChapterBrowserController(OBObject*) {
    Ref<UXTraitCollection> traits = traitCollection();
    return traits && traits->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
}

bool HXBookViewController::isTwoUpForChapterBrowserController(OBObject*) {
    return mDocumentViewController && mDocumentViewController->isTwoUp();
}

bool HXBookViewController::isLastPageInChapterForChapterBrowserController_pageIndex_chapterIndex(OBObject*, uint64_t page,
                                                                                                 uint64_t chapter) {
    return mDocumentViewController && mDocumentViewController->isLastPageInChapterForRelativePageIndex_chapterIndex(page, chapter);
}

bool HXBookViewController::isSinglePageInChapterForChapterBrowserController_chapterIndex(OBObject*, uint64_t chapter) {
    return mDocumentViewController && mDocumentViewController->isSinglePageChapterForChapterIndex(chapter);
}

bool HXBookViewController::chapterBrowserController_shouldShowShroudForVisibleSize(OBObject* browser, GFSize size) {
    // The size question is passed on only when the browser is not the visible controller and no
    // contents resize is running; otherwise the answer is no whatever the size.
    if (browser == static_cast<OBObject*>(_visibleViewController.get()) || _transitioningTOCSize) return false;
    return p_shouldShowShroudForVisibleSize(size);
}

// --- Page numbers ------------------------------------------------------------------------------------------

std::string HXBookViewController::chapterBrowserController_pageNumberStringForRelativePageIndex_andChapterIndex(OBObject* browser,
                                                                                                               uint64_t page,
                                                                                                               uint64_t chapter) {
    HXNavigationUnit* unit = mDocumentViewController ? mDocumentViewController->navigationUnitForChapterIndex(chapter) : nullptr;
    HXDocumentRoot* root = mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr;
    Ref<HXDocumentNavigationModel> navigation = root ? root->navigationModel() : nullptr;
    // The same type is used for finding the chapter's first page and for making the string. Mixing
    // two types would mix two different paginations.
    Ref<HXPresentationType> type = obCast<HXPresentationType>(presentationTypeForChapterBrowserController(browser));
    if (!unit || !navigation || !type) return {};
    // Asks for relative page 0 to find where the chapter starts in the whole book. If the chapter
    // starts at absolute page 12, relative page 3 becomes 12 + 3 = 15, and the string is made for
    // page 15.
    const uint64_t first = unit->absolutePageIndexForRelativePageIndex_forPresentationType(0, type.get());
    // OBNotFound is a marker and not a page index, so it has to be caught before the page is added
    // to it.
    if (first == OBNotFound) return {};
    return navigation->pageNumberStringForAbsolutePageIndex_forPresentationType(first + page, type.get());
}

// --- Opening a page from its thumbnail ---------------------------------------------------------------------

void HXBookViewController::chapterBrowserController_willTransitionToPageIndex_chapterIndex_freeTransform(OBObject*, uint64_t page,
                                                                                                         uint64_t chapter,
                                                                                                         bool freeTransform) {
    // A strong reference held for the whole transition; the load callbacks below capture it too,
    // so the document view outlives them even if the member changes.
    Ref<HXDocumentViewController> pages = mDocumentViewController;
    if (!pages) return;
    // Stays set until the transition ends or is cancelled. Both of those methods clear it, so one
    // of them has to follow this call.
    _disallowRotate = true;
    // In a free transform the toolbar is left as it is; otherwise it is hidden with animation.
    if (!freeTransform)
        if (HXToolbarController* toolbar = hxToolbarController()) toolbar->setToolbarHidden_animated(true, true);
    // The document view goes in behind the browser here and is brought to the front when the
    // transition ends. A cancel takes it out again.
    p_insertDVCInBackAnimated(true);
    // A book opened on its contents has not loaded its pages yet: the canvas comes with the load.
    pages->ensureDocumentIsLoaded();
    // Must come before the page's content node is asked for, because that lookup takes a page
    // index without a chapter.
    pages->switchToNavigationUnitForChapterIndex(chapter);
    hxTellByName(mBookLinkResolver.get(), "setDocumentLinkResolver:", static_cast<OBObject*>(pages->documentLinkResolver().get()));
    hxTellByName(pages->documentNavigator(), "setVisitedPagesAfterOpening:", true);

    // A path still set here means an earlier transition was neither applied nor cancelled. It is
    // reported and then replaced, and the earlier callbacks no longer match unless they were for
    // the same chapter and page.
    if (mPendingPageIndexPath)
        RVU_ASSERT_FAILURE("-[HXBookViewController chapterBrowserController:willTransitionToPageIndex:chapterIndex:freeTransform:]",
                           "expected nil value for '%s'", std::string("mPendingPageIndexPath"));
    // Stored as chapter, then page. p_updateCanvasWithPendingPageIndexPath reads position 1, so
    // the order matters: chapter 2, page 5 is kept as {2, 5} and yields 5.
    Ref<OBIndexPath> pending = OBIndexPath::indexPathWithIndexes({chapter, page});
    mPendingPageIndexPath = pending;

    // Held strongly because the error callback may need it long after this method has returned.
    Ref<HXInteractiveCanvasController> canvas(canvasOf(pages.get()));
    if (canvas) {
        // Reversed with false at the end of the transition. The free transform is begun before the
        // static mode, and leaveStaticMode undoes the two the other way round.
        canvas->setSuppressRevealScrollViewOnLayoutAndRender(!freeTransform);
        canvas->didBeginFreeTransform();
        canvas->beginStaticLayoutAndRender();
    }

    Ref<HXModelContentNode> node = pages->contentNodeForPageIndex(page);
    // The pending path stays set without a node, so the end of the transition can still apply the
    // page.
    if (!node) return;
    node->startLoading();
    // Keeps the controller alive for as long as the node holds the callbacks, so they can use its
    // members without a check.
    Ref<HXBookViewController> self(this);
    node->performWhenFinishedLoading_onError(
        [self, pages, pending, page] {
            // A later transition, or the end that already applied this page, leaves nothing for this one.
            if (!self->mPendingPageIndexPath || !self->mPendingPageIndexPath->isEqual(pending.get())) return;
            // Done before the page is applied, so a guided pan target from before the transition
            // is gone when the canvas changes.
            hxTellByName(pages->guidedPanController(), "clearTarget");
            self->p_updateCanvasWithPendingPageIndexPath();
            // The preview goes after the canvas has been given the page, so it is not taken away
            // too early.
            pages->removePreviewForRelativePageIndex(page);
        },
        [self, pages, canvas, pending] {
            // Only this transition's page is dropped; a later one keeps its own.
            if (self->mPendingPageIndexPath && self->mPendingPageIndexPath->isEqual(pending.get())) self->mPendingPageIndexPath = nullptr;
            // Runs even if a later transition has replaced the path. The canvas may already be out
            // of static mode, and the helper then does nothing.
            leaveStaticMode(canvas.get(), true);
            pages->corruptBookAlert();
        });
}

// Applies the pending page at most once. The load callback and the end of the transition both call
// it; whichever comes first clears the path, and the second call returns at once.
void HXBookViewController::p_updateCanvasWithPendingPageIndexPath() {
    if (!mPendingPageIndexPath || !mDocumentViewController) return;
    const uint64_t page = mPendingPageIndexPath->indexAtPosition(1);
    // Updates are allowed before the visible infos are changed on the next line. A cancelled
    // transition sets this back to false.
    hxTellByName(mDocumentViewController.get(), "setVisibleInfoUpdatesAllowedInLandscape:", true);
    mDocumentViewController->updateVisibleInfosWithPageIndex(page);
    mPendingPageIndexPath = nullptr;
}

void HXBookViewController::chapterBrowserController_didTransitionToPageIndex_chapterIndex_relativeTargetRect(OBObject* browser,
                                                                                                             uint64_t page, uint64_t,
                                                                                                             GFRect target) {
    Ref<HXDocumentViewController> pages = mDocumentViewController;
    if (!pages) return;
    // Measures from here until the document is in front; the early return above leaves the timer
    // untouched.
    RVUPerformanceTest::sharedInstance()->startTimer(kTOCToDocumentTimer);
    // Remembers whether this call put the spinner up, so that one shown by somebody else is not
    // hidden below.
    const bool madeSpinner = setupLoadSpinner();
    // Blocks until the page is loaded and paginated, because the layout below needs its content.
    if (Ref<HXModelContentNode> node = pages->contentNodeForPageIndex(page)) node->waitUntilFinishedLoadingAndPaginating();

    HXInteractiveCanvasController* canvas = canvasOf(pages.get());
    // Groups the page change, the layout and the scroll view's opacity, so they appear together
    // and no half-finished state is shown.
    UXTransaction::begin();
    // Does nothing if the load callback has already applied the page during the wait.
    p_updateCanvasWithPendingPageIndexPath();
    if (canvas) canvas->layoutIfNeeded();
    if (UXView* scroll = pages->canvasScrollView()) scroll->layer()->setOpacity(1);
    UXTransaction::commit();
    // Comes after the commit, when the canvas has been laid out for the new page.
    pages->updateVisibleInfos();
    if (madeSpinner) hideLoadSpinner();
    // No flush at a normal end, unlike after a cancel or a failed load, where true is passed. If
    // the load failed, the canvas has left static mode already and this is skipped.
    leaveStaticMode(canvas, false);
    // Takes back what willTransition set, so later layouts may reveal the scroll view again.
    if (canvas) canvas->setSuppressRevealScrollViewOnLayoutAndRender(false);

    // Null if the browser is not a view controller; the decision below gets that null as it is.
    auto* toc = dynamic_cast<UXViewController*>(browser);
    if (shouldKeepTOCInBackground(toc)) p_addViewControllerInBack(toc);
    else hideTOC();
    hideToolbarAnimated(false);
    p_showDVCInFront();
    RVUPerformanceTest::sharedInstance()->endTimer(kTOCToDocumentTimer);

    // The controller is asked first, by name. The history gets the same message only if that call
    // reports false, so one transition is not recorded twice.
    if (!hxTellByName(this, "recordCurrentLocationInHistory")) hxTellByName(bookspotHistorySlave().get(), "recordCurrentLocationInHistory");
    // The zoom waits until the page is in front and its location is in the history.
    pages->zoomToRelativeTargetRect_atPageIndex(target, page);
    // Rotation is allowed again only now, after the switch is complete.
    _disallowRotate = false;
    setNeedsStatusBarAppearanceUpdate();
}

// Undoes the steps of willTransition: static mode, the node's load, the inserted document view and
// the pending page. The chapter argument is not used; the page is looked up in the document view's
// current chapter.
void HXBookViewController::chapterBrowserController_cancelledTransitionToPageIndex_chapterIndex(OBObject*, uint64_t page, uint64_t) {
    Ref<HXDocumentViewController> pages = mDocumentViewController;
    if (pages) {
        leaveStaticMode(canvasOf(pages.get()), true);
        if (Ref<HXModelContentNode> node = pages->contentNodeForPageIndex(page)) node->cancelLoading();
        p_removeViewController(pages.get());
        // Turns off again what applying a pending page had turned on.
        hxTellByName(pages.get(), "setVisibleInfoUpdatesAllowedInLandscape:", false);
    }
    // A finished load that reports later finds no pending path and leaves the canvas alone. This
    // and the rotation flag are reset even when there is no document view.
    mPendingPageIndexPath = nullptr;
    _disallowRotate = false;
}

// --- Preloading --------------------------------------------------------------------------------------------

void HXBookViewController::chapterBrowserController_preloadContentNodesForPageRange_chapterIndex(OBObject*, OBRange range,
                                                                                               uint64_t chapter) {
    preloadContentNodesForPageRange_chapterIndex(range, chapter);
}

void HXBookViewController::cancelPreloadOfContentNodesForChapterBrowserController(OBObject*) { cancelPreloadOfContentNodes(); }

void HXBookViewController::preloadContentNodesForPageRange_chapterIndex(OBRange range, uint64_t chapter) {
    // The invalid range is not an empty one: it returns here and leaves a running preload as it
    // is, while a range of length 0 goes on and cancels the earlier nodes.
    if (range.location == OBInvalidRange.location && range.length == OBInvalidRange.length) return;
    HXDocumentRoot* root = documentRoot();
    HXNavigationUnit* unit = mDocumentViewController ? mDocumentViewController->navigationUnitForChapterIndex(chapter) : nullptr;
    Ref<HXPresentationType> type = root ? HXPresentationType::paginatedPresentationTypeInContext(root->context()) : nullptr;
    // Holds the nodes still loading for this range. The member owns it in the end, and the
    // callbacks hold it weakly, so those of a replaced preload find no set to change.
    auto started = std::make_shared<NodeSet>();
    // If the unit or the type is missing, the new set stays empty and the code below cancels the
    // whole earlier preload.
    if (unit && type) {
        Weak<HXBookViewController> weakSelf(this);
        std::weak_ptr<NodeSet> weakSet = started;
        // The range counts pages relative to the chapter: location 4 and length 3 ask for pages 4,
        // 5 and 6. Pages without a node are skipped.
        for (uint64_t i = 0; i < range.length; ++i) {
            Ref<HXModelContentNode> node = unit->contentNodeForRelativePageIndex_forPresentationType(range.location + i, type.get());
            if (!node) continue;
            // Added before the load starts, so that a callback that runs at once finds the node
            // and can remove it. A node that comes back for a second page is kept once.
            if (!holds(*started, node.get())) started->push_back(node);
            node->startLoading();
            // Used only to compare addresses and never followed. A strong reference in the node's
            // own callback would make the node keep itself alive.
            HXModelContentNode* key = node.get();
            node->performWhenFinishedLoading_onError(
                [weakSet, key] {
                    if (auto set = weakSet.lock()) drop(*set, key);
                },
                [weakSet, weakSelf, key] {
                    // A failed node leaves the set just like a finished one. The alert needs the
                    // controller, which may be gone by then, hence the weak reference.
                    if (auto set = weakSet.lock()) drop(*set, key);
                    Ref<HXBookViewController> self = weakSelf.lock();
                    if (self && self->mDocumentViewController) self->mDocumentViewController->corruptBookAlert();
                });
        }
    }
    // Runs after the new loads were started, so nodes wanted by both ranges keep loading. If nodes
    // 4, 5 and 6 were loading and 5, 6 and 7 are now, only 4 is cancelled.
    if (mPreloadingContentNodes)
        for (const Ref<HXModelContentNode>& old : *mPreloadingContentNodes)
            if (!holds(*started, old.get())) old->cancelLoading();
    // Releases the earlier set, after which the weak pointers in its callbacks no longer lock.
    mPreloadingContentNodes = std::move(started);
}

void HXBookViewController::cancelPreloadOfContentNodes() {
    // The set is taken out of the member first, so the controller already reports no preload while
    // the nodes are being cancelled. A second call finds nothing and returns.
    std::shared_ptr<NodeSet> nodes = std::move(mPreloadingContentNodes);
    mPreloadingContentNodes = nullptr;
    if (!nodes) return;
    for (const Ref<HXModelContentNode>& node : *nodes) node->cancelLoading();
    nodes->clear();
}

// Returns a copy, so the caller can walk it while callbacks shrink the original. Finished and
// failed nodes have dropped out, and without a preload the list is empty.
std::vector<Ref<HXModelContentNode>> HXBookViewController::preloadingContentNodes() const {
    return mPreloadingContentNodes ? *mPreloadingContentNodes : std::vector<Ref<HXModelContentNode>>();
}

// --- Table-of-contents members -----------------------------------------------------------------------------

void HXBookViewController::setupDVCForTOCController(HXTOCViewController*) {
    // If the document view is already the visible one it must not be moved behind, so nothing is
    // done.
    if (_visibleViewController.get() != mDocumentViewController.get()) p_insertDVCBehind();
}

void HXBookViewController::TOCShowToolbarAnimated(bool animated) {
    // The first test is needed because both pointers may be null, and two nulls would compare
    // equal. Requests made while another view is in front are ignored.
    if (_visibleViewController && _visibleViewController.get() == mChapterBrowserController.get()) showToolbarAnimated(animated);
}

// The same condition as for showing, so the browser can hide the toolbar only while it is itself
// in front.
void HXBookViewController::TOCHideToolbarAnimated(bool animated) {
    if (_visibleViewController && _visibleViewController.get() == mChapterBrowserController.get()) hideToolbarAnimated(animated);
}

// Makes the methods reachable by their selector strings. A caller by name depends on the exact
// string, colons included, so a method renamed in C++ must keep its string here.
void HXBookViewController::obRegisterChapterBrowser(OBRegistry& r) {
    using C = HXBookViewController;
    // Each colon in a string stands for one argument of the method bound to it, so a changed
    // parameter list needs a changed string. Besides the browser's questions, the list holds the
    // contents view's calls, the preload methods and the step that applies the pending page.
    r.extend<C>()
        .adopts("HXChapterBrowserControllerDelegate")
        .exposed("documentRootForChapterBrowserController:", &C::documentRootForChapterBrowserController)
        .exposed("navigationUnitForChapterBrowserController:chapterIndex:", &C::navigationUnitForChapterBrowserController_chapterIndex)
        .exposed("presentationTypeForChapterBrowserController:", &C::presentationTypeForChapterBrowserController)
        .exposed("chapterBrowserController:previewViewControllerForModelLink:", &C::chapterBrowserController_previewViewControllerForModelLink)
        .exposed("chapterBrowserController:previewViewControllerForNavigableAnchor:",
                 &C::chapterBrowserController_previewViewControllerForNavigableAnchor)
        .exposed("chapterBrowserController:willTransitionToPageIndex:chapterIndex:freeTransform:",
                 &C::chapterBrowserController_willTransitionToPageIndex_chapterIndex_freeTransform)
        .exposed("chapterBrowserController:didTransitionToPageIndex:chapterIndex:relativeTargetRect:",
                 &C::chapterBrowserController_didTransitionToPageIndex_chapterIndex_relativeTargetRect)
        .exposed("chapterBrowserController:cancelledTransitionToPageIndex:chapterIndex:",
                 &C::chapterBrowserController_cancelledTransitionToPageIndex_chapterIndex)
        .exposed("chapterBrowserController:rectForRelativePageIndex:chapterIndex:",
                 &C::chapterBrowserController_rectForRelativePageIndex_chapterIndex)
        .exposed("chapterCountForChapterBrowserController:", &C::chapterCountForChapterBrowserController)
        .exposed("chapterBrowserController:tocTileModelAtIndex:", &C::chapterBrowserController_tocTileModelAtIndex)
        .exposed("canvasScrollViewForChapterBrowserController:", &C::canvasScrollViewForChapterBrowserController)
        .exposed("chapterBrowserController:relativePageIndexForLink:", &C::chapterBrowserController_relativePageIndexForLink)
        .exposed("chapterBrowserController:updateTitleForChapterIndex:", &C::chapterBrowserController_updateTitleForChapterIndex)
        .exposed("chapterBrowserController:pageNumberStringForRelativePageIndex:andChapterIndex:",
                 &C::chapterBrowserController_pageNumberStringForRelativePageIndex_andChapterIndex)
        .exposed("chapterBrowserController:isCurrentlyDisplayedPageForRelativePageIndex:andChapterIndex:",
                 &C::chapterBrowserController_isCurrentlyDisplayedPageForRelativePageIndex_andChapterIndex)
        .exposed("chapterBrowserController:preloadContentNodesForPageRange:chapterIndex:",
                 &C::chapterBrowserController_preloadContentNodesForPageRange_chapterIndex)
        .exposed("cancelPreloadOfContentNodesForChapterBrowserController:", &C::cancelPreloadOfContentNodesForChapterBrowserController)
        .exposed("introMediaViewControllerForChapterBrowserController:", &C::introMediaViewControllerForChapterBrowserController)
        .exposed("chapterBrowserController:targetRelativeRectForRelativePoint:atPageIndex:chapterIndex:",
                 &C::chapterBrowserController_targetRelativeRectForRelativePoint_atPageIndex_chapterIndex)
        .exposed("chapterBrowserController:targetRelativeRectForPoint:atPageIndex:chapterIndex:",
                 &C::chapterBrowserController_targetRelativeRectForPoint_atPageIndex_chapterIndex)
        .exposed("chapterBrowserController:shouldShowShroudForVisibleSize:", &C::chapterBrowserController_shouldShowShroudForVisibleSize)
        .exposed("chapterBrowserController:navigateToLinkInDVC:", &C::chapterBrowserController_navigateToLinkInDVC)
        .exposed("presentingViewControllerForChapterBrowserController:", &C::presentingViewControllerForChapterBrowserController)
        .exposed("isCompactWidthForChapterBrowserController:", &C::isCompactWidthForChapterBrowserController)
        .exposed("isCompactHeightForChapterBrowserController:", &C::isCompactHeightForChapterBrowserController)
        .exposed("isTwoUpForChapterBrowserController:", &C::isTwoUpForChapterBrowserController)
        .exposed("isLastPageInChapterForChapterBrowserController:pageIndex:chapterIndex:",
                 &C::isLastPageInChapterForChapterBrowserController_pageIndex_chapterIndex)
        .exposed("isSinglePageInChapterForChapterBrowserController:chapterIndex:",
                 &C::isSinglePageInChapterForChapterBrowserController_chapterIndex)
        .exposed("previewViewControllerForTOC:modelLink:", &C::previewViewControllerForTOC_modelLink)
        .exposed("preloadContentNodesForPageRange:chapterIndex:", &C::preloadContentNodesForPageRange_chapterIndex)
        .exposed("cancelPreloadOfContentNodes", &C::cancelPreloadOfContentNodes)
        .exposed("p_updateCanvasWithPendingPageIndexPath", &C::p_updateCanvasWithPendingPageIndexPath)
        .exposed("setupDVCForTOCController:", &C::setupDVCForTOCController)
        .exposed("TOCShowToolbarAnimated:", &C::TOCShowToolbarAnimated)
        .exposed("TOCHideToolbarAnimated:", &C::TOCHideToolbarAnimated);
}
