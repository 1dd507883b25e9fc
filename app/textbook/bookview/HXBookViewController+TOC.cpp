// Pages and contents switching: which table of contents belongs to the book, how the pages and a table of
// contents change places (at once, by zooming the page into its thumbnail, by a split transition, by a
// pinch), and the answers a table of contents asks of the book's top screen.
#include "HXBookViewController.h"
#include "app/textbook/widgets/HXWFreeTransformController.h"
#include "HXSendByName.h"

#include "app/textbook/navigation/HXFlowTOCViewController.h"
#include "app/textbook/bookview/HXToolbarController.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentLinkResolver.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelBoundAnchor.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXPageLocation.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModelEntry.h"
#include "app/textbook/navigation/HXTOCSplitTransitionView.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPinchGestureRecognizer.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cmath>

namespace {

// The vantage reasons of the switches (the widgets' header and the document view's each name some).
constexpr const char* kToDVC = "HXVantageChangeReasonTransitionToDVC";
constexpr const char* kToTOC = "HXVantageChangeReasonTransitionToTOC";
// Serves twice: as the class name looked up at run time and as the nib name handed to the new
// browser.
constexpr const char* kChapterBrowserClass = "HXChapterBrowserController";
constexpr double kZoomIntoThumbnailSeconds = 0.3;
constexpr double kSplitToPageSeconds = 0.65;
constexpr double kPinchSplitSeconds = 0.3;
// Compared in single precision, as the ratio test always was.
constexpr double kShroudRatioTolerance = double(0.01f);

// A message to a collaborator another folder builds; sent only when answered.
bool answers(OBObject* target, const char* selector) { return target && obRespondsToSelector(target, obSel(selector)); }


// A null anchor and an anchor that doesn't know the message both give OBNotFound, so callers have
// a single value to test before they fall back to the anchor's node.
uint64_t absolutePageOfAnchor(OBObject* anchor) {
    return answers(anchor, "absolutePageIndex") ? obSend<uint64_t>(anchor, obSel("absolutePageIndex")) : OBNotFound;
}

}  // namespace

// --- The two tables of contents --------------------------------------------------------------------------

// The chapter browser's folder is added after this one: the browser is made by its class name, and a program
// that opens textbooks links it.
HXTOCViewController* HXBookViewController::p_chapterBrowserControllerMakingIfNeeded() {
    // The field holds a plain object, so the cast both checks that something was made and gives it
    // its type. Later calls return the same browser.
    if (auto* made = dynamic_cast<HXTOCViewController*>(mChapterBrowserController.get())) return made;
    // A reflowable book has no chapter browser, and without a document view there is no model to
    // show. Callers therefore have to cope with null, as they do when the class isn't linked.
    if (!mBookDescription || mBookDescription->isEpub() || !mDocumentViewController) return nullptr;
    OBClass* cls = obClassNamed(kChapterBrowserClass);
    Ref<OBObject> made = cls ? cls->makeInstance() : nullptr;
    auto* browser = dynamic_cast<HXTOCViewController*>(made.get());
    if (!browser) return nullptr;
    browser->initWithNibName_bundle_bookPropertiesDelegate_delegate(kChapterBrowserClass, nullptr, this, this);
    addChildViewController(browser);
    HXDocumentRoot* root = mDocumentViewController->hxDocumentRoot();
    // Without a document root the browser is given a null data source. The cast makes the argument
    // a plain object pointer, the type this message is sent with.
    obSend<void>(browser, obSel("setDataSource:"), static_cast<OBObject*>(root ? root->tocModel().get() : nullptr));
    browser->setStatusBarOwner(this);
    hxTellByName(browser, "setPageAreaBackgroundColor:", viewBackgroundColor().get());
    // Stored last, so an early return above leaves the field empty and the next call tries again.
    // Until this line p_isTOCViewController doesn't recognise the browser.
    mChapterBrowserController = made;
    return browser;
}

HXFlowTOCViewController* HXBookViewController::p_flowTocViewControllerMakingIfNeeded() {
    // Unlike the chapter browser, the flow table can be made for either kind of book; it needs
    // only the document view. The pinch relies on that, since it shows this table even in a
    // fixed-layout book.
    if (auto* made = dynamic_cast<HXFlowTOCViewController*>(mFlowTocViewController.get())) return made;
    if (!mDocumentViewController) return nullptr;
    Ref<HXFlowTOCViewController> flow = HXFlowTOCViewController::makeWithBookPropertiesDelegate_delegate(this, this);
    addChildViewController(flow.get());
    HXDocumentRoot* root = mDocumentViewController->hxDocumentRoot();
    obSend<void>(flow.get(), obSel("setDataSource:"), static_cast<OBObject*>(root ? root->tocModel().get() : nullptr));
    flow->setStatusBarOwner(this);
    if (root) flow->setZipPackage(root->zipPackage());
    const bool reflowable = mBookDescription && mBookDescription->isEpub();
    // A fixed-layout book has its page numbers from the start. A reflowable one gets them later,
    // through the pagination controller that p_giveFlowTOCPagination hands over, and only such a
    // book takes the theme.
    flow->setHasPaginatedData(!reflowable);
    if (reflowable) flow->setTheme(hxTheme());
    mFlowTocViewController = flow;
    return flow.get();
}

bool HXBookViewController::p_isTOCViewController(UXViewController* controller) {
    // Compares with the fields instead of calling the making methods, so asking the question
    // doesn't create a table of contents. Null is refused first, because an unmade table is null
    // as well and would match.
    return controller && (controller == mFlowTocViewController.get() || controller == mChapterBrowserController.get());
}

HXTOCViewController* HXBookViewController::p_selectedTocViewController() {
    // The choice is worked out on each call from the current presentation and the kind of book, so
    // it can change under a caller when the presentation changes. An EPUB takes the flow table
    // whatever its presentation; a fixed-layout book takes it only in a flow presentation. Asking
    // also makes the chosen controller if it doesn't exist yet.
    HXPresentationType* type = mDocumentViewController ? mDocumentViewController->currentPresentationType() : nullptr;
    const bool flow = (type && type->isFlow()) || (mBookDescription && mBookDescription->isEpub());
    if (flow) return p_flowTocViewControllerMakingIfNeeded();
    return p_chapterBrowserControllerMakingIfNeeded();
}

HXTOCViewController* HXBookViewController::p_unselectedTocViewController() {
    HXTOCViewController* selected = p_selectedTocViewController();
    // For an EPUB the selected one is the flow table, so the browser is asked for and the answer
    // is null. If nothing could be selected, the flow table is returned.
    if (selected && selected == mFlowTocViewController.get()) return p_chapterBrowserControllerMakingIfNeeded();
    return p_flowTocViewControllerMakingIfNeeded();
}

bool HXBookViewController::shouldKeepTOCInBackground(UXViewController* controller) {
    // The flow table is taken out of the view tree when the pages come forward, while the chapter
    // browser stays loaded behind them. removeTOC, the shroud question and the presentation change
    // all rest on this one test.
    return controller && controller == mChapterBrowserController.get();
}

void HXBookViewController::p_setVisibleViewControllerToViewController_reason(UXViewController* controller,
                                                                              const std::string& reason) {
    // Repeating the current controller does nothing, so observers don't get a pair of vantage
    // notices for a switch that didn't happen.
    if (controller == _visibleViewController.get()) return;
    // The order matters to whoever listens: the first notice goes out while the old controller is
    // still the visible one, the second after the field holds the new one.
    vantageWillChangeBy_reason(this, reason);
    _visibleViewController = Ref<UXViewController>(controller);
    vantageDidChangeBy_reason(this, reason);
    if (mBookDescription && mBookDescription->isEpub())
        UXView::animateWithDuration_animations(0.2, [this] { hxTellByName(this, "p_updateFromTheme"); });
    else
        hxTellByName(this, "p_updateFromTheme");
    p_updateToolbarButtonStates();
    p_updateCenterTitle();
    if (p_isTOCViewController(controller)) p_setNavigationOverlayHidden_animated_autoHides(true, true, false);
    HXDocumentRoot* root = mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr;
    Ref<OBObject> history = root ? root->bookspotHistorySlave() : nullptr;
    // The flag is true only while the pages are in front. The null test keeps a missing controller
    // from matching a missing document view.
    hxTellByName(history.get(), "setSeekDistinctSpots:", controller && controller == mDocumentViewController.get());
    hxTellByName(UXApplication::sharedApplication(), "updateWhitePointAdaptivityStyle");  // none without an application
}

// --- The pages to the front and back -----------------------------------------------------------------------

void HXBookViewController::p_giveFlowTOCPagination() {
    // Reads the field and doesn't make a table, so a book that hasn't shown its flow table yet is
    // left alone. The methods that bring pages or contents forward call it again, so a table made
    // later still gets its page numbers.
    if (auto* flow = dynamic_cast<HXFlowTOCViewController*>(mFlowTocViewController.get()); flow && mDocumentViewController)
        flow->setReflowablePaginationController(mDocumentViewController->reflowablePaginationController());
}

void HXBookViewController::p_showDVCInFront() {
    // Sent by selector so that the implementation registered for the name answers; obRegisterTOC
    // registers the impl_ method below. The selector is looked up once and kept. showTOC and
    // p_showDVCAnimated_withLink work the same way.
    static const OBSel sel = obSel("p_showDVC");
    obSend<void>(this, sel);
}

void HXBookViewController::impl_p_showDVCInFront() {
    // With the pages already in front nothing is done, so callers may ask for them without
    // checking first.
    if (!mDocumentViewController || _visibleViewController.get() == mDocumentViewController.get()) return;
    p_addViewControllerInFront_reason(mDocumentViewController.get(), std::string(kToDVC));
    p_giveFlowTOCPagination();
    p_settleTOCBehindPages();
    // Undoes what the zoom into the thumbnail set when it finished. Without it, pages that come
    // back would go on holding back their visible info.
    mDocumentViewController->setPreventVisibleInfoUpdates(false);
}

void HXBookViewController::p_settleTOCBehindPages() {
    p_setupCanvasExitTransformController();
    // The shroud goes on at once, with no animation, since the pages already cover the table.
    // removeTOC then takes a flow table away and leaves a chapter browser where it is.
    if (HXTOCViewController* selected = p_selectedTocViewController()) selected->setShrouded_animated_duration(true, false, 0);
    removeTOC();
}

void HXBookViewController::p_insertDVCInBackAnimated(bool animated) {
    p_addViewControllerInBack_animated(mDocumentViewController.get(), animated);
}

void HXBookViewController::p_insertDVCBehind() { p_insertDVCInBackAnimated(false); }

void HXBookViewController::putTOCInBack() { p_addViewControllerInBack_animated(p_selectedTocViewController(), false); }

// Takes the selected table away whichever it is, chapter browser included. removeTOC is the milder
// form, which spares the browser.
void HXBookViewController::hideTOC() { p_removeViewController(p_selectedTocViewController()); }

void HXBookViewController::removeTOC() {
    HXTOCViewController* selected = p_selectedTocViewController();
    if (!shouldKeepTOCInBackground(selected)) p_removeViewController(selected);
}

bool HXBookViewController::p_followLinkInDVC(HXModelLink* link) {
    // Tries the ways to follow a link from best to plainest and stops at the first that works.
    // False means the link led nowhere, which p_showDVCAnimated_withLink uses to decide on a
    // second try.
    if (!link || !mDocumentViewController) return false;
    // The document view answers whether its navigator followed the link.
    static const OBSel follow = obSel("followLink:");
    // A document view that answers false doesn't end the search; the link falls through to the
    // page jump and the node lookup below.
    if (obRespondsToSelector(mDocumentViewController.get(), follow) &&
        obSend<bool>(mDocumentViewController.get(), follow, static_cast<OBObject*>(link)))
        return true;
    // The least follow until the page navigation lands: a known page through the page jump, else the
    // unit of the link's node at the node's first page (before pagination, the unit's first). A book
    // without navigation has nowhere to go.
    if (HXDocumentRoot* root = mDocumentViewController->hxDocumentRoot(); !root || !root->navigationModel()) return false;
    if (const uint64_t page = link->cachedAbsolutePageIndex(); page != OBNotFound)
        return p_showUnitPageForAbsolutePageIndex(page);
    HXDocumentRoot* root = mDocumentViewController->hxDocumentRoot();
    Ref<HXDocumentLinkResolver> resolver = root ? root->documentLinkResolver() : nullptr;
    // A missing resolver or an unresolved link arrives as a null node, which p_showContentNode
    // refuses without touching the screen.
    return p_showContentNode(resolver ? resolver->contentNodeFromLink(link).get() : nullptr);
}

bool HXBookViewController::p_showContentNode(HXModelContentNode* node) {
    HXDocumentRoot* root = mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr;
    auto* nav = node && root ? root->navigationModel().get() : nullptr;
    Ref<HXNavigationUnit> unit = nav ? nav->navigationUnitContainingContentNode(node) : nullptr;
    // Checked before anything moves, so a node without a unit leaves the current view and page as
    // they were.
    if (!unit) return false;
    if (_visibleViewController.get() != mDocumentViewController.get()) p_showDVCInFront();
    // The document must be loaded before the unit is set below.
    mDocumentViewController->ensureDocumentIsLoaded();
    // A reflowable book has page numbers only once paginated; the unit's first node starts it anyway.
    HXReflowablePaginationController* pagination = mDocumentViewController->reflowablePaginationController();
    const bool numbered = !(mBookDescription && mBookDescription->isEpub()) || (pagination && pagination->paginationComplete());
    uint64_t relative = 0;
    // A unit's first node starts at the unit's page 0, so no lookup is needed. For a later node
    // its own page 0 is translated into a page of the unit: if the node starts three pages into
    // the unit, the result is 3.
    if (numbered && !unit->nodes().empty() && unit->nodes().front().get() != node)
        relative = nav->navigationUnitRelativePageIndexForContentNodeRelativePageIndex_inContentNode_forPresentationType(
            0, node, mDocumentViewController->currentPresentationType());
    // Keeps the not-found marker from being passed on as a page number; the unit then opens at its
    // first page.
    if (relative == OBNotFound) relative = 0;
    const std::string reason(HXVantageChangeReasonNavigation);
    // The same reason goes into both notices, and the page change sits between them, so listeners
    // can pair the place left with the place reached.
    vantageWillChangeBy_reason(this, reason);
    mDocumentViewController->setCurrentNavigationUnit_withRelativePageIndex_animated(unit.get(), relative, false);
    vantageDidChangeBy_reason(this, reason);
    return true;
}

void HXBookViewController::p_showDVCAnimated_withLink(bool animated, OBObject* link) {
    static const OBSel sel = obSel("p_showDVCAnimated:withLink:");
    obSend<void>(this, sel, animated, link);
}

void HXBookViewController::impl_p_showDVCAnimated_withLink(bool animated, OBObject* link) {
    // First settles on a link, then follows it if the document is loaded, then brings the pages
    // forward, and at the end either tucks the contents away at once or parts them with a split.
    if (!mDocumentViewController) return;
    // An object that isn't a model link is treated as no link at all. The reference keeps the link
    // alive through the view changes below.
    Ref<HXModelLink> target(dynamic_cast<HXModelLink*>(link));
    if (!target) {
        // Pages already showing a place (a resume) keep it; only pages never placed go to the first unit.
        // Without a navigator the pages' own unit tells.
        OBObject* navigator = mDocumentViewController->documentNavigator();
        // A document that isn't loaded counts as not placed. Otherwise the navigator's current
        // node decides, or the current unit if the navigator can't say.
        const bool placed = mDocumentViewController->isDocumentLoaded() &&
                            (answers(navigator, "currentContentNode") ? obSend<OBObject*>(navigator, obSel("currentContentNode")) != nullptr
                                                                      : mDocumentViewController->currentNavigationUnit() != nullptr);
        HXDocumentRoot* root = mDocumentViewController->hxDocumentRoot();
        if (!placed && root) target = root->linkForNavigationUnitIndex(0);
    }
    bool followed = false;
    // Following a link may already bring the pages to the front through p_showContentNode. The
    // block below is then skipped, because the pages are the visible controller by that time.
    if (target && mDocumentViewController->isDocumentLoaded()) followed = p_followLinkInDVC(target.get());
    if (_visibleViewController.get() != mDocumentViewController.get()) {
        p_addViewControllerInFront_reason(mDocumentViewController.get(), std::string(kToDVC));
        p_giveFlowTOCPagination();
        mDocumentViewController->setPreventVisibleInfoUpdates(false);
        // A link that couldn't be followed earlier, for instance because the document wasn't
        // loaded, gets its second try here with the pages in front. When there was no link, or it
        // was followed, only an open popover is dismissed.
        if (!target || followed)
            hxTellByName(this, "dismissActivePopover");
        else
            p_followLinkInDVC(target.get());
    }
    // The contents in front part; only a flow table has a lesson row to part at (the chapter browser parts at the
    // middle, and a book on it keeps an unloaded flow table).
    HXTOCViewController* front = p_selectedTocViewController();
    auto* flow = dynamic_cast<HXFlowTOCViewController*>(front);
    if (!animated) {
        // No split transition to end the switch: the contents go behind the pages (or away) at once.
        p_settleTOCBehindPages();
        return;
    }
    // Held while the split runs and cleared in transitionDidFinish, so the animated path depends
    // on the split reporting its end to this delegate.
    _disallowRotate = true;
    Ref<HXTOCSplitTransitionView> split = HXTOCSplitTransitionView::make(view()->bounds());
    // The weak reference is how the transition callbacks recognise this split. It is set before
    // the transition begins, because the first callback compares against it, and it doesn't keep
    // the view alive.
    mDocumentToTOCViewTransitionView = Weak<OBObject>(split.get());
    split->setDelegate(this);
    // Not a number stands for no known lesson row. With a chapter browser in front the cast above
    // gave null, so that is what is passed here.
    split->setSplitPositionY(p_splitPositionForCurrentLesson(flow));
    split->setFromViewController(front);
    split->setToViewController(mDocumentViewController.get());
    split->setAnimationDuration(kSplitToPageSeconds);
    p_insertBelowToolbar(split.get());
    split->beginTransition();
    vantageDidChangeBy_reason(this, kToDVC);
}

double HXBookViewController::p_splitPositionForCurrentLesson(HXFlowTOCViewController* flow) {
    // Not a number is the answer whenever no row can be given, so callers can tell it from a real
    // position at 0.
    if (!flow || !mDocumentViewController) return std::nan("");
    HXReflowablePaginationController* pagination = mDocumentViewController->reflowablePaginationController();
    // In a reflowable book the current lesson is looked up only after pagination is complete. A
    // fixed-layout book passes this test without a pagination controller.
    if (mBookDescription && mBookDescription->isEpub() && !(pagination && pagination->paginationComplete())) return std::nan("");
    return flow->bottomSeparatorYPositionForChapterIndex_lessonIndex(mDocumentViewController->currentChapter(),
                                                                     mDocumentViewController->currentTOCLessonIndex());
}

void HXBookViewController::p_insertBelowToolbar(UXView* face) {
    if (!face) return;
    auto* toolbar = dynamic_cast<HXToolbarController*>(mToolbarController.get());
    UXView* bar = toolbar ? toolbar->view() : nullptr;
    // Inserting below another view works only between siblings, so the toolbar must be a direct
    // child of this view. If it isn't, the new view simply goes on top.
    if (bar && bar->superview() == view())
        view()->insertSubview_belowSubview(face, bar);
    else
        view()->addSubview(face);
}

// --- The table of contents to the front ---------------------------------------------------------------------

void HXBookViewController::showTOC() {
    static const OBSel sel = obSel("showTOC");
    obSend<void>(this, sel);
}

void HXBookViewController::impl_showTOC() {
    // The HUD and the navigation history are put away before a table is looked for, so they are
    // hidden even when there is none to show.
    hxTellByName(this, "temporarilySetHUDViewHidden:", true);
    hideNavigationHistory();
    HXTOCViewController* selected = p_selectedTocViewController();
    if (!selected) return;
    HXTOCViewController* browser = selected == mChapterBrowserController.get() ? selected : nullptr;
    const bool pagesInFront = mDocumentViewController && _visibleViewController.get() == mDocumentViewController.get();
    // The zoom needs the pages in front, a chapter browser with thumbnails to zoom into, and a
    // canvas to shrink. If one of these is missing, the table is brought forward directly below.
    if (pagesInFront && browser && mDocumentViewController->canvasScrollView()) {
        p_zoomPageIntoThumbnail(browser);
        hxTellByName(this, "dismissTOCGlossaryView:", true);
        return;
    }
    // A table that waited behind the pages may still be shrouded, so the shroud comes off before
    // the table is put in front.
    selected->setShrouded_animated_duration(false, false, 0);
    p_addViewControllerInFront_reason(selected, std::string(kToTOC));
    if (mBookDescription && mBookDescription->isEpub()) p_giveFlowTOCPagination();
    hxTellByName(this, "dismissTOCGlossaryView:", true);
}

void HXBookViewController::p_zoomPageIntoThumbnail(HXTOCViewController* browser) {
    HXDocumentViewController* pages = mDocumentViewController.get();
    // The steps down to the target rectangle depend on their order. The page is zoomed out first,
    // the browser is placed behind the pages, and its thumbnail is scrolled into view; only then
    // does the thumbnail have the place the zoom should end at.
    hxTellByName(pages, "willStartRevealTOC");
    pages->zoomOutIfNecessaryPriorToNavigation();
    hideToolbarAnimated(true);
    p_addViewControllerInBack_animated(browser, false);
    // Read once here and used for the thumbnail calls. The page index also travels into the
    // completion, so the thumbnail shown at the end is the one hidden at the start.
    const uint64_t page = pages->currentRelativePageIndex(), chapter = pages->currentChapter();
    browser->willTransitionFromChapterIndex(chapter);
    hxTellByName(browser, "prepareToScrollToThumbnailAtIndex:chapterIndex:", page, chapter);
    hxTellByName(browser, "hidePageThumbnailAtIndex:chapterIndex:scrollIfNecessary:", page, chapter, true);
    hxTellByName(browser, "scrollToThumbnailAtIndex:", page);
    // The thumbnail's rectangle is asked for in the layer of the view that holds the pages. If the
    // pages have no superview, the book's own view takes its place.
    UXView* host = pages->view()->superview() ? pages->view()->superview() : view();
    const GFRect target = browser->rectForPageThumbnailAtIndex_chapterIndex_inLayer(page, chapter, host->layer());
    UXView* canvas = pages->canvasScrollView();
    const GFRect source = canvas->frame();
    // Kept so the canvas can be put back afterwards; otherwise the pages would still be
    // thumbnail-sized the next time they are shown.
    const GFAffineTransform remembered = canvas->transform();
    hxTellByName(pages, "startRevealTOC");
    GFAffineTransform zoom = GFAffineTransformMakeScale(1, 1);
    // Scales first and then moves the centre. A canvas of 1000 by 800 centred at (500, 400) and a
    // thumbnail of 200 by 160 centred at (200, 400) give a scale of 0.2 both ways and a shift of
    // (-300, 0). If a side is zero, the division is skipped and the canvas keeps its scale of 1.
    if (source.size.width > 0 && source.size.height > 0 && target.size.width > 0 && target.size.height > 0)
        zoom = GFAffineTransformConcat(
            GFAffineTransformMakeScale(target.size.width / source.size.width, target.size.height / source.size.height),
            GFAffineTransformMakeTranslation(GFRectGetMidX(target) - GFRectGetMidX(source),
                                             GFRectGetMidY(target) - GFRectGetMidY(source)));
    // Held weakly: a controller closed or freed while the canvas zooms is left alone when the zoom ends.
    Weak<HXBookViewController> weakSelf(this);
    Weak<UXView> weakCanvas(canvas);
    Weak<HXTOCViewController> weakBrowser(browser);
    UXView::animateWithDuration_delay_options_animations_completion(
        kZoomIntoThumbnailSeconds, 0, UXViewAnimationOptionCurveEaseOut,
        [weakCanvas, zoom] {
            if (Ref<UXView> held = weakCanvas.lock()) held->setTransform(zoom);
        },
        [weakSelf, weakCanvas, weakBrowser, remembered, page](bool) {
            Ref<HXBookViewController> self = weakSelf.lock();
            Ref<HXTOCViewController> heldBrowser = weakBrowser.lock();
            if (!self || !heldBrowser) return;
            hxTellByName(heldBrowser.get(), "showPageThumbnailAtIndex:", page);
            // The browser goes in front before the canvas gets its old transform back, so the page
            // returning to full size is already covered.
            self->p_addViewControllerInFront_reason(heldBrowser.get(), std::string(kToTOC));
            if (Ref<UXView> heldCanvas = weakCanvas.lock()) heldCanvas->setTransform(remembered);
            HXDocumentViewController* pages = self->mDocumentViewController.get();
            // Holds back visible info while the pages are away; p_showDVCInFront and
            // p_showDVCAnimated_withLink lift this again.
            if (pages) pages->setPreventVisibleInfoUpdates(true);
            heldBrowser->didTransitionFromCanvas();
            hxTellByName(pages, "endRevealTOC");
            self->p_removeViewController(pages);
        });
    // Lifts the shroud over the same time as the zoom, so the contents clear while the page
    // shrinks into them.
    browser->setShrouded_animated_duration(false, true, kZoomIntoThumbnailSeconds);
}

void HXBookViewController::didTransitionFromViewController_toTOCViewController(UXViewController* from, HXTOCViewController* toc) {
    p_addViewControllerInFront_reason(toc, std::string(kToTOC));
    // When both are the same controller, removing it would take away the table that was just
    // brought forward.
    if (from != toc) p_removeViewController(from);
}

// --- Presentation-mode changes -------------------------------------------------------------------------------

void HXBookViewController::p_updateTOCForUpcomingPresentationModeChange() { p_removeViewController(p_selectedTocViewController()); }

void HXBookViewController::p_updateTOCForPresentationModeChange() {
    // Runs once the new presentation is in force, so the unselected table is normally the one that
    // belonged to the old presentation. Looking it up may make it first, since the lookup goes
    // through the making methods.
    p_removeViewController(p_unselectedTocViewController());
    HXTOCViewController* selected = p_selectedTocViewController();
    if (!selected) return;
    auto* media = dynamic_cast<UXViewController*>(mIntroMediaViewController.get());
    // A table that already has its intro film keeps it. Otherwise it gets the shared one, shown
    // only if the reader hasn't seen it yet.
    if (!selected->introMediaViewController() && media) selected->setIntroMediaViewController_showIt(media, !mHasSeenIntroMedia);
    // Applies to a chapter browser that is neither in front nor in the view tree. It is placed
    // behind and shrouded at once, as it would be after a switch to the pages.
    if (shouldKeepTOCInBackground(selected) && _visibleViewController.get() != selected && !selected->view()->superview()) {
        p_addViewControllerInBack_animated(selected, false);
        selected->setShrouded_animated_duration(true, false, 0);
    }
    // The pinch-to-close pair depends on the presentation type, so it is set up or dropped afresh
    // for the new one.
    if (mDocumentViewController && _visibleViewController.get() == mDocumentViewController.get())
        p_setupCanvasExitTransformController();
}

bool HXBookViewController::isTOCButtonApplicable() {
    return mDocumentViewController && _visibleViewController.get() == mDocumentViewController.get();
}

bool HXBookViewController::isTOCVisible() {
    // Returning early keeps the question from making tables before anything is shown, and it means
    // a null answer from a making method can't match. Past this line, asking may create a table,
    // unlike p_isTOCViewController.
    if (!_visibleViewController) return false;
    return _visibleViewController.get() == p_flowTocViewControllerMakingIfNeeded() ||
           _visibleViewController.get() == p_chapterBrowserControllerMakingIfNeeded();
}

Ref<OBObject> HXBookViewController::currentPresentationType() {
    return mDocumentViewController ? Ref<OBObject>(mDocumentViewController->currentPresentationType()) : nullptr;
}

// --- The split transitions and the pinch ----------------------------------------------------------------------

void HXBookViewController::transitionWillBegin(HXTransitionView* transition) {
    // The stored weak references tell the two splits apart. This branch is the switch from the
    // contents to the pages; a pinch falls through to the lines below.
    if (transition && mDocumentToTOCViewTransitionView.refersTo(transition)) {
        if (mDocumentViewController) {
            OBObject* canvasController = mDocumentViewController->interactiveCanvasController();
            // Turns threaded layout off around one layout call, so the page is laid out before the
            // split starts. The push needs its matching pop, or threaded layout would stay off.
            hxTellByName(canvasController, "pushThreadedLayoutAndRenderDisabled");
            hxTellByName(canvasController, "layoutIfNeeded");
            hxTellByName(canvasController, "popThreadedLayoutAndRenderDisabled");
        }
        hideToolbarAnimated(false);
        // Commits the pending layout and toolbar changes now, so they don't get mixed into the
        // split's animation.
        UXTransaction::flush();
        return;
    }
    hideToolbarAnimated(false);
    hxTellByName(this, "p_updateTitleLabelToolbarVisible:animated:", false, true);
}

void HXBookViewController::p_finishPinchToTOC(bool reversed) {
    if (reversed) {
        // Does nothing if the pages never stopped being the visible controller, which is the usual
        // case when a pinch is taken back.
        p_showDVCInFront();
        // The pinch puts the flow table behind the pages even when the chapter browser is the
        // selected one. So the flow table is removed by itself, and hideTOC then removes the
        // selected table.
        p_removeViewController(p_flowTocViewControllerMakingIfNeeded());
        hideTOC();
        hxTellByName(this, "p_updateTitleLabelToolbarVisible:animated:", true, true);
    } else {
        p_removeViewController(mDocumentViewController.get());
        showTOC();
    }
    // Also cleared in transitionDidFinish. It is needed here because the pinch handler calls this
    // method directly when there is no split to report an end.
    _disallowRotate = false;
}

void HXBookViewController::transitionDidFinish(HXTransitionView* transition) {
    if (transition && mDocumentToTOCViewTransitionView.refersTo(transition)) {
        // The selected table goes first and the pages are confirmed in front after it. Since
        // hideTOC doesn't spare the chapter browser, this is stricter than the switch without
        // animation.
        hideTOC();
        p_showDVCInFront();
        mDocumentToTOCViewTransitionView = Weak<OBObject>();
        hxTellByName(this, "p_updateTitleLabelToolbarVisible:animated:", true, true);
    } else if (transition && mTOCToDocumentViewTransitionView.refersTo(transition)) {
        auto* split = dynamic_cast<HXTOCSplitTransitionView*>(transition);
        // The direction is read before the reference is cleared. Clearing it first means that code
        // run by p_finishPinchToTOC no longer finds a split in progress.
        const bool reversed = split && split->wasReversed();
        mTOCToDocumentViewTransitionView = Weak<OBObject>();
        p_finishPinchToTOC(reversed);
    }
    // The split view was added to the book's view by p_insertBelowToolbar, so it has to be taken
    // out again here, whichever way the transition went.
    if (transition) transition->removeFromSuperview();
    _disallowRotate = false;
}

void HXBookViewController::handlePinchToShowTOCGestureRecognizer(UXGestureRecognizer* recognizer) {
    auto* pinch = dynamic_cast<UXPinchGestureRecognizer*>(recognizer);
    if (!pinch || !mDocumentViewController) return;
    // Locking gives a strong reference for the whole call, so the split can't go away while it is
    // being told to reverse or finish. It is null between pinches, and the later states then act
    // without a split.
    Ref<OBObject> held = mTOCToDocumentViewTransitionView.lock();
    auto* split = dynamic_cast<HXTOCSplitTransitionView*>(held.get());
    switch (pinch->state()) {
    case UXGestureRecognizerStateBegan: {
        if (split) RVU_ASSERT_FAILURE("-[HXBookViewController handlePinchToShowTOCGestureRecognizer:]", "expected nil value for '%s'",
                                      std::string("mTOCToDocumentViewTransitionView"));
        HXFlowTOCViewController* flow = p_flowTocViewControllerMakingIfNeeded();
        const uint64_t chapter = mDocumentViewController->currentChapter(), lesson = mDocumentViewController->currentTOCLessonIndex();
        // Scrolls the current lesson's row into view so that the table can part there. Without a
        // known chapter or lesson the table stays where it was.
        if (flow && chapter != OBNotFound && lesson != OBNotFound) flow->scrollToRowForChapterIndex_lessonIndex(chapter, lesson);
        p_addViewControllerInBack_animated(flow, false);
        _disallowRotate = true;
        Ref<HXTOCSplitTransitionView> made = HXTOCSplitTransitionView::make(view()->bounds());
        mTOCToDocumentViewTransitionView = Weak<OBObject>(made.get());
        made->setDelegate(this);
        made->setFromViewController(_visibleViewController.get());
        made->setToViewController(flow);
        made->setAnimationDuration(kPinchSplitSeconds);
        // Only a real position is set; otherwise the split keeps its own. The call comes after the
        // scroll above, because the scroll changes where the row's lower edge lies.
        if (const double y = p_splitPositionForCurrentLesson(flow); !std::isnan(y)) made->setSplitPositionY(y);
        p_insertBelowToolbar(made.get());
        // Set before the interactive transition begins, so the split starts out in this direction.
        made->setReverse(true);
        made->beginInteractiveTransition();
        // The recognizer's scale may already differ from 1 when the pinch is recognised, so it is
        // applied at once and the first change doesn't jump.
        made->setScale(double(pinch->scale()));
        return;
    }
    case UXGestureRecognizerStateChanged:
        if (split) split->setScale(double(pinch->scale()));
        return;
    case UXGestureRecognizerStateEnded:
        // Fingers moving apart at the end return to the pages. A velocity of 0 or below, still or
        // closing, goes on to the table of contents.
        if (pinch->velocity() > 0) {
            // With a split, the switch is finished later by transitionDidFinish. Without one
            // nothing would report an end, so the final state is set directly. The other two
            // endings follow the same pattern.
            if (split) split->reverseInteractiveTransition();
            else p_finishPinchToTOC(true);
        } else {
            hxTellByName(this, "willJumpToTOC");
            if (split) split->finishInteractiveTransition();
            else p_finishPinchToTOC(false);
        }
        return;
    case UXGestureRecognizerStateCancelled:
        // A cancelled pinch ends like one spread apart: the pages stay, whatever the velocity was.
        if (split) split->reverseInteractiveTransition();
        else p_finishPinchToTOC(true);
        return;
    default:
        return;
    }
}

// --- Into the pages -----------------------------------------------------------------------------------------

bool HXBookViewController::navigateToAnchorInDVC_pulse(OBObject* anchor, bool pulse) {
    // The pages come forward before the anchor is followed, so they are shown even if the follow
    // then fails and false is returned.
    p_showDVCInFront();
    bool followed = false;
    const OBSel follow = obSel("followAnchor:pulse:");
    // Anchor navigation is used if this controller answers to the selector. The fallback knows
    // only pages and nodes, so it drops the pulse.
    if (obRespondsToSelector(this, follow))
        followed = obSend<bool>(this, follow, anchor, pulse);
    else
        followed = p_followAnchorWithoutNavigator(anchor);
    // Lays out the new page and commits it before returning, so a caller can rely on the page
    // being in place.
    if (mDocumentViewController) hxTellByName(mDocumentViewController->interactiveCanvasController(), "layoutIfNeeded");
    UXTransaction::flush();
    return followed;
}

// The least follow without anchor navigation: the anchor's page, else its node's first.
bool HXBookViewController::p_followAnchorWithoutNavigator(OBObject* anchor) {
    if (const uint64_t page = absolutePageOfAnchor(anchor); page != OBNotFound)
        return p_showUnitPageForAbsolutePageIndex(page);
    // A null anchor has no page and fails this cast too, so it ends in false and no page is
    // turned.
    if (auto* bound = dynamic_cast<HXModelBoundAnchor*>(anchor)) return p_showContentNode(bound->contentNode().get());
    return false;
}

uint64_t HXBookViewController::p_chapterIndexOfLink(HXModelLink* link) {
    HXDocumentRoot* root = mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr;
    Ref<HXDocumentNavigationModel> nav = root ? root->navigationModel() : nullptr;
    Ref<HXDocumentLinkResolver> resolver = root ? root->documentLinkResolver() : nullptr;
    Ref<HXModelContentNode> node = link && resolver ? resolver->contentNodeFromLink(link) : nullptr;
    Ref<HXNavigationUnit> unit = nav && node ? nav->navigationUnitContainingContentNode(node.get()) : nullptr;
    // A gap anywhere in the chain, from root to resolver to node, ends here as a null unit, so one
    // test covers them all.
    if (!unit) return OBNotFound;
    const auto& units = nav->navigationUnits();
    const auto at = std::find(units.begin(), units.end(), unit);
    // The chapter index is the unit's place in the navigation list, counted from zero: a link into
    // the third unit gives 2.
    return at == units.end() ? OBNotFound : uint64_t(at - units.begin());
}

bool HXBookViewController::navigateToLinkInDVC(HXModelLink* link) {
    if (!link || !mDocumentViewController) return false;
    auto* browser = dynamic_cast<HXTOCViewController*>(mChapterBrowserController.get());
    // With the chapter browser in front and able to do it, the browser carries out the page change
    // itself. In all other cases the link is turned into an anchor and followed in the pages.
    if (browser && _visibleViewController.get() == browser && answers(browser, "transitionPageToDVC:chapterIndex:")) {
        p_insertDVCBehind();
        uint64_t relative = OBNotFound;
        HXDocumentRoot* root = mDocumentViewController->hxDocumentRoot();
        auto* nav = root ? root->navigationModel().get() : nullptr;
        Ref<HXPresentationType> paginated = root ? HXPresentationType::paginatedPresentationTypeInContext(root->context()) : nullptr;
        // The page known to the link is absolute, while the browser wants one relative to the
        // chapter, so it is converted for the paginated presentation. If that fails, the next step
        // asks this controller for the relative page.
        if (nav && paginated && link->cachedAbsolutePageIndex() != OBNotFound)
            relative = nav->navigationUnitRelativePageIndexForAbsolutePageIndex_forPresentationType(link->cachedAbsolutePageIndex(), paginated.get());
        if (relative == OBNotFound && answers(this, "chapterBrowserController:relativePageIndexForLink:"))
            relative = obSend<uint64_t>(this, obSel("chapterBrowserController:relativePageIndexForLink:"),
                                        static_cast<OBObject*>(browser), static_cast<OBObject*>(link));
        uint64_t chapter = answers(browser, "chapterIndex") ? obSend<uint64_t>(browser, obSel("chapterIndex")) : uint64_t(0);
        // A link into another chapter opens there: its page is relative to its own chapter.
        if (const uint64_t own = p_chapterIndexOfLink(link); own != OBNotFound) chapter = own;
        // An unknown page opens the chapter at its first page. Returning true means the browser
        // was handed the change, not that it has finished.
        hxTellByName(browser, "transitionPageToDVC:chapterIndex:", relative == OBNotFound ? uint64_t(0) : relative, chapter);
        return true;
    }
    HXDocumentRoot* root = mDocumentViewController->hxDocumentRoot();
    Ref<HXDocumentLinkResolver> resolver = root ? root->documentLinkResolver() : nullptr;
    Ref<OBObject> anchor =
        resolver ? resolver->anchorFromAbsoluteLink_presentationType(link, mDocumentViewController->currentPresentationType()) : nullptr;
    // The anchor is null when there is no resolver or the link doesn't resolve. The pages still
    // come forward then.
    return navigateToAnchorInDVC(anchor.get());
}

// --- The table-of-contents answers ---------------------------------------------------------------------------

uint64_t HXBookViewController::absolutePageIndexForTileEntry(OBObject* entry) {
    auto* tile = dynamic_cast<HXTOCTileModelEntry*>(entry);
    HXReflowablePaginationController* pagination =
        mDocumentViewController ? mDocumentViewController->reflowablePaginationController() : nullptr;
    // Page numbers of a reflowable book hold only once pagination is complete, so before that the
    // answer is OBNotFound. The same test also covers a missing document view, whose pagination
    // controller is null.
    if (!tile || !pagination || !pagination->paginationComplete()) return OBNotFound;
    OBObject* navigator = mDocumentViewController->documentNavigator();
    const OBSel forLink = obSel("absolutePageIndexForLink:");
    // The navigator's answer is preferred; the page stored in the link is used only when the
    // navigator is missing or can't be asked.
    if (navigator && obRespondsToSelector(navigator, forLink))
        return obSend<uint64_t>(navigator, forLink, static_cast<OBObject*>(tile->modelLink().get()));
    return tile->modelLink() ? tile->modelLink()->cachedAbsolutePageIndex() : OBNotFound;
}

uint64_t HXBookViewController::maxAbsolutePageIndexForNodeAtTileEntry(OBObject* entry) {
    auto* tile = dynamic_cast<HXTOCTileModelEntry*>(entry);
    HXReflowablePaginationController* pagination =
        mDocumentViewController ? mDocumentViewController->reflowablePaginationController() : nullptr;
    if (!tile || !pagination || !pagination->paginationComplete()) return OBNotFound;
    HXDocumentRoot* root = mDocumentViewController->hxDocumentRoot();
    auto* nav = root ? root->navigationModel().get() : nullptr;
    Ref<HXModelContentNode> node = nav ? obCast<HXModelContentNode>(nav->contentNodeForGUID(tile->nodeGUID())) : nullptr;
    Ref<OBObject> result = node ? pagination->paginationResultForContentNode(node.get()) : nullptr;
    // Both numbers are needed for the sum, so a result that knows only one of them counts as none.
    // A null result fails the same test.
    if (!answers(result.get(), "firstPageIndex") || !answers(result.get(), "pageCount")) return OBNotFound;
    const uint64_t first = obSend<uint64_t>(result.get(), obSel("firstPageIndex"));
    if (first == OBNotFound) return OBNotFound;
    // First page plus page count, so the result lies one past the node's last page: a node
    // starting at 10 with 4 pages gives 14.
    return first + obSend<uint64_t>(result.get(), obSel("pageCount"));
}

void HXBookViewController::showPageForModelLink_animated(OBObject* link, bool animated) {
    // The outgoing place has to be recorded before the pages move, and the new one after; the
    // other way round, the history would name the wrong place for the way back.
    hxTellByName(this, "recordOutgoingMajorNavigationJump");
    p_showDVCAnimated_withLink(animated, link);
    hxTellByName(this, "recordCurrentLocationInHistory");
}

// Only the chapter browser stays loaded behind the pages, so only it is shrouded there.
bool HXBookViewController::tocViewControllerMayBeShrouded(HXTOCViewController* toc) { return shouldKeepTOCInBackground(toc); }

// The intro film's controls concern the table of contents in front; none otherwise.
void HXBookViewController::p_forwardIntroMediaControls(const char* selector) {
    UXViewController* front = _visibleViewController.get();
    // Compares with the fields, so no table is made just to hear about the film's controls.
    if (front && (front == mFlowTocViewController.get() || front == mChapterBrowserController.get())) hxTellByName(front, selector);
}

void HXBookViewController::introMediaControllerMoviePlayerWillShowControls() {
    p_forwardIntroMediaControls("introMediaControllerMoviePlayerWillShowControls");
}

void HXBookViewController::introMediaControllerMoviePlayerWillHideControls() {
    p_forwardIntroMediaControls("introMediaControllerMoviePlayerWillHideControls");
}

bool HXBookViewController::p_shouldShowShroudForVisibleSize(GFSize size) {
    if (RVUPhoneUI()) return true;
    const GFSize spread = mDocumentViewController ? mDocumentViewController->paginatedSpreadSize() : GFSize{0, 0};
    // Without a usable width there is no ratio to compare. This also guards both divisions below,
    // and the answer is no shroud.
    if (size.width <= 0 || spread.width <= 0) return false;
    UXApplication* app = UXApplication::sharedApplication();
    const double statusBar = app ? app->statusBarFrame().size.height : 0;
    const double spreadRatio = spread.height / spread.width;
    const double visibleRatio = (size.height - statusBar) / size.width;
    // Compares shapes, not sizes. A spread of 1024 by 768 has the ratio 0.75; the same screen less
    // a status bar of 20 has 748 / 1024, about 0.73. The difference of about 0.02 is over the
    // tolerance, so the shroud shows. Without the status bar the ratios are equal and it doesn't.
    return std::fabs(spreadRatio - visibleRatio) >= kShroudRatioTolerance;
}

// The intro film comes with the media widgets, made by name; a book without usable intro media has none.
void HXBookViewController::p_buildIntroMediaViewController() {
    OBClass* cls = obClassNamed("HXVynIntroMediaViewController");
    HXDocumentRoot* root = mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr;
    Ref<OBObject> media;
    const OBSel init = obSel("initWithDocumentRoot:");
    if (cls && root) {
        media = cls->makeInstance();
        // The initializer's result replaces the bare instance, since it may return another object
        // or none. A class without this initializer keeps the instance as made.
        if (media && obRespondsToSelector(media.get(), init))
            media = obSendBoxed(media.get(), init, OBArray{OBValue(Ref<OBObject>(root))}).object();
    }
    // Assigned even when nothing was made, so a film from an earlier build doesn't linger.
    mIntroMediaViewController = media;
    hxTellByName(media.get(), "setStatusBarOwner:", static_cast<OBObject*>(this));
}

// The pinch-to-close pair: the delegate, made by name (it lives with the chapter browser), and its free-transform
// controller; the canvas hands the pinch on the pages to the controller, which moves their canvas scroll view.
void HXBookViewController::p_setupCanvasExitTransformController() {
    HXPresentationType* type = mDocumentViewController ? mDocumentViewController->currentPresentationType() : nullptr;
    // The pinch-to-close works on a loaded, fixed-layout book in a paginated presentation. The
    // conditions can change while a book is open, so the method is written to be called again
    // after each switch.
    const bool wanted = mDocumentViewController && !(type && type->isFlow()) && mDocumentViewController->isDocumentLoaded() &&
                        !(mBookDescription && mBookDescription->isEpub());
    OBClass* delegateClass = obClassNamed("HXCanvasExitTransformDelegate");
    auto* controller = dynamic_cast<HXWFreeTransformController*>(mCanvasExitTransformController.get());
    if (wanted && delegateClass) {
        // The pair is made once and kept. Later calls only point it at the canvas, whose layer may
        // have changed since.
        if (!controller) {
            Ref<OBObject> made = delegateClass->makeInstance();
            const OBSel init = obSel("initWithBookViewController:");
            if (made && obRespondsToSelector(made.get(), init))
                made = obSendBoxed(made.get(), init, OBArray{OBValue(Ref<OBObject>(this))}).object();
            // The delegate is set before the controller gets its target layer further down, so it
            // is in place when the first transform begins.
            Ref<HXWFreeTransformController> madeController = HXWFreeTransformController::make();
            madeController->setDelegate(made.get());
            madeController->setScaleThreshold(0.75);
            madeController->setSmoothEdges(true);
            mCanvasExitTransformDelegate = made;
            mCanvasExitTransformController = madeController;
            controller = madeController.get();
        }
        UXView* canvas = mDocumentViewController->canvasScrollView();
        controller->setTargetLayer(canvas ? canvas->layer() : nullptr);
        return;
    }
    // Detached from the canvas layer before the fields let go of it, so a controller still held
    // elsewhere no longer moves the pages.
    if (controller) controller->setTargetLayer(nullptr);
    mCanvasExitTransformController = nullptr;
    mCanvasExitTransformDelegate = nullptr;
}

// Publishes the methods above under the selector names that callers send, so a name here has to
// match its callers letter for letter. The names registered as dispatched are bound to the impl_
// methods: their public counterparts send that same selector, so binding those instead would make
// them call themselves without end.
void HXBookViewController::obRegisterTOC(OBRegistry& r) {
    using C = HXBookViewController;
    r.extend<C>()
        .adopts("HXTOCViewControllerDelegate")
        .adopts("HXPinchToShowTOCGestureRecognizerDelegate")
        .adopts("HXTransitionViewDelegate")
        .ivar("_disallowRotate", &C::_disallowRotate)
        .ivar("mHasSeenIntroMedia", &C::mHasSeenIntroMedia)
        .exposed("p_isTOCViewController:", &C::p_isTOCViewController)
        .exposed("shouldKeepTOCInBackground:", &C::shouldKeepTOCInBackground)
        .exposed("p_setVisibleViewControllerToViewController:reason:", &C::p_setVisibleViewControllerToViewController_reason)
        .dispatched("p_showDVC", &C::impl_p_showDVCInFront)
        .dispatched("p_showDVCAnimated:withLink:", &C::impl_p_showDVCAnimated_withLink)
        .exposed("p_insertDVCInBack", &C::p_insertDVCBehind)
        .exposed("p_insertDVCInBackAnimated:", &C::p_insertDVCInBackAnimated)
        .dispatched("showTOC", &C::impl_showTOC)
        .exposed("hideTOC", &C::hideTOC)
        .exposed("removeTOC", &C::removeTOC)
        .exposed("putTOCInBack", &C::putTOCInBack)
        .exposed("p_selectedTocViewController", &C::p_selectedTocViewController)
        .exposed("p_unselectedTocViewController", &C::p_unselectedTocViewController)
        .exposed("p_updateTOCForUpcomingPresentationModeChange", &C::p_updateTOCForUpcomingPresentationModeChange)
        .exposed("p_updateTOCForPresentationModeChange", &C::p_updateTOCForPresentationModeChange)
        .exposed("didTransitionFromViewController:toTOCViewController:", &C::didTransitionFromViewController_toTOCViewController)
        .exposed("isTOCButtonApplicable", &C::isTOCButtonApplicable)
        .exposed("isTOCVisible", &C::isTOCVisible)
        .exposed("currentPresentationType", &C::currentPresentationType)
        .exposed("transitionWillBegin:", &C::transitionWillBegin)
        .exposed("transitionWillFinish:", &C::transitionWillFinish)
        .exposed("transitionDidFinish:", &C::transitionDidFinish)
        .exposed("handlePinchToShowTOCGestureRecognizer:", &C::handlePinchToShowTOCGestureRecognizer)
        .exposed("navigateToAnchorInDVC:pulse:", &C::navigateToAnchorInDVC_pulse)
        .exposed("navigateToAnchorInDVC:", &C::navigateToAnchorInDVC)
        .exposed("navigateToLinkInDVC:", &C::navigateToLinkInDVC)
        .exposed("absolutePageIndexForTileEntry:", &C::absolutePageIndexForTileEntry)
        .exposed("maxAbsolutePageIndexForNodeAtTileEntry:", &C::maxAbsolutePageIndexForNodeAtTileEntry)
        .exposed("showPageForModelLink:animated:", &C::showPageForModelLink_animated)
        .exposed("TOCViewControllerDidShowIntroMedia:", &C::TOCViewControllerDidShowIntroMedia)
        .exposed("TOCViewControllerDidShowChapter:", &C::TOCViewControllerDidShowChapter)
        .exposed("tocIsReadyToPresent:", &C::tocIsReadyToPresent)
        .exposed("introMediaControllerMoviePlayerWillShowControls", &C::introMediaControllerMoviePlayerWillShowControls)
        .exposed("introMediaControllerMoviePlayerWillHideControls", &C::introMediaControllerMoviePlayerWillHideControls)
        .exposed("tocViewControllerMayBeShrouded:", &C::tocViewControllerMayBeShrouded)
        .exposed("p_shouldShowShroudForVisibleSize:", &C::p_shouldShowShroudForVisibleSize)
        .exposed("p_buildIntroMediaViewController", &C::p_buildIntroMediaViewController)
        .exposed("p_setupCanvasExitTransformController", &C::p_setupCanvasExitTransformController)
        .exposed("canvasExitFreeTransformController", &C::canvasExitFreeTransformController);
}
