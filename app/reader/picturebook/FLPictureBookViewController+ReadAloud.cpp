// The picture-book reader's answers to the read-aloud engine (pages shown singly or in spreads) and its
// veil while a book being authored is synced from its host.

#include "app/reader/picturebook/FLPictureBookViewController.h"

#include "app/reader/picturebook/DXPictureBookRenderingCache.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLMediaOverlayElement.h"
#include "app/reader/bookweb/FLWebView.h"
#include "app/reader/epub/DXEpubProofingNotifications.h"
#include "app/reader/epub/FLFlowingBookViewController.h"
#include "app/reader/epub/FLHTMLContentViewController.h"
#include "app/reader/picturebook/FLPictureBookNavigationController.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXNib.h"
#include "platform/web/dom/DOMCustomEvent.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"

#include <sstream>

namespace {

// Both classes go on and come off together, so a page's style sheet may test for either.
constexpr const char* kOverlayClasses[] = {"media-overlay-enabled", "-folians-media-overlay-enabled"};
constexpr const char* kOverlayEvent = "foliansMediaOverlayEnabled";

// Splits on white space, so repeated blanks and line breaks in the attribute vanish when the list
// is written back.
std::vector<std::string> classTokens(const DOMElement* element) {
    std::vector<std::string> tokens;
    std::istringstream in(element->getAttribute("class"));
    for (std::string token; in >> token;) tokens.push_back(token);
    return tokens;
}

// An empty list leaves an empty class attribute rather than removing it.
void setClassTokens(DOMElement* element, const std::vector<std::string>& tokens) {
    std::string joined;
    for (const std::string& token : tokens) joined += (joined.empty() ? "" : " ") + token;
    element->setAttribute_value("class", joined);
}

// Can be repeated without harm: a name is added only when missing, and switching off removes every
// copy. A root with class "night" becomes "night media-overlay-enabled
// -folians-media-overlay-enabled" and later "night" again.
void setOverlayClasses(DOMElement* root, bool on) {
    std::vector<std::string> tokens = classTokens(root);
    for (const char* name : kOverlayClasses) {
        auto found = std::find(tokens.begin(), tokens.end(), name);
        if (on && found == tokens.end()) tokens.push_back(name);
        if (!on) tokens.erase(std::remove(tokens.begin(), tokens.end(), name), tokens.end());
    }
    setClassTokens(root, tokens);
}

// The page's web view and document of an HTML content controller; none for another kind.
DOMDocument* pageDocument(OBObject* content, FLWebView** web = nullptr) {
    auto* html = dynamic_cast<FLHTMLContentViewController*>(content);
    FLWebView* view = html ? html->webView() : nullptr;
    // Written on every path, also with null, so the caller never reads a stale pointer.
    if (web) *web = view;
    return view ? view->mainFrameDocument() : nullptr;
}

void markDocument(OBObject* content, bool enabled) {
    DOMDocument* document = pageDocument(content);
    DOMElement* root = document ? document->documentElement() : nullptr;
    // A page of another kind, or one without a loaded document, is passed over silently.
    if (!root) return;
    // The classes change before the event is sent, so a listener in the page already finds the new
    // state on the root.
    setOverlayClasses(root, enabled);
    // As the page's own script would make it: bubbling, not cancelable, the state as detail.
    Ref<DOMCustomEvent> event = obCast<DOMCustomEvent>(Ref<OBObject>(document->createEvent("CustomEvent")));
    if (!event) return;
    event->initCustomEvent_canBubbleArg_cancelableArg_detailArg(kOverlayEvent, true, false, OBValue(enabled));
    root->dispatchEvent(event.get());
}

void hookOverlayElements(OBObject* content, bool install) {
    FLWebView* web = nullptr;
    DOMDocument* document = pageDocument(content, &web);
    auto* html = dynamic_cast<FLHTMLContentViewController*>(content);
    Ref<FLDocument> page = html ? html->document() : nullptr;
    // Needs both the loaded page and the book's own record of it: the record lists the narrated
    // elements, the page holds the nodes. A document also proves that the web view is there.
    if (!document || !page) return;
    for (const Ref<FLMediaOverlayElement>& element : page->mediaOverlayElements()) {
        // Elements without an id, or whose id is not in the page, are skipped and the others are
        // still hooked.
        const std::string id = element ? element->elementId() : std::string();
        DOMElement* node = id.empty() ? nullptr : document->getElementById(id);
        if (!node) continue;
        if (install) web->installClickEventOnElement(node);
        else web->removeClickEventOnElement(node);
    }
}

}  // namespace

// --- Read-aloud hooks ------------------------------------------------------------------------------

OBArray FLPictureBookViewController::_prepareSmilMapOn(OBRange pages) {
    OBArray map;
    DXBookInfo* book = this->book();
    if (!book || pages.location == OBNotFound) return map;
    for (uint64_t i = 0; i < pages.length; ++i) {
        // Page numbers start at 1 and ordinals at 0: a range at page 4 with length 2 gives the
        // ordinals 3 and 4.
        const int64_t ordinal = int64_t(pages.location) - 1 + int64_t(i);
        Ref<FLDocument> document = book->documentWithOrdinal(ordinal);
        // A missing document adds no entries, and the following pages keep their own ordinals.
        if (!document) continue;
        for (const Ref<FLMediaOverlayElement>& element : document->mediaOverlayElements())
            map.push_back(OBValue(OBDictionary{{"smil", OBValue(element)}, {"ordinal", OBValue(ordinal)}}));
    }
    return map;
}

// Gives the index in the narration list where reading should begin. 0, the start of the list, is
// also the answer when nothing is shown or no entry matches.
int64_t FLPictureBookViewController::_itemIndexForCurrentPage() {
    const OBRange shown = currentPages();
    if (shown.location == OBNotFound) return 0;
    if (shown.length == 1 || (shown.length > 1 && _isFocusedOnSecondPageOfSpread())) {
        // Dropped first so that the list searched is made for the pages now shown, not kept from
        // earlier ones.
        dropSmilMap();
        const OBArray& map = smilMapOnPages(shown);
        // The ordinal of the second page shown is the first page's number.
        for (size_t i = 0; i < map.size(); ++i)
            if (map[i]["ordinal"].longLongValue() == int64_t(shown.location)) return int64_t(i);
    }
    return 0;
}

void FLPictureBookViewController::_installClickHandlers(FLContentViewController* content) {
    // This and the three methods below look at the read-aloud state themselves, so the state must
    // be changed before they are called. Installing and marking act only in state 1, removing and
    // cleaning only in any other; a call in the wrong state does nothing.
    if (readAloudState() == 1) hookOverlayElements(content, true);
}

void FLPictureBookViewController::_removeClickHandlers(FLContentViewController* content) {
    if (readAloudState() != 1) hookOverlayElements(content, false);
}

void FLPictureBookViewController::_markupDocumentElementForMediaOverlay(FLContentViewController* content) {
    if (readAloudState() == 1) markDocument(content, true);
}

void FLPictureBookViewController::_cleanDocumentElementForMediaOverlay(FLContentViewController* content) {
    if (readAloudState() != 1) markDocument(content, false);
}

bool FLPictureBookViewController::_isManualCurlInProgress() {
    FLPictureBookNavigationController* spreads = pictureBookNavigationController();
    // The corner lifted as the read-aloud hint is a curl of its own making, not a finger's: the turn it
    // announces must go ahead, or a narrated book would wait at the hint for ever.
    return spreads && spreads->isManualCurlInProgress() && !obValueForKey(spreads, "_curlPageForReadAloud").boolValue();
}

void FLPictureBookViewController::_focusOnPage(int64_t page) {
    // When there is a page scroller it takes the turn, and the spread controller is not consulted.
    if (FLPageScrollerViewController* scroller = pageScroller()) {
        scroller->turnToPageNumber_animated(page, true);
        return;
    }
    FLPictureBookNavigationController* spreads = pictureBookNavigationController();
    // The whole spread is shown: both its pages are visible already.
    if (!spreads || !spreads->isZoomedToSinglePage() || _isManualCurlInProgress()) return;
    // Reached only when zoomed to one page with no finger curling, so the view does not move away
    // under the reader's hand.
    spreads->turnToPageNumber_animated(page, true);
}

bool FLPictureBookViewController::_isFocusedOnSecondPageOfSpread() {
    FLPictureBookNavigationController* spreads = pictureBookNavigationController();
    if (!spreads || !spreads->isZoomedToSinglePage()) return false;
    const bool right = spreads->isZoomedToRightPage();
    // Direction 0 puts the second page on the right, any other on the left. With pages 4 and 5
    // shown, page 5 is the right one in the first case and the left one in the second.
    return spreads->layoutDirection() == 0 ? right : !right;
}

void FLPictureBookViewController::_nextPageHint(bool lift) {
    FLPictureBookNavigationController* spreads = pictureBookNavigationController();
    const OBRange shown = currentPages();
    if (!spreads || shown.location == OBNotFound) return;
    // The first page after those shown: a range at 4 with length 2 gives 6.
    const int64_t next = int64_t(shown.location) + int64_t(shown.length);
    // Nothing follows the last page, so there is no corner to lift.
    if (next > FLBookViewController::pageCount()) return;
    // When zoomed, the view first goes to the last page shown, 5 in the example, so the lifted
    // corner is in sight. Ending the hint leaves the zoom where it is.
    if (lift && spreads->isZoomedToSinglePage()) spreads->turnToPageNumber_animated(next - 1, true);
    spreads->curlPageForReadAloud(lift);
}

std::string FLPictureBookViewController::currentPagesSoundtrack() {
    FLPageNavigationViewController* nav = pageNavigationViewController();
    // Without a navigation controller the range is made empty here, so the check below covers both
    // cases.
    const OBRange shown = nav ? currentPages() : OBMakeRange(OBNotFound, 0);
    if (shown.location == OBNotFound) return {};
    // Goes through the pages in order and stops at the first with a soundtrack, so the earlier
    // page of a spread wins. Only controllers that already exist are asked; none is made for this.
    for (uint64_t i = 0; i < shown.length; ++i)
        if (FLContentViewController* content = existingContentViewControllerForPageNumber(int64_t(shown.location + i)))
            if (std::string path = content->pathForSoundtrack(); !path.empty()) return path;
    return {};
}

// --- Proofing --------------------------------------------------------------------------------------

void FLPictureBookViewController::setupNotifications() {
    // Guards against adding the observers twice, which would run each handler twice per
    // notification.
    if (_areNotificationsSetup) return;
    _areNotificationsSetup = true;
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // No sender is named, so notifications about other books arrive too; the start and delete
    // handlers compare the asset's address themselves.
    center->addObserver_selector_name_object(this, OB_SEL("_proofingSyncWillStart:"), DXEpubProofingHelperSyncWillStartNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("_proofingSyncWillDeleteBookPersistentCache:"),
                                             DXEpubProofingHelperSyncWillDeleteBookPersistentCacheNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("_proofingSyncDidStop:"), DXEpubProofingHelperSyncDidStopNotification, nullptr);
}

void FLPictureBookViewController::teardownNotifications() {
    // Clearing the flag lets a later setup add the observers again.
    _areNotificationsSetup = false;
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // Removes these three names only, so other observations by this object stay in place.
    for (std::string_view name : {DXEpubProofingHelperSyncWillStartNotification, DXEpubProofingHelperSyncWillDeleteBookPersistentCacheNotification,
                                  DXEpubProofingHelperSyncDidStopNotification})
        center->removeObserver_name_object(this, name, nullptr);
}

namespace {

bool isAssetOf(OBNotification* notification, DXBookInfo* book) {
    // A missing notification, book or address counts as another book, so the handler does nothing.
    if (!notification || !book) return false;
    Ref<OBURL> sent = notification->userInfo()[DXEpubProofingAssetURLKey].objectAs<OBURL>();
    Ref<OBURL> own = book->url();
    // Both addresses are standardised first, so two spellings of the same location still match.
    return sent && own && sent->standardizedURL()->isEqual(own->standardizedURL().get());
}

}  // namespace

void FLPictureBookViewController::_proofingSyncWillStart(OBNotification* notification) {
    if (!isAssetOf(notification, book())) return;
    // Each state is set to 0 before its playback is stopped. This comes ahead of the veil check,
    // so sound ends even when the veil is already up or the view is not loaded.
    setReadAloudState(0);
    stopReadAloudAndReload(true);
    setTrackState(0);
    stopSoundtrackAndReload(true);
    if (_proofingVeil || !isViewLoaded()) return;
    Ref<UXNib> nib = UXNib::nibWithNibName_bundle(DXProofingVeilNibName, OBBundle::mainBundle());
    std::vector<Ref<OBObject>> objects = nib ? nib->instantiateWithOwner_options(this) : std::vector<Ref<OBObject>>{};
    // The nib's first object has to be a view. If the nib is missing or holds something else, the
    // sync goes on without a veil.
    Ref<UXView> veil = objects.empty() ? nullptr : obCast<UXView>(objects.front().get());
    if (!veil) return;
    // Kept so that the end of the sync can remove it, and so that a second start does not put
    // another on top.
    setProofingVeil(veil.get());
    veil->setFrame(view()->bounds());
    // Tag 1 marks the card inside the veil. A nib without it still works, only without the rounded
    // corners and shadow.
    if (UXView* card = veil->viewWithTag(1)) {
        UXLayer* layer = card->layer();
        layer->setCornerRadius(10);
        layer->setShadowColor(UXColor::blackColor()->gfColor());
        layer->setShadowRadius(10);
        layer->setShadowOpacity(0.9f);
        layer->setShadowOffset(GFSize{0, 2});
    }
    view()->addSubview(veil.get());
}

void FLPictureBookViewController::_proofingSyncWillDeleteBookPersistentCache(OBNotification* notification) {
    static const OBSel requestClose = obSel("assetViewController:requestClose:");
    Ref<OBObject> host = assetViewControllerDelegate();
    // The host is held in a reference for the length of the call and is asked only if it answers
    // this selector.
    if (!isAssetOf(notification, book()) || !host || !obRespondsToSelector(host.get(), requestClose)) return;
    // Sent by selector with boxed values, so this code needs no type for the host: the reader
    // itself first, then true.
    obSendBoxed(host.get(), requestClose, {OBValue(static_cast<OBObject*>(this)), OBValue(true)});
}

void FLPictureBookViewController::_proofingSyncDidStop(OBNotification*) {
    // A sync may end with no veil up, because the view was not loaded or the nib gave none; the
    // reload below happens all the same.
    if (_proofingVeil) _proofingVeil->removeFromSuperview();
    setProofingVeil(nullptr);
    // The pages are drawn again from the new content.
    if (_renderingCache) _renderingCache->clear();
    forceReload();
}

void FLPictureBookViewController::registerReadAloud(OBRegistry& r) {
    using C = FLPictureBookViewController;
    // Adds to the class's registration instead of defining it again. The proofing names must match
    // the selectors given to the notification center above, or those notifications would not reach
    // their handlers.
    r.extend<C>()
        .exposed("setupNotifications", &C::setupNotifications)
        .exposed("teardownNotifications", &C::teardownNotifications)
        .exposed("_proofingSyncWillStart:", &C::_proofingSyncWillStart)
        .exposed("_proofingSyncWillDeleteBookPersistentCache:", &C::_proofingSyncWillDeleteBookPersistentCache)
        .exposed("_proofingSyncDidStop:", &C::_proofingSyncDidStop)
        .property("proofingVeil", &C::proofingVeil, &C::setProofingVeil)
        .dispatched("_prepareSmilMapOn:", &C::_prepareSmilMapOn)
        .dispatched("_itemIndexForCurrentPage", &C::_itemIndexForCurrentPage)
        .dispatched("_installClickHandlers:", &C::_installClickHandlers)
        .dispatched("_removeClickHandlers:", &C::_removeClickHandlers)
        .dispatched("_markupDocumentElementForMediaOverlay:", &C::_markupDocumentElementForMediaOverlay)
        .dispatched("_cleanDocumentElementForMediaOverlay:", &C::_cleanDocumentElementForMediaOverlay)
        .dispatched("_isManualCurlInProgress", &C::_isManualCurlInProgress)
        .dispatched("_focusOnPage:", &C::_focusOnPage)
        .dispatched("_isFocusedOnSecondPageOfSpread", &C::_isFocusedOnSecondPageOfSpread)
        .dispatched("_nextPageHint:", &C::_nextPageHint)
        .dispatched("currentSoundtrack", &C::currentPagesSoundtrack);
}
