// Where the open textbook is asked to go or to show something about a place: links and anchors followed for
// the pages and their navigator, the search screen's results and previews, the book's properties for the notes
// and the share sheet, the previews of links, and the reveal-TOC pan that pulls a page down into the chapter
// browser. The document preview and the chapter browser are reached by name.

#include "HXBookViewController.h"
#include "HXSendByName.h"

#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/reader/sharing/DXAnnotationGroupHTMLGenerator.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/layout/HXPagePositionController.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot+PageLabels.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelBoundAnchor.h"
#include "app/textbook/model/HXModelNavigableAnchor.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/navigation/HXTOCViewController.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBIndexSet.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

namespace {

// The will and did calls around a page jump pass this same reason, so the two halves of the change
// match.
const std::string kNavigation(HXVantageChangeReasonNavigation);

// The reflowable or fixed book's orientation lock that paginates it for portrait.
constexpr int64_t kPortraitLock = 1;

// Optional collaborators are called through here: a null target or one without the selector gives
// an empty value instead of a failed send. Callers read boolValue, object or longLongValue
// straight from the result, so they need no check of their own.
OBValue sendBoxed(OBObject* target, const char* selector, const OBArray& args = {}) {
    const OBSel sel = obSel(selector);
    if (!target || !obRespondsToSelector(target, sel)) return {};
    return obSendBoxed(target, sel, args);
}

// Null in, or an object of another class, gives a null reference.
Ref<UXViewController> asViewController(const Ref<OBObject>& object) {
    return Ref<UXViewController>(dynamic_cast<UXViewController*>(object.get()));
}

HXModelBoundAnchor* asBound(OBObject* anchor) { return dynamic_cast<HXModelBoundAnchor*>(anchor); }
// This and the glossary test decide where an anchor is followed. A null anchor, or one of another
// class, fails both.
bool hasContentNode(OBObject* anchor) {
    HXModelBoundAnchor* bound = asBound(anchor);
    return bound && bound->contentNode();
}
bool hasGlossaryEntry(OBObject* anchor) {
    HXModelBoundAnchor* bound = asBound(anchor);
    return bound && bound->glossaryEntry();
}

// A metadata entry that is a non-empty string, else the fallback.
std::string metadataString(const std::optional<OBDictionary>& metadata, const char* key, const std::string& fallback) {
    if (!metadata) return fallback;
    // An entry that is missing, not a string or empty counts as absent. With an empty itemName and
    // a book titled Biology, the result is Biology.
    const OBValue* value = metadata->find(key);
    if (!value || !value->isString() || value->stringValue().empty()) return fallback;
    return value->stringValue();
}

}  // namespace

// --- Links and anchors ---------------------------------------------------------------------------------------

bool HXBookViewController::followAnchor_pulse(OBObject* anchor, bool pulse) {
    // Sends an anchor either to the glossary or to the pages and returns whether it was followed.
    // The zoom is undone first, whichever way it goes, even when the anchor turns out to lead
    // nowhere.
    if (mDocumentViewController) mDocumentViewController->zoomOutIfNecessaryPriorToNavigation();
    // A content node wins: the glossary entry is looked at only when there is none, so an anchor
    // with both goes to the pages.
    if (!hasContentNode(anchor)) {
        if (!hasGlossaryEntry(anchor)) return false;
        // The glossary is brought up before it is asked to follow, and its answer becomes the
        // result.
        p_showGlossary();
        return sendBoxed(mGlossaryViewController.get(), "followAnchor:pulse:", {OBValue(Ref<OBObject>(anchor)), OBValue(pulse)})
            .boolValue();
    }
    if (isGlossaryVisible()) {
        // A glossary that answers yes here stays up and the pages are not brought forward, but the
        // anchor is still followed in them below.
        if (!sendBoxed(mGlossaryViewController.get(), "shouldDismissAfterRotate").boolValue()) {
            // The pages come forward first, because the next line reads the destination from the
            // visible controller.
            p_showDVCInFront();
            hideGlossaryWithDestinationViewController(_visibleViewController.get());
        }
    } else {
        p_showDVCInFront();
    }
    return p_followAnchorInPages(anchor, pulse);
}

// The document is loaded before the navigator is looked for. In the other order a book opened on
// its contents would look as if it had no navigator and take the lesser path.
bool HXBookViewController::p_followAnchorInPages(OBObject* anchor, bool pulse) {
    if (!mDocumentViewController) return false;
    // Pages never shown yet (a book opened on its contents) make their navigator as their document loads.
    mDocumentViewController->ensureDocumentIsLoaded();
    // Pages without a navigator (a program without one) take the least follow of the contents switching.
    static const OBSel follow = obSel("followAnchor:pulse:");
    if (OBObject* navigator = mDocumentViewController->documentNavigator(); navigator && obRespondsToSelector(navigator, follow))
        return mDocumentViewController->followAnchor_pulse(anchor, pulse);
    return p_followAnchorWithoutNavigator(anchor);
}

// Only an anchor in the content needs the pages. One that has just a glossary entry leaves
// whatever is in front alone, and the pulse flag plays no part here.
void HXBookViewController::willFollowAnchor_pulse(OBObject* anchor, bool) {
    if (hasContentNode(anchor) && mDocumentViewController && _visibleViewController.get() != mDocumentViewController.get())
        p_showDVCInFront();
}

bool HXBookViewController::followLink(OBObject* link) { return followLink_animated(link, true); }

// Turns the link into an anchor and follows it with a pulse. A link that cannot be resolved gives
// a null anchor, and the result is false.
bool HXBookViewController::followLink_animated(OBObject* link, bool animated) {
    Ref<OBObject> anchor = anchorFromLink(link);
    // The animation switch is shared by all views, so the earlier value is put back and not simply
    // true. If a caller had animations off and passes animated as true, they are on during the
    // follow and off again after it. An early return added between the two settings would leave
    // the switch changed.
    const bool wereEnabled = UXView::areAnimationsEnabled();
    UXView::setAnimationsEnabled(animated);
    const bool followed = followAnchor_pulse(anchor.get(), true);
    UXView::setAnimationsEnabled(wereEnabled);
    return followed;
}

// The resolver is given the current presentation type along with the link, so an anchor belongs to
// the presentation it was made in. Without a document controller, or for an object that is not a
// model link, there is no anchor.
Ref<OBObject> HXBookViewController::anchorFromLink(OBObject* link) {
    auto* model = dynamic_cast<HXModelLink*>(link);
    if (!model || !mDocumentViewController) return nullptr;
    return sendBoxed(mBookLinkResolver.get(), "anchorFromAbsoluteLink:presentationType:",
                     {OBValue(Ref<OBObject>(link)), OBValue(Ref<OBObject>(mDocumentViewController->currentPresentationType()))})
        .object();
}

// Brings the pages forward and puts the glossary away before moving, then lays the canvas out at
// once so the new page is in place when this returns. It is registered under two selectors, so a
// change here affects both.
void HXBookViewController::followAbsolutePageIndex(uint64_t index) {
    p_showDVCInFront();
    hideGlossaryWithDestinationViewController(_visibleViewController.get());
    if (!mDocumentViewController) return;
    mDocumentViewController->followAbsolutePageIndex(index);
    p_layoutCanvasNow();
}

// Search results are always pulsed, and whether the follow succeeded is not passed on.
void HXBookViewController::navigateToSearchResult(HXModelNavigableAnchor* anchor) { followAnchor_pulse(anchor, true); }

// First half of a pair with didJumpToPageLocation. The change is announced before the pages come
// forward, so that the switch falls inside it.
void HXBookViewController::willJumpToPageLocation(OBObject*) {
    vantageWillChangeBy_reason(this, kNavigation);
    p_showDVCInFront();
}

// The canvas is laid out before the change is declared over, so whoever hears of its end finds the
// new page in place.
void HXBookViewController::didJumpToPageLocation(OBObject*) {
    p_layoutCanvasNow();
    vantageDidChangeBy_reason(this, kNavigation);
}

// The layout request settles the canvas, and the flush commits the pending changes now instead of
// at the end of the run loop turn.
void HXBookViewController::p_layoutCanvasNow() {
    if (mDocumentViewController) hxTellByName(mDocumentViewController->interactiveCanvasController(), "layoutIfNeeded");
    UXTransaction::flush();
}

void HXBookViewController::recordOutgoingMajorNavigationJump() {
    hxTellByName(bookspotHistorySlave().get(), "recordOutgoingMajorNavigationJump");
}

// A jump to the contents is recorded in the same history as other major jumps, but through the
// selector that also asks for the toolbar to be suppressed.
void HXBookViewController::willJumpToTOC() {
    sendBoxed(bookspotHistorySlave().get(), "recordOutgoingMajorNavigationJumpSuppressingToolbar:", {OBValue(true)});
}

// The second call reaches the layout code by name and recomputes the number's room once the
// history stepper has been updated.
void HXBookViewController::updateNavigationAffordances() {
    hxTellByName(navigationHistoryStepperController.get(), "updateHistoryNavigation");
    hxTellByName(this, "updatePageNumberWidth");
}

void HXBookViewController::searchFinished_completion(bool animated, std::function<void()> completion) {
    auto* search = dynamic_cast<UXViewController*>(_searchViewController.get());
    // Asking for the view would load it, so isViewLoaded is tested first. A search screen that is
    // not in a window has nothing to dismiss.
    if (!search || !search->isViewLoaded() || !search->view()->window()) return;
    static const OBSel dismiss = obSel("dismissSearchPopover:completion:");
    // The completion is moved into the call, so it must not be used after this line.
    if (obRespondsToSelector(this, dismiss)) obSend<void>(this, dismiss, animated, std::move(completion));
}

// --- Previews ----------------------------------------------------------------------------------------------------

Ref<UXViewController> HXBookViewController::previewViewControllerForSearchController_absolutePageIndex(OBObject*, uint64_t index) {
    // The index is first turned into a storage anchor, after which both search previews share one
    // path. An index that has no anchor passes null on.
    Ref<OBObject> anchor = p_storageAnchorForAbsolutePageIndex(index);
    return asViewController(previewViewControllerForNavigableAnchor_willPulse(anchor.get(), true));
}

Ref<UXViewController> HXBookViewController::previewViewControllerForSearchController_storageAnchor(OBObject*,
                                                                                                HXModelNavigableAnchor* anchor) {
    return asViewController(previewViewControllerForNavigableAnchor_willPulse(anchor, true));
}

// Goes from the absolute index to the content node holding it, then to the page within that node,
// then to a storage anchor. Any link missing from that chain gives null, as does OBNotFound.
Ref<OBObject> HXBookViewController::p_storageAnchorForAbsolutePageIndex(uint64_t index) {
    if (index == OBNotFound || !mDocumentViewController) return nullptr;
    HXDocumentRoot* root = documentRoot();
    Ref<HXDocumentNavigationModel> model = root ? root->navigationModel() : nullptr;
    Ref<HXModelContentNode> node = model ? model->contentNodeForAbsolutePageIndex(index) : nullptr;
    HXPresentationType* type = mDocumentViewController->currentPresentationType();
    // The page within the node is worked out for the paginated presentation even when the book is
    // currently shown as a flow. The type is made in the current type's context, so a current type
    // is needed as well.
    Ref<HXPresentationType> paginated = type ? HXPresentationType::paginatedPresentationTypeInContext(type->context()) : nullptr;
    if (!node || !paginated) return nullptr;
    const uint64_t relative = node->relativePageIndexForAbsolutePageIndex_forPresentationType(index, paginated.get());
    Ref<HXModelStorageAnchor> anchor = node->storageAnchorForNodeRelativePageIndex(relative);
    // The anchor was made from the position within the node, so the absolute index asked for is
    // stored on it separately.
    if (anchor) anchor->setAbsolutePageIndex(index);
    return anchor;
}

OBObject* HXBookViewController::viewControllerForPresentModally() { return _visibleViewController.get(); }

// --- Book properties ---------------------------------------------------------------------------------------------

bool HXBookViewController::bookIsPaginatedForPortrait() {
    // The book description decides when there is one, and the proofing helper is asked only
    // without it. With neither the answer is false.
    if (mBookDescription) return int64_t(mBookDescription->orientationLock()) == kPortraitLock;
    if (mProofingHelper) return sendBoxed(mProofingHelper.get(), "orientationLock").longLongValue() == kPortraitLock;
    return false;
}

// Defined as the opposite of portrait, so exactly one of the two is true, and a book with no
// source for its lock counts as landscape.
bool HXBookViewController::bookIsPaginatedForLandscape() { return !bookIsPaginatedForPortrait(); }

bool HXBookViewController::allowCopy() { return sendBoxed(mBookDescription.get(), "allowCopy").boolValue(); }

Ref<OBObject> HXBookViewController::activityItemProviderWithCachedAnnotation(OBObject* annotation) {
    return sendBoxed(documentRoot(), "activityItemProviderWithAnnotation:", {OBValue(Ref<OBObject>(annotation))}).object();
}

// The annotations travel as one boxed array argument. Passed unboxed, the array would become the
// argument list itself and each annotation a separate argument.
Ref<OBObject> HXBookViewController::activityItemProviderWithCachedAnnotations(const std::vector<Ref<OBObject>>& annotations) {
    OBArray boxed;
    for (const Ref<OBObject>& annotation : annotations) boxed.push_back(OBValue(annotation));
    return sendBoxed(documentRoot(), "activityItemProviderWithAnnotations:", {obBox(boxed)}).object();
}

// The identifier comes from the description held by the document root, not from the controller's
// own mBookDescription. Without a root the send goes to null and comes back empty.
std::string HXBookViewController::annotationID() {
    HXDocumentRoot* root = documentRoot();
    Ref<OBObject> description = root ? root->bookDescription() : nullptr;
    return sendBoxed(description.get(), "annotationID").stringValue();
}

// Builds the generator for exported notes. Title and author prefer the book's metadata and fall
// back to the book description; the publisher and the year have only an empty string to fall back
// to.
Ref<OBObject> HXBookViewController::htmlGeneratorWithAnnotations(const std::vector<Ref<OBObject>>& annotations) {
    Ref<DXAnnotationGroupHTMLGenerator> generator = DXAnnotationGroupHTMLGenerator::make();
    HXDocumentRoot* root = documentRoot();
    const std::optional<OBDictionary> metadata = root ? bookMetadata(root) : std::nullopt;
    generator->setDataSource(this);
    // The store identifier is set only when a description exists and is otherwise left as the
    // generator made it.
    if (mBookDescription) generator->setStoreId(mBookDescription->storeID());
    generator->setTitle(metadataString(metadata, "itemName", mBookDescription ? mBookDescription->bookTitle() : std::string()));
    generator->setAuthor(metadataString(metadata, "artistName", mBookDescription ? mBookDescription->bookAuthor() : std::string()));
    generator->setPublisherName(metadataString(metadata, "publisher", {}));
    if (root) generator->setPublisherYear(yearFromReleaseDate(root).value_or(std::string()));
    const bool citations = allowCopy();
    // The qualified call reaches the setter in the base class and the next one the generator's
    // own. Both get the same value, so the two levels agree on whether citations are allowed.
    generator->DXAssetHTMLGenerator::setCitationsAllowed(citations);
    generator->setCitationsAllowed(citations);
    std::vector<Ref<DXAnnotation>> kept;
    // Objects that are not annotations of the expected class are dropped, and the rest keep their
    // order.
    for (const Ref<OBObject>& object : annotations)
        if (auto* annotation = dynamic_cast<DXAnnotation*>(object.get())) kept.push_back(Ref<DXAnnotation>(annotation));
    generator->setAnnotations(std::move(kept));
    return generator;
}

// --- Reveal-TOC ----------------------------------------------------------------------------------------------------

HXTOCViewController* HXBookViewController::p_revealingChapterBrowser() {
    // The gate for the reveal steps: it gives the browser only while the chapter browser is the
    // selected contents controller. With another one selected the result is null and the steps
    // below leave the browser alone.
    HXTOCViewController* selected = p_selectedTocViewController();
    return selected && selected == mChapterBrowserController.get() ? selected : nullptr;
}

// On a phone the selected browser is enough. Elsewhere the view must also be compact and less than
// half as wide as it is high.
bool HXBookViewController::canRevealTOC() {
    if (!p_revealingChapterBrowser()) return false;
    if (RVUPhoneUI()) return true;
    const GFSize size = view()->bounds().size;
    // A view 320 by 1024 has a ratio of 0.3125 and passes, while 512 by 1024 gives exactly 0.5 and
    // does not. A height of zero would divide by zero, so it is given 1.0, which fails the test.
    const double ratio = size.height > 0 ? size.width / size.height : 1.0;
    return isCompactWidth() && ratio < 0.5;
}

// Prepares the browser behind the page before the pull begins to move it. The later steps rely on
// the page remembered here, and endRevealTOC forgets it.
void HXBookViewController::willRevealTOC() {
    HXTOCViewController* browser = p_revealingChapterBrowser();
    if (!browser || !mDocumentViewController) return;
    mDocumentViewController->willStartRevealTOC();
    const uint64_t chapter = mDocumentViewController->currentChapter();
    const uint64_t page = mDocumentViewController->currentRelativePageIndex();
    // Without a current page there is no thumbnail to shrink into: reported, and the pan reveals nothing.
    if (page == OBNotFound) {
        OB_REPORT("-[HXBookViewController willRevealTOC]", "Current page index is bogus");
        return;
    }
    // Remembered so that the target rectangle, the reveal and the final clean-up all refer to the
    // same thumbnail, even if the current page changes meanwhile.
    _revealTOCPage = page;
    sendBoxed(browser, "setIsPinchingDownFromCanvas:", {OBValue(true)});
    sendBoxed(browser, "setChapterIndex:", {obBox(chapter)});
    // The browser is fully shrouded before it goes in behind the page, so it does not show at full
    // strength at the start.
    browser->setShroudedFraction(1);
    p_addViewControllerInBack(browser);
    sendBoxed(browser, "willTransitionFromChapterIndex:", {obBox(chapter)});
    // The thumbnail of the pulled page is hidden, leaving its place free for the page that shrinks
    // into it. endRevealTOC shows it again.
    sendBoxed(browser, "hidePageThumbnailAtIndex:chapterIndex:scrollIfNecessary:", {obBox(page), obBox(chapter), OBValue(true)});
    sendBoxed(browser, "scrollToThumbnailAtIndex:", {obBox(page)});
    // The pages are told to start only when the browser is in place, on the right chapter and
    // scrolled to the thumbnail.
    mDocumentViewController->startRevealTOC();
}

UXView* HXBookViewController::unmovingViewForRevealingTOC() { return view(); }

// The page the pull started from, else the current one.
uint64_t HXBookViewController::p_revealTOCPage() const {
    // OBNotFound marks that no pull is remembered. With no document controller either, the result
    // is OBNotFound again, which callers test for.
    if (_revealTOCPage != OBNotFound) return _revealTOCPage;
    return mDocumentViewController ? mDocumentViewController->currentRelativePageIndex() : OBNotFound;
}

// The rectangle is asked for in the coordinates of the book view's layer, the same view that
// unmovingViewForRevealingTOC returns. It is empty when there is no browser, no page or no answer.
GFRect HXBookViewController::pageTargetRectForRevealingTOC() {
    HXTOCViewController* browser = p_revealingChapterBrowser();
    const uint64_t page = p_revealTOCPage();
    if (!browser || page == OBNotFound) return {};
    const OBValue rect = sendBoxed(browser, "rectForPageThumbnailAtIndex:inLayer:", {obBox(page), OBValue(Ref<OBObject>(view()->layer()))});
    return rect.isNull() ? GFRect{} : obUnbox<GFRect>(rect);
}

// The shroud runs opposite to the pull: a fraction of 0.25 leaves it at 0.75, and a full pull
// brings it to 0.
void HXBookViewController::revealTOCByAmount(double fraction) {
    if (HXTOCViewController* browser = p_revealingChapterBrowser()) browser->setShroudedFraction(1 - fraction);
}

// Carries a released pull through to the contents: the pages show the thumbnail for the pulled
// page while the browser's shroud lifts over the same duration. Without a page nothing happens.
void HXBookViewController::revealTOCAnimated_duration(bool animated, double duration) {
    HXTOCViewController* browser = p_revealingChapterBrowser();
    if (!browser || !mDocumentViewController) return;
    const uint64_t page = p_revealTOCPage();
    if (page == OBNotFound) return;
    mDocumentViewController->showPageThumbnailsForPageIndexes_animated_duration(OBIndexSet::indexSetWithIndex(page).get(), true, duration);
    browser->setShrouded_animated_duration(false, animated, duration);
}

// Takes the pull back: the thumbnails go and the shroud returns over the same duration. No page is
// needed, as the hiding is not tied to one.
void HXBookViewController::unrevealTOCAnimated_duration(bool animated, double duration) {
    HXTOCViewController* browser = p_revealingChapterBrowser();
    if (!browser || !mDocumentViewController) return;
    mDocumentViewController->hidePageThumbnailsAnimated_duration(animated, duration);
    browser->setShrouded_animated_duration(true, animated, duration);
}

// Completes the switch once the contents are fully revealed. The remembered page is kept here,
// because endRevealTOC still needs it to bring the thumbnail back.
void HXBookViewController::didRevealTOC() {
    HXTOCViewController* browser = p_revealingChapterBrowser();
    if (!browser || !mDocumentViewController) return;
    hxTellByName(this, "dismissActivePopover");
    // The toolbar goes only if it is showing and the browser does not say that it shows the status
    // bar. The status bar's appearance is asked for again after that, so it can follow the new
    // state.
    if (!sendBoxed(browser, "paginatedTOCShowsStatusBar").boolValue() && !isToolbarHidden()) hideToolbarAnimated(true);
    setNeedsStatusBarAppearanceUpdate();
    hxTellByName(browser, "didTransitionFromCanvas");
    Ref<OBObject> canvasObject = sendBoxed(mDocumentViewController.get(), "canvasViewController").object();
    // The transition is reported as coming from the canvas controller when the pages have one,
    // else from the document controller itself.
    auto* canvas = dynamic_cast<UXViewController*>(canvasObject.get());
    didTransitionFromViewController_toTOCViewController(canvas ? canvas : mDocumentViewController.get(), browser);
    // Testing isViewLoaded first avoids loading a view only to remove it.
    if (mDocumentViewController->isViewLoaded()) mDocumentViewController->view()->removeFromSuperview();
    sendBoxed(mDocumentViewController.get(), "setVisibleInfoUpdatesAllowedInLandscape:", {OBValue(false)});
    // The page view has already left the screen, so its thumbnails are cleared without animation.
    mDocumentViewController->hidePageThumbnailsAnimated_duration(false, 0);
    recordOutgoingMajorNavigationJump();
}

// Clean-up for the end of a pull. Even if the browser is no longer selected, the remembered page
// is cleared and the pages are told that the reveal is over.
void HXBookViewController::endRevealTOC() {
    if (!mDocumentViewController) return;
    // Read before the reset below. Afterwards p_revealTOCPage would answer with the current page,
    // and the wrong thumbnail could be shown while the hidden one stayed hidden.
    const uint64_t page = p_revealTOCPage();
    _revealTOCPage = OBNotFound;
    if (HXTOCViewController* browser = p_revealingChapterBrowser(); browser && page != OBNotFound)
        sendBoxed(browser, "showPageThumbnailAtIndex:", {obBox(page)});
    mDocumentViewController->endRevealTOC();
}

// --- Registration ----------------------------------------------------------------------------------------------

void HXBookViewController::obRegisterLinks(OBRegistry& r) {
    using C = HXBookViewController;
    // These strings are the names that callers send by, so renaming a method leaves them valid
    // while changing a string breaks its callers. Both followAbsolutePageIndex: and
    // navigateToAbsolutePageIndex: lead to the same method.
    r.extend<C>()
        .adopts("HXBookNavigation")
        .adopts("HXLinkTraversalDelegate")
        .adopts("HXModalViewControllerProvider")
        .adopts("HXDocumentPreviewViewControllerDelegate")
        .adopts("HXSearchViewControllerDelegate")
        .adopts("HXRevealTOCDelegate")
        .exposed("followAnchor:pulse:", &C::followAnchor_pulse)
        .exposed("willFollowAnchor:pulse:", &C::willFollowAnchor_pulse)
        .exposed("followLink:", &C::followLink)
        .exposed("followLink:animated:", &C::followLink_animated)
        .exposed("anchorFromLink:", &C::anchorFromLink)
        .exposed("followAbsolutePageIndex:", &C::followAbsolutePageIndex)
        .exposed("navigateToAbsolutePageIndex:", &C::followAbsolutePageIndex)
        .exposed("navigateToSearchResult:", &C::navigateToSearchResult)
        .exposed("showGlossaryViewWithAnchor:", &C::showGlossaryViewWithAnchor)
        .exposed("navigationUnitDidChange:", &C::navigationUnitDidChange)
        .exposed("recordOutgoingMajorNavigationJump", &C::recordOutgoingMajorNavigationJump)
        .exposed("updateNavigationAffordances", &C::updateNavigationAffordances)
        .exposed("willJumpToPageLocation:", &C::willJumpToPageLocation)
        .exposed("didJumpToPageLocation:", &C::didJumpToPageLocation)
        .exposed("willJumpToTOC", &C::willJumpToTOC)
        .exposed("searchFinished:completion:", &C::searchFinished_completion)
        .exposed("viewControllerForPresentModally", &C::viewControllerForPresentModally)
        .exposed("previewViewControllerForSearchController:absolutePageIndex:",
                 &C::previewViewControllerForSearchController_absolutePageIndex)
        .exposed("previewViewControllerForSearchController:storageAnchor:", &C::previewViewControllerForSearchController_storageAnchor)
        .exposed("bookIsPaginatedForPortrait", &C::bookIsPaginatedForPortrait)
        .exposed("bookIsPaginatedForLandscape", &C::bookIsPaginatedForLandscape)
        .exposed("allowCopy", &C::allowCopy)
        .exposed("activityItemProviderWithCachedAnnotation:", &C::activityItemProviderWithCachedAnnotation)
        .exposed("activityItemProviderWithCachedAnnotations:", &C::activityItemProviderWithCachedAnnotations)
        .exposed("htmlGeneratorWithAnnotations:", &C::htmlGeneratorWithAnnotations)
        .exposed("annotationID", &C::annotationID)
        .exposed("canRevealTOC", &C::canRevealTOC)
        .exposed("willRevealTOC", &C::willRevealTOC)
        .exposed("unmovingViewForRevealingTOC", &C::unmovingViewForRevealingTOC)
        .exposed("pageTargetRectForRevealingTOC", &C::pageTargetRectForRevealingTOC)
        .exposed("revealTOCByAmount:", &C::revealTOCByAmount)
        .exposed("revealTOCAnimated:duration:", &C::revealTOCAnimated_duration)
        .exposed("unrevealTOCAnimated:duration:", &C::unrevealTOCAnimated_duration)
        .exposed("didRevealTOC", &C::didRevealTOC)
        .exposed("endRevealTOC", &C::endRevealTOC);
}
