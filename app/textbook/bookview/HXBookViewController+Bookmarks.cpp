// The book view's page bookmarks and page history: the bookmark state of the
// page shown, the toggle, the toolbar button and the title bar's ribbon, every
// jump to a stored page location (recorded in the page history and announced),
// and the answers the bookmark menu and the history stepper ask of the owner.

#include "HXBookViewController.h"
#include "HXSendByName.h"

#include "app/textbook/annotations/HXAnnotationAnchor.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot+PageLabels.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelPageAnchor.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXPageLocation.h"
#include "app/textbook/model/HXPageSpotHistory.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/navigator/HXDocumentNavigator.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImage.h"

namespace {

// Bookmark state is keyed in two ways: a fixed-layout book goes by absolute page index, a
// reflowable one by page info. A query finds the page through the document view's navigator, then
// asks the annotation controller by selector name, and the answer ends in currentPageIsBookmarked,
// which repaints the button and ribbon. A jump records the place being left, resolves the location
// to a content node, navigates, records the target and posts a notification that
// p_navigationHistoryDidChange turns into visible chrome. These paths share
// mDocumentViewController, which may be null, so the helpers below accept a null controller and
// hand back null or a default.
constexpr double kBookmarkFadeSeconds = 0.2;

// Gives null both when there is no document view and when its navigator is of another class, so
// callers need a single test before using the result.
HXDocumentNavigator* navigatorOf(HXDocumentViewController* pages) {
    return pages ? dynamic_cast<HXDocumentNavigator*>(pages->documentNavigator()) : nullptr;
}

HXPresentationType* presentationOf(HXDocumentViewController* pages) { return pages ? pages->currentPresentationType() : nullptr; }

// Walks root, properties and presentation type, giving null at the first missing step. The result
// is a borrowed pointer; a caller that must hold it wraps it in a Ref, as the jump below does.
HXPresentationType* paginatedTypeOf(HXDocumentRoot* root) {
    return root && root->properties() ? root->properties()->paginatedPresentationType().get() : nullptr;
}

// Two pages side by side mark the right-hand page's end rather than the view's centre, except in the flow.
bool usesViewCenter(HXDocumentViewController* pages) {
    // A single page gives true, two-up in the flow gives true, and two-up in a paginated type
    // gives false. With no document view the answer is true, and with two-up pages of unknown type
    // it is false.
    HXPresentationType* type = presentationOf(pages);
    return !(pages && pages->isTwoUp() && !(type && type->isFlow()));
}

// The annotation controller's answers, asked by name: the store is another folder's.
bool askAnnotations(OBObject* annotations, const char* selector, auto... args) {
    // The false handed over here is the fallback answer, so a question that gets no reply reads as
    // not bookmarked or not allowed.
    return hxAskByName<bool>(annotations, selector, false, args...);
}

}  // namespace

// --- Where the reader is ------------------------------------------------------------------------------------

uint64_t HXBookViewController::currentAbsolutePageIndex() {
    // OBNotFound stands for no page at all; callers compare against it before doing arithmetic or
    // lookups with the index.
    HXDocumentNavigator* navigator = navigatorOf(mDocumentViewController.get());
    return navigator ? navigator->currentAbsolutePageIndex() : OBNotFound;
}

// Can differ from currentAbsolutePageIndex, because the page is picked by the view-centre rule.
// The toggle picks its page info and storage anchor by the same rule; all three must agree, or a
// bookmark would be stored for one page and looked up on another.
uint64_t HXBookViewController::currentAbsolutePageIndexForBookmarks() {
    HXDocumentNavigator* navigator = navigatorOf(mDocumentViewController.get());
    return navigator ? navigator->currentAbsolutePageIndexForBookmarksUsingViewCenter(usesViewCenter(mDocumentViewController.get()))
                     : OBNotFound;
}

Ref<OBObject> HXBookViewController::currentPageInfoForBookmarks() {
    HXDocumentViewController* pages = mDocumentViewController.get();
    HXPresentationType* type = presentationOf(pages);
    // Only a reflowable book in the flow passes this test. Every other case, including a missing
    // document view or presentation type, is answered by the navigator directly.
    if (!(type && type->isFlow()) || !isBookEpub()) {
        HXDocumentNavigator* navigator = navigatorOf(pages);
        return navigator ? navigator->currentPageInfoForBookmarksUsingViewCenter(usesViewCenter(pages)) : nullptr;
    }
    // A reflowable book in the flow: the page the flow shows, as a page of the paginated presentation.
    const uint64_t absolute = currentAbsolutePageIndex();
    // The pages pointer cannot be null here: a flow type was found, and presentationOf gives a
    // type only for a non-null controller.
    HXNavigationUnit* unit = pages->currentNavigationUnit();
    HXPresentationType* paginated = paginatedTypeOf(pages->hxDocumentRoot());
    if (absolute == OBNotFound || !unit || !paginated) return nullptr;
    // The index is translated in two steps, absolute to relative within the navigation unit, then
    // relative to page info, both against the paginated type. Passing the flow's own type would
    // yield info that does not match bookmarks made on paginated pages.
    const uint64_t relative = unit->relativePageIndexForAbsolutePageIndex_forPresentationType(absolute, paginated);
    if (relative == OBNotFound) return nullptr;
    return unit->pageInfoForRelativePageIndex_forPresentationType(relative, paginated);
}

// --- Bookmark state -----------------------------------------------------------------------------------------

bool HXBookViewController::isPageBookmarked(uint64_t absolutePageIndex) {
    // Asking before the document view exists is a caller error: it is reported as an assertion
    // failure and then answered with false. Code that may run that early has to test first, as
    // updateBookmarkButton does.
    if (!mDocumentViewController) {
        RVU_ASSERT_FAILURE("-[HXBookViewController isPageBookmarked:]", "requesting bookmark status at indeterminate time");
        return false;
    }
    return askAnnotations(annotationController(), "isAbsolutePhysicalPageBookmarked:", absolutePageIndex);
}

bool HXBookViewController::isPageInfoBookmarked(OBObject* pageInfo) {
    if (!mDocumentViewController) {
        RVU_ASSERT_FAILURE("-[HXBookViewController isPageInfoBookmarked:]", "requesting bookmark status at indeterminate time");
        return false;
    }
    // A null page info is answered here with false and never reaches the annotation controller.
    return pageInfo && askAnnotations(annotationController(), "isPageInfoBookmarked:", pageInfo);
}

bool HXBookViewController::isCurPageBookmarked() {
    // With the table of contents showing there is no current page to mark, so the button and
    // ribbon are drawn unmarked whatever page lies behind it.
    if (p_tocIsVisible()) return false;
    // Fixed-layout books finish here by index. The pagination checks below concern reflowable
    // books only.
    if (!isBookEpub()) return isPageBookmarked(currentAbsolutePageIndexForBookmarks());
    HXPresentationType* type = presentationOf(mDocumentViewController.get());
    // Matters only outside a paginated presentation: a paginated type goes straight on to the page
    // info, while the flow needs paginationComplete first and answers false until then.
    HXReflowablePaginationController* pagination = mDocumentViewController ? mDocumentViewController->reflowablePaginationController() : nullptr;
    // While the book paginates in the background, a flow page has no page info to match yet.
    if (!(type && type->isPaginated()) && !(pagination && pagination->paginationComplete())) return false;
    Ref<OBObject> info = currentPageInfoForBookmarks();
    return info && isPageInfoBookmarked(info.get());
}

bool HXBookViewController::isAnnotationWriteEnabled() { return askAnnotations(annotationController(), "canModifyAnnotations"); }

bool HXBookViewController::isBookmarkApplicable() {
    // All three must hold: annotations can be modified, the document view exists, and it is the
    // controller in front. Without the middle test, two null pointers would compare equal and pass
    // the last one.
    return isAnnotationWriteEnabled() && mDocumentViewController && _visibleViewController.get() == mDocumentViewController.get();
}

bool HXBookViewController::isBookPortraitOnly() {
    HXDocumentRoot* root = mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr;
    return hxAskByName<bool>(root, "isPortraitOnlyBook", false);
}

Ref<OBObject> HXBookViewController::bookmarkFetchedResultsController() {
    // Passes null as the fallback, so the bookmark menu must be ready for no results controller at
    // all.
    return hxAskByName<Ref<OBObject>>(annotationController(), "allBookmarksFetchedResultsController", nullptr);
}

Ref<OBObject> HXBookViewController::cachedAnnotationForFetchedObject(OBObject* record) {
    // Boxed, as the annotation controller answers its own snapshot type.
    OBObject* annotations = annotationController();
    // Looked up once and kept for later calls, since the selector does not change.
    static const OBSel sel = obSel("cachedAnnotationForFetchedObject:");
    // The boxed send below takes no fallback value, unlike hxAskByName, so a missing controller or
    // one lacking the method has to be turned away first.
    if (!annotations || !obRespondsToSelector(annotations, sel)) return nullptr;
    return obSendBoxed(annotations, sel, {OBValue(Ref<OBObject>(record))}).object();
}

// --- Adding and removing ------------------------------------------------------------------------------------

void HXBookViewController::addRemoveBookmarkCurrentPage() {
    // Toggles in three steps: find the page, ask whether it is marked, then remove or add. The new
    // state is passed straight to currentPageIsBookmarked instead of being asked for again.
    OBObject* annotations = annotationController();
    if (!annotations) return;
    Ref<OBObject> info = currentPageInfoForBookmarks();
    // For a reflowable book the index is deliberately OBNotFound, which steers the test below to
    // the page info. A fixed-layout page that the navigator cannot place takes the same route, so
    // it can still be unmarked when its info matches.
    const uint64_t page = isBookEpub() ? OBNotFound : currentAbsolutePageIndexForBookmarks();
    // The conditional binds last: with OBNotFound the answer is info && isPageInfoBookmarked,
    // otherwise the index alone decides and info is not consulted.
    const bool marked = page == OBNotFound ? info && askAnnotations(annotations, "isPageInfoBookmarked:", info.get())
                                           : askAnnotations(annotations, "isAbsolutePhysicalPageBookmarked:", page);
    if (marked) {
        // Both keys are sent, and either may be blank: the page is OBNotFound for a reflowable
        // book, and info may be null when the index was what matched.
        hxTellByName(annotations, "unbookmarkPageInfo:absolutePageIndex:", info.get(), page);
        currentPageIsBookmarked(false);
        return;
    }
    // A fixed-layout page the navigator cannot place would be stored pointing nowhere: nothing is stored.
    if (!isBookEpub() && page == OBNotFound) {
        RVU_ASSERT_FAILURE("-[HXBookViewController addRemoveBookmarkCurrentPage]", "no page to bookmark");
        return;
    }
    HXDocumentNavigator* navigator = navigatorOf(mDocumentViewController.get());
    // The storage anchor ties the bookmark to a place in the text and not just to a page. It is
    // null when there is no navigator, and is then passed on as null.
    Ref<HXModelStorageAnchor> anchor =
        navigator ? navigator->storageAnchorForBookmarksUsingViewCenter(usesViewCenter(mDocumentViewController.get())) : nullptr;
    // The sends by name take a plain object pointer; anchor keeps ownership and must outlive both
    // calls.
    OBObject* held = anchor.get();
    // The two kinds of book are stored under different keys, and these must match the ones
    // isCurPageBookmarked looks up: page info for reflowable books, absolute index for
    // fixed-layout ones.
    if (isBookEpub()) hxTellByName(annotations, "bookmarkPageInfo:anchor:", info.get(), held);
    else hxTellByName(annotations, "bookmarkAbsolutePhysicalPage:anchor:", page, held);
    currentPageIsBookmarked(true);
}

// The bookmark may belong to any page, not just the one shown, so the button's state is asked for
// afresh after the removal instead of being set to false.
void HXBookViewController::removeBookmark(OBObject* bookmark) {
    hxTellByName(annotationController(), "removeBookmark:", bookmark);
    updateBookmarkButton();
}

void HXBookViewController::denyBookmarkEdit() { hxTellByName(this, "p_alertUserAboutDenyingBookmarkEditing"); }

Ref<UXViewController> HXBookViewController::previewViewControllerForBookmarkMenuPopover_annotation(OBObject*, OBObject* annotation) {
    // The cast gives null for a null annotation or one of another class, and then there is no
    // preview. The first argument, the menu itself, is not used.
    Ref<HXCachedAnnotation> bookmark = obCast<HXCachedAnnotation>(Ref<OBObject>(annotation));
    if (!bookmark || !mDocumentViewController) return nullptr;
    Ref<HXDocumentNavigationModel> nav = mDocumentViewController->hxDocumentRoot()->navigationModel();
    // The bookmark keeps its node's GUID, which is looked up again in the navigation model. If the
    // model no longer yields a content node, the method answers null.
    Ref<HXModelContentNode> node = nav ? obCast<HXModelContentNode>(nav->contentNodeForGUID(bookmark->annotationContentNodeID())) : nullptr;
    if (!node) return nullptr;
    // Wraps the node, the bookmark and its stored range as an anchor, the form the preview method
    // asks for. The false in that request means the preview does not pulse.
    Ref<HXAnnotationAnchor> anchor =
        HXAnnotationAnchor::annotationAnchorWithContentNode_annotation_noteRange(node.get(), bookmark, bookmark->annotationStorageRange());
    // The preview is the link screens' own, asked by name.
    return obCast<UXViewController>(hxAskByName<Ref<OBObject>>(this, "previewViewControllerForNavigableAnchor:willPulse:", nullptr,
                                                               static_cast<OBObject*>(anchor.get()), false));
}

// --- The button and the ribbon --------------------------------------------------------------------------------

void HXBookViewController::currentPageIsBookmarked(bool bookmarked) { obSend<void>(this, OB_SEL("currentPageIsBookmarked:"), bookmarked); }

// The body behind currentPageIsBookmarked, which only sends the selector; the runtime brings the
// call here through the registration at the end of the file. It draws the state it is given and
// does not check it against the stored bookmarks.
void HXBookViewController::impl_currentPageIsBookmarked(bool bookmarked) {
    if (UXButton* button = bookmarkToolbarButton()) {
        Ref<UXImage> image = p_toolbarImageNamed(bookmarked ? "fl_tb_icon_bookmark-P" : "fl_tb_icon_bookmark-N");
        // The marked image is drawn in its own colours instead of being tinted as a template. The
        // unmarked one keeps its default rendering mode.
        if (image && bookmarked) image = image->imageWithRenderingMode(UXImageRenderingMode::AlwaysOriginal);
        button->setImage_forState(image, UXControlStateNormal);
    }
    HXPresentationType* type = presentationOf(mDocumentViewController.get());
    // The ribbon belongs to paginated pages alone. In the flow a bookmarked page lights the
    // toolbar button while the ribbon's target stays 0.0.
    const bool showRibbon = bookmarked && type && type->isPaginated();
    if (auto* ribbon = dynamic_cast<UXView*>(mActionlessBookmarkButton.get())) {
        // Only a ribbon at rest fades; one mid-fade is left to finish.
        const double target = showRibbon ? 1.0 : 0.0;
        // To show, the target is 1.0 and the alpha must be exactly 0.0; to hide, the target is 0.0
        // and the alpha must be 1.0. A ribbon already at its target fails the test as well, so
        // repeated updates start no new animation.
        if (ribbon->alpha() == 1.0 - target) {
            // The animation block holds its own reference, so the ribbon stays alive even if the
            // controller lets go of it during the fade.
            Ref<UXView> held(ribbon);
            UXView::animateWithDuration_animations(kBookmarkFadeSeconds, [held, target] { held->setAlpha(target); });
        }
    }
    // The canvas is sent no state, only told to update its bookmark status, so the store should
    // already be changed when this runs. The toggle and removeBookmark both change it first.
    if (p_isPageLocationApplicable() && mDocumentViewController)
        hxTellByName(mDocumentViewController->interactiveCanvasController(), "updateBookmarkStatusAnimated:", true);
}

// Without a document view the state is plainly false. Asking isCurPageBookmarked then could run
// into the assertion in isPageBookmarked.
void HXBookViewController::updateBookmarkButton() { currentPageIsBookmarked(mDocumentViewController ? isCurPageBookmarked() : false); }

// --- The page history -------------------------------------------------------------------------------------

Ref<HXPageSpotHistory> HXBookViewController::p_pageHistory() const {
    // The history belongs to the document root, not to this controller, so it is fetched anew on
    // each use and is null until a document is loaded.
    HXDocumentRoot* root = mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr;
    return root ? root->bookspotHistorySlave() : nullptr;
}

void HXBookViewController::recordCurrentLocationInHistory() {
    HXDocumentNavigator* navigator = navigatorOf(mDocumentViewController.get());
    Ref<HXPageSpotHistory> history = p_pageHistory();
    // Past this test mDocumentViewController is known to exist, since navigator came from it; the
    // next lines use it unchecked.
    if (!navigator || !history) return;
    // A reflowable book's place has a page only once it is paginated.
    HXReflowablePaginationController* pagination = mDocumentViewController->reflowablePaginationController();
    if (isBookEpub() && !(pagination && pagination->paginationComplete())) return;
    if (currentAbsolutePageIndex() == OBNotFound) return;
    // The place is stored as minor, the second argument being true. A jump then adds its target
    // with the minor flag its own caller chose.
    if (Ref<HXPageLocation> here = navigator->currentBookspotLocation()) history->gotoBookspot_minor(here.get(), true);
}

// Returns false when there is no location, no document view or no content node for the place. The
// order of steps matters: record the old place, bring the pages in, navigate, record the new
// place, then announce it.
bool HXBookViewController::jumpToPageLocation_touchHistory_minor(HXPageLocation* location, bool touchHistory, bool minor) {
    if (!location || !mDocumentViewController) return false;
    const bool epub = isBookEpub();
    // A reflowable book's page index is not used for the jump; its place is found by storage UID
    // alone, and page stays OBNotFound throughout.
    const uint64_t page = epub ? OBNotFound : location->absolutePhysicalPageIndex();
    // Has to come before anything moves, because it reads the place from the navigator. After the
    // navigation it would record the target instead of the page the reader left.
    if (touchHistory) recordCurrentLocationInHistory();
    // Pages already in front stay there: putting them behind would announce a switch that does not happen.
    if (_visibleViewController.get() != mDocumentViewController.get()) p_insertDVCBehind();
    mDocumentViewController->zoomOutIfNecessaryPriorToNavigation();
    HXDocumentRoot* root = mDocumentViewController->hxDocumentRoot();
    Ref<HXDocumentNavigationModel> nav = root ? root->navigationModel() : nullptr;
    Ref<HXModelContentNode> node;
    // A reflowable location with a storage UID is looked up by that UID. Otherwise the page must
    // lie below the page count: with 300 pages, index 299 is accepted and 300 is not. A
    // fixed-layout location goes by page here even if it has a UID.
    if (nav && epub && !location->storageUID().empty())
        node = obCast<HXModelContentNode>(nav->contentNodeForBodyStorageID(location->storageUID()));
    else if (nav && page < nav->pageCount()) node = nav->contentNodeForAbsolutePageIndex(page);
    // Leaves before the vantage change is announced. From the next step to vantageDidChange there
    // is no return, so each "will" gets its "did"; keep it so when adding an early exit.
    if (!node) return false;
    const std::string reason(HXVantageChangeReasonNavigation);
    vantageWillChangeBy_reason(this, reason);
    Ref<OBObject> anchor;
    // A storage UID gives a text anchor in either kind of book, and a fixed-layout one also
    // carries its page index. For a reflowable book the index set on it is OBNotFound.
    if (!location->storageUID().empty()) {
        Ref<HXModelStorageAnchor> text = HXModelStorageAnchor::storageAnchorWithContentNode_pageLocation(node.get(), location);
        if (text) text->setAbsolutePageIndex(page);
        anchor = text;
    } else {
        // Only fixed-layout locations without a UID get this far, as a reflowable one without a
        // UID has already failed for want of a node. The page is made relative to its node,
        // because page anchors count from there.
        Ref<HXPresentationType> paginated(paginatedTypeOf(root));
        anchor = HXModelPageAnchor::makeWithContentNode_relativePageIndex_presentationType(
            node.get(), node->relativePageIndexForAbsolutePageIndex_forPresentationType(page, paginated.get()), paginated);
    }
    if (anchor) {
        // Raised only for the length of the navigation call, so code running inside that call can
        // tell a jump to a stored location from other navigation.
        _jumpingToPageLocation = true;
        navigateToAnchorInDVC_pulse(anchor.get(), false);
        _jumpingToPageLocation = false;
    }
    // The history and the notification share this copy, so neither holds the caller's own object.
    Ref<HXPageLocation> copy = location->copy();
    // The target goes in after the place that was left, so the history holds them in reading
    // order. With touchHistory false neither is recorded, yet the notification is still posted.
    if (touchHistory)
        if (Ref<HXPageSpotHistory> history = p_pageHistory()) history->gotoBookspot_minor(copy.get(), minor);
    vantageDidChangeBy_reason(this, reason);
    OBDictionary info;
    info.set("pageLocation", OBValue(Ref<OBObject>(copy)));
    info.set("minor", OBValue(minor));
    // The sender must be this controller: p_navigationHistoryDidChange ignores senders other than
    // itself and its own page history.
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(HXNavigationHistoryDidChangeNotification, this,
                                                                                std::move(info));
    removeTOC();
    return true;
}

void HXBookViewController::p_observeNavigationHistory() {
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // Removing first makes repeated calls harmless: without it a second call would register the
    // observer twice and each jump would be handled twice. The null object accepts every sender,
    // and the handler does the filtering.
    center->removeObserver_name_object(this, HXNavigationHistoryDidChangeNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("p_navigationHistoryDidChange:"), HXNavigationHistoryDidChangeNotification, nullptr);
}

void HXBookViewController::p_navigationHistoryDidChange(OBNotification* notification) {
    // Only this book's jumps and its own history's steps move its chrome.
    if (!notification || (notification->object() != this && notification->object() != p_pageHistory().get())) return;
    // Both keys are optional. The jump above sends minor but no suppressToolbar, so a missing
    // entry counts as false.
    const OBDictionary& info = notification->userInfo();
    const OBValue* minor = info.find("minor");
    const OBValue* suppress = info.find("suppressToolbar");
    // A minor step leaves the chrome as it is; only major ones bring up the overlay or toolbar.
    if (minor && minor->boolValue()) return;
    const bool suppressToolbar = suppress && suppress->boolValue();
    // The navigation overlay is shown, animated, and hides itself again. Fixed-layout books always
    // get it; a reflowable book gets it only when suppressToolbar is set, and otherwise shows its
    // toolbar if it has one.
    if (suppressToolbar || !isBookEpub()) p_setNavigationOverlayHidden_animated_autoHides(false, true, true);
    else if (HXToolbarController* toolbar = hxToolbarController()) toolbar->setToolbarHidden_animated(false, true);
}

// --- What the bookmark menu and the stepper show of a place ----------------------------------------------

std::string HXBookViewController::pageNumberStringForLocation(OBObject* location) {
    // The leading :: is needed: inside the class the plain name finds this method, not the free
    // function that does the work. An object that is not a page location is passed on as null, as
    // is the root without a document view.
    return ::pageNumberStringForLocation(mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr,
                                         dynamic_cast<HXPageLocation*>(location));
}

std::string HXBookViewController::sectionTitleStringForLocation(OBObject* location) {
    return ::sectionTitleStringForLocation(mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr,
                                           dynamic_cast<HXPageLocation*>(location));
}

OBValue HXBookViewController::sectionNumberStringForLocation(OBObject* location) {
    // Having no number is different from an empty string: an unset optional becomes an empty
    // OBValue, so the asker can tell that the section is unnumbered.
    std::optional<std::string> number = ::sectionNumberStringForLocation(
        mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr, dynamic_cast<HXPageLocation*>(location));
    return number ? OBValue(*number) : OBValue();
}

Ref<GFImage> HXBookViewController::thumbnailImageForAbsolutePageIndex(uint64_t index) {
    return ::thumbnailImageForAbsolutePageIndex(mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr, index);
}

// The answer depends on the kind of book alone and ignores the index, so true does not promise
// that thumbnailImageForAbsolutePageIndex returns an image for that page.
bool HXBookViewController::hasThumbnailImageForAbsolutePageIndex(uint64_t) { return !isBookEpub(); }

// --- Registration -------------------------------------------------------------------------------------------

void HXBookViewController::obRegisterBookmarks(OBRegistry& r) {
    using C = HXBookViewController;
    r.protocol("HXBookmarkMenuPopoverUserModelDelegate");
    r.protocol("HXUserAnnotationDelegate");
    r.protocol("HXBookPresentationUserModelDelegate");
    // These selector strings are what callers by name rely on, so renaming a method means keeping
    // its string or changing each sender. currentPageIsBookmarked: must point at the impl_ method;
    // pointed at the public one, which sends this same selector, it would call itself without end.
    r.extend<C>()
        .adopts("HXBookmarkMenuPopoverUserModelDelegate")
        .adopts("HXUserAnnotationDelegate")
        .adopts("HXBookPresentationUserModelDelegate")
        .adopts("HXBookPresentationPageIndexFormatter")
        .exposed("isCurPageBookmarked", &C::isCurPageBookmarked)
        .exposed("isPageBookmarked:", &C::isPageBookmarked)
        // The pages ask with a signed index.
        .function("isPhysicalPageBookmarked:",
                  +[](OBObject* self, OBSel, int64_t index) { return static_cast<C*>(self)->isPhysicalPageBookmarked(uint64_t(index)); })
        .exposed("isPageInfoBookmarked:", &C::isPageInfoBookmarked)
        .exposed("currentAbsolutePageIndex", &C::currentAbsolutePageIndex)
        .exposed("currentAbsolutePageIndexForBookmarks", &C::currentAbsolutePageIndexForBookmarks)
        .exposed("currentPageInfoForBookmarks", &C::currentPageInfoForBookmarks)
        .exposed("isBookmarkApplicable", &C::isBookmarkApplicable)
        .exposed("isAnnotationWriteEnabled", &C::isAnnotationWriteEnabled)
        .exposed("isBookPortraitOnly", &C::isBookPortraitOnly)
        .exposed("bookmarkFetchedResultsController", &C::bookmarkFetchedResultsController)
        .exposed("cachedAnnotationForFetchedObject:", &C::cachedAnnotationForFetchedObject)
        .exposed("addRemoveBookmarkCurrentPage", &C::addRemoveBookmarkCurrentPage)
        .exposed("removeBookmark:", &C::removeBookmark)
        .exposed("denyBookmarkEdit", &C::denyBookmarkEdit)
        .exposed("previewViewControllerForBookmarkMenuPopover:annotation:", &C::previewViewControllerForBookmarkMenuPopover_annotation)
        .dispatched("currentPageIsBookmarked:", &C::impl_currentPageIsBookmarked)
        .exposed("updateBookmarkButton", &C::updateBookmarkButton)
        .exposed("recordCurrentLocationInHistory", &C::recordCurrentLocationInHistory)
        .exposed("p_navigationHistoryDidChange:", &C::p_navigationHistoryDidChange)
        .exposed("pageNumberStringForLocation:", &C::pageNumberStringForLocation)
        .exposed("sectionTitleStringForLocation:", &C::sectionTitleStringForLocation)
        .exposed("sectionNumberStringForLocation:", &C::sectionNumberStringForLocation)
        .exposed("thumbnailImageForAbsolutePageIndex:", &C::thumbnailImageForAbsolutePageIndex)
        .exposed("hasThumbnailImageForAbsolutePageIndex:", &C::hasThumbnailImageForAbsolutePageIndex);
}
