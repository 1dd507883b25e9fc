/*
 * Shows a fixed-layout book in which every document is one page, either as spreads or as single
 * scrolled pages. Initialisation picks the navigation controller from the book's spread setting
 * and then takes the page count from its documents, with one more for a sample's end page. Page
 * numbers count from 1 and document ordinals from 0, and the location methods convert between
 * them. Page pictures come from a rendering cache made on first use, which is refreshed as the
 * location changes and whose pending work is cancelled when the view goes away. Methods named
 * impl_ are registered for selectors in obRegister, and several pass the call on to the thumbnail
 * reader's class.
 */
#include "app/reader/picturebook/FLPictureBookViewController.h"

#include "app/mediacore/configuration/UXViewController+VXConfiguration.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/bookweb/FLWebView.h"
#include "app/reader/epub/FLFlowingBookViewController.h"
#include "app/reader/picturebook/DXPictureBookRenderingCache.h"
#include "app/reader/picturebook/FLPictureBookContentViewController.h"
#include "app/reader/picturebook/FLPictureBookNavigationController.h"
#include "app/reader/picturebook/FLPictureBookViewGeometry.h"
#include "app/reader/registry/DXStoreMgr.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/reader/shell/base/FLSendIfAnswered.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"

OB_REGISTERS(FLPictureBookViewController);

namespace {

constexpr int64_t NF = FLBookViewController::NotFound;


// Shortens the optional sends below, whose receivers are known only as plain objects and may not
// answer the selector.
OBValue send(OBObject* receiver, std::string_view selector, const OBArray& arguments = {}) {
    return flSendIfAnswered(receiver, selector, arguments);
}

// Every orientation other than the two portrait ones counts as landscape for the cache size.
bool isPortrait() {
    const UXInterfaceOrientation o = UXScreen::mainScreen()->interfaceOrientation();
    return o == UXInterfaceOrientationPortrait || o == UXInterfaceOrientationPortraitUpsideDown;
}

}  // namespace

// Both children were given this object as their delegate, so it is cleared in case either outlives
// the reader and calls back. Notifications are torn down here too, for a reader destroyed without
// having disappeared.
FLPictureBookViewController::~FLPictureBookViewController() {
    teardownNotifications();
    if (_pageScroller) _pageScroller->setDelegate(nullptr);
    if (_pictureBookNavigation) _pictureBookNavigation->setDelegate(nullptr);
}

Ref<FLPictureBookViewController> FLPictureBookViewController::makeWithBook(DXBookInfo* book) {
    return FLBookViewController::makeWithBook<FLPictureBookViewController>(book);
}

// Order matters: the base class must hold the book before the navigation controller is made, since
// the spread setting, page size and direction are all read from it. The page count comes last and
// replaces what the navigation controller was first given.
void FLPictureBookViewController::initWithBook(DXBookInfo* book) {
    // The EPUB readers' class set-up: the pagination controller's maker and the proofing veil.
    FLFlowingBookViewController::initialize();
    FLBookViewController::initWithBook(book);
    setTheme(VXTheme::themeWithIdentifier(kThemeIdentifier).get());
    // Only its identity matters: it marks this controller's own thumbnail requests for cancelling.
    _thumbnailContext = ::make<OBObject>();
    setHidesPageControlsOnOpen(true);
    setHidesPageControlsOnOpenDelay(kHidesPageControlsOnOpenDelay);
    makeNavigationController();
    takePageCountFromBook();
}

// --- Navigation ---------------------------------------------------------------------------------

bool FLPictureBookViewController::showSpreads() { return !book() || book()->fixedLayoutSpread() != kNoSpreads; }

FLPictureBookNavigationController* FLPictureBookViewController::pictureBookNavigationController() const {
    return _pictureBookNavigation.get();
}

FLPageScrollerViewController* FLPictureBookViewController::pageScroller() const { return _pageScroller.get(); }

// Makes one of two children, and a second call does nothing. With spreads _pictureBookNavigation
// is set, otherwise _pageScroller; the other stays null, and later code tests these pointers to
// learn the mode.
void FLPictureBookViewController::makeNavigationController() {
    if (pageNavigationViewController()) return;
    const int64_t direction = book() ? book()->flPageProgressionDirection() : 0;
    setLayoutDirection(direction);
    if (showSpreads()) {
        Ref<FLPictureBookNavigationController> navigation = FLPictureBookNavigationController::make();
        navigation->setDelegate(this);
        navigation->setPageCount(FLBookViewController::pageCount());
        // The spine is drawn by default, and a book, when there is one, overrides that just below.
        navigation->setDrawsSpine(true);
        if (book()) {
            navigation->setContentSize(book()->fixedLayoutSize());
            navigation->setDrawsSpine(!book()->hidesSpine());
            navigation->setOpenToSpread(book()->openToSpread());
        }
        navigation->setLayoutDirection(direction);
        _pictureBookNavigation = navigation;
        setPageNavigationViewController(navigation.get());
        addChildViewController(navigation.get());
        return;
    }
    // Without spreads pages scroll one by one.
    _pageScroller = FLPageScrollerViewController::makeWithTransitionStyle_navigationOrientation_options(1, 0, {});
    _pageScroller->setThumbnailingDelegate(this);
    _pageScroller->setMaintainZoomScale(true);
    _pageScroller->setDelegate(this);
    _pageScroller->setPageCount(FLBookViewController::pageCount());
    _pageScroller->setLayoutDirection(direction);
    _pageScroller->setMaxZoomScale(kPageScrollerMaxZoomScale);
    _pageScroller->setResizeViewsWhenZoomed(true);
    _pageScroller->setMaxResizeScale(kPageScrollerMaxResizeScale);
    addChildViewController(_pageScroller.get());
    setPageNavigationViewController(_pageScroller.get());
}

void FLPictureBookViewController::takePageCountFromBook() {
    // Every document of a fixed-layout book is one page; the store's end page follows a sample's last.
    if (!book()) return;
    // With no reading documents the count is left as it was, not set to 0.
    const int64_t documents = book()->readingDocumentCount();
    if (documents < 1) return;
    // A sample of five documents therefore has six pages, the sixth being the end page.
    setPictureBookPageCount(documents + (wantsUpsellPage() ? 1 : 0));
}

// Registered for "setPageCount:", so counts set by selector come through here as well. The end
// page's number can move with the count, and an existing cache must be told or it would go on
// treating the former page as the end page.
void FLPictureBookViewController::setPictureBookPageCount(int64_t count) {
    FLThumbnailBookViewController::setPageCount(count);
    if (_renderingCache) _renderingCache->setUpsellPageNumber(uint64_t(upsellPageNumber()));
}

// Before there is a navigation controller the range is empty at OBNotFound, which callers test
// before using its location.
OBRange FLPictureBookViewController::impl_currentPages() {
    FLPageNavigationViewController* nav = pageNavigationViewController();
    return nav ? nav->visiblePages() : OBMakeRange(OBNotFound, 0);
}

// Turns by whole screens, where a screen is as many pages as are now visible. The result says
// whether a turn was started.
bool FLPictureBookViewController::turnPagesByScreens(int64_t delta, bool animated) {
    const OBRange shown = currentPages();
    const int64_t count = FLBookViewController::pageCount();
    if (delta == 0 || shown.location == OBNotFound || count == NF) return false;
    // An empty visible range still counts as one page, so a turn can't stand still.
    const int64_t first = int64_t(shown.location), step = std::max<int64_t>(int64_t(shown.length), 1);
    // With pages 2 and 3 shown, one screen forward is 2 + 2 = 4 and two are 6. One screen back
    // from pages 4 and 5 is 4 - 2 = 2.
    int64_t target = delta > 0 ? first + step + (delta - 1) * step : first + delta * step;
    // Going forward past the end is refused outright: from pages 4 and 5 of five the target would
    // be 6.
    if (delta > 0 && target > count) return false;
    if (delta < 0 && first <= 1) return false;
    // Backward turns are shortened instead: one screen back from pages 2 and 3 gives 0, which
    // becomes page 1.
    target = std::clamp<int64_t>(target, 1, count);
    turnToPageNumber_animated(target, animated);
    return true;
}

// The base class settles its own state first, then the spread navigation is told; a book shown by
// the page scroller needs no second call.
void FLPictureBookViewController::impl_transitionDidFinish(bool finished) {
    FLBookViewController::transitionDidFinish(finished);
    if (_pictureBookNavigation) _pictureBookNavigation->transitionDidFinish(finished);
}

// --- Appearing ----------------------------------------------------------------------------------

void FLPictureBookViewController::impl_viewWillAppear(bool animated) {
    // Set up on each appearance to match the teardown on each disappearance.
    setupNotifications();
    obSendSuper<void>(this, obClassOf<FLThumbnailBookViewController>(), OB_SEL("viewWillAppear:"), animated);
}

void FLPictureBookViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLThumbnailBookViewController>(), OB_SEL("viewDidAppear:"), animated);
    // Set only once the view has appeared. Until then impl_didChangeLocation renders nothing, so
    // the call below makes up for location changes during opening.
    _visible = true;
    generateSnapshotsForCurrentPages();
}

// Stops the work for a reader going off screen. The flag falls first, so a location change during
// the rest of this method can't queue new snapshots.
void FLPictureBookViewController::impl_viewWillDisappear(bool animated) {
    _visible = false;
    teardownNotifications();
    if (_renderingCache) {
        // Two cancellations are made because the scrubber's end-page thumbnails are requested with
        // _thumbnailContext and other work without it.
        _renderingCache->cancelRenderingCacheOperationsForTarget(nullptr);
        _renderingCache->cancelRenderingCacheOperationsForTarget_context(nullptr, _thumbnailContext.get());
    }
    obSendSuper<void>(this, obClassOf<FLThumbnailBookViewController>(), OB_SEL("viewWillDisappear:"), animated);
    FLWebView::fl_purgeCaches();
}

// --- The book ------------------------------------------------------------------------------------

Ref<OBObject> FLPictureBookViewController::_thumbnailBooViewConfiguration() {
    return vx_ancestorConfigurationConformingToProtocol(this, "FLThumbnailBookViewConfiguring");
}

// Built anew on each call, so it reflects the present book and configuration. Without a book the
// page size is zero and no spine is drawn.
Ref<FLPictureBookViewGeometry> FLPictureBookViewController::geometry(bool ignoresPadding) {
    const GFSize page = book() ? book()->fixedLayoutSize() : GFSize{0, 0};
    const bool spine = book() && !book()->hidesSpine();
    return FLPictureBookViewGeometry::geometryWithContentSize_configuration_drawsSpine_ignoresPadding(
        page, _thumbnailBooViewConfiguration().get(), spine, ignoresPadding);
}

// A missing book or a page size with a zero side gives 1, so callers can divide by the result, as
// the directory preview does.
double FLPictureBookViewController::impl_contentAspectRatio() {
    const GFSize page = book() ? book()->fixedLayoutSize() : GFSize{0, 0};
    return page.width == 0 || page.height == 0 ? 1 : page.width / page.height;
}

// The super call comes first, so that showSpreads and the pagination controller below already see
// the new book.
void FLPictureBookViewController::impl_setBook(DXBookInfo* book) {
    obSendSuper<void>(this, obClassOf<FLThumbnailBookViewController>(), OB_SEL("setBook:"), book);
    if (!book) return;
    OBObject* pagination = paginationController();
    // This blocks the calling thread until both queues are empty, and only for books without
    // spreads. The layout queue is drained before the results queue, so results added by layout
    // work are waited for too.
    if (!showSpreads() && pagination) {
        // The page scroller asks for page numbers at once: the fixed-layout count is made first.
        for (const char* queue : {"layoutQueue", "resultsQueue"})
            if (Ref<OBOperationQueue> q = obCast<OBOperationQueue>(send(pagination, queue).object())) q->waitUntilAllOperationsAreFinished();
    }
}

// Lets the superclass restore the saved place first, then undoes it if the reader had reached the
// end.
void FLPictureBookViewController::impl_restoreSavedLocation() {
    obSendSuper<void>(this, obClassOf<FLThumbnailBookViewController>(), OB_SEL("restoreSavedLocation"));
    DXBookInfo* book = this->book();
    if (!book) return;
    const std::vector<Ref<FLDocument>>& documents = book->linearDocuments();
    const std::optional<int64_t> index = restartDocumentIndex(int64_t(documents.size()), showSpreads());
    // No index, one out of range or an empty entry all leave the restored place alone.
    if (!index || *index < 0 || *index >= int64_t(documents.size()) || !documents[size_t(*index)]) return;
    Ref<FLLocation> reading = book->readingLocation();
    // Ordinals are compared instead of list positions, because the linear documents may be only
    // some of the book's documents.
    if (reading && reading->ordinal() >= documents[size_t(*index)]->documentOrdinal()) {
        // A book left at its last spread or page opens at its start again.
        setResumeLocation(nullptr);
        setLocation(nullptr);
    }
}

// Gives the index of the first document on the last screen, or nothing when the book is too short
// to restart.
std::optional<int64_t> FLPictureBookViewController::restartDocumentIndex(int64_t n, bool spreads) {
    if (spreads) {
        // Under three pages there is no full pair after the first page, so a short spread book
        // keeps its place.
        if (n < 3) return std::nullopt;
        // The first page stands alone, the rest come in pairs.
        return n % 2 ? n - 2 : n - 1;
    }
    if (n < 1) return std::nullopt;
    // Without spreads the last screen is simply the last page: index 4 of five.
    return n - 1;
}

void FLPictureBookViewController::impl_didChangeLocation() {
    obSendSuper<void>(this, obClassOf<FLThumbnailBookViewController>(), OB_SEL("didChangeLocation"));
    // While the view is off screen no snapshots are rendered; impl_viewDidAppear catches up.
    if (_visible) generateSnapshotsForCurrentPages();
}

// The base class's own location wins. Otherwise one is made from the number alone, which works
// because each document is one page: page 4 becomes ordinal 3, offset 0.
Ref<FLLocation> FLPictureBookViewController::impl_pageLocationForPageNumber(int64_t page) {
    Ref<FLLocation> known = FLBookViewController::pageLocationForPageNumber(page);
    if (known || page == NF) return known;
    return FLPageLocation::makeWithOrdinal_andOffset(page - 1, 0);
}

// Turns a location into a page number in steps: the known number, then ordinal plus offset plus 1,
// and last page 1. Ordinal 3 with offset 0 gives page 4. Without a pagination controller nothing
// happens, and the selection is left as it is.
void FLPictureBookViewController::impl_jumpToLocation_animated(FLLocation* location, bool animated) {
    OBObject* pagination = paginationController();
    if (!pagination) return;
    clearSelection();
    int64_t page = pageNumberForLocation(location);
    if (page == NF)
        if (auto* pageLocation = dynamic_cast<FLPageLocation*>(location)) page = pageLocation->ordinal() + pageLocation->pageOffset() + 1;
    // Outside numbers are kept to the book's pages.
    if (page == NF) page = 1;
    else if (const int64_t clamped = clampedPageNumber(page); clamped != NF) page = clamped;
    turnToPageNumber_animated(page, animated);
}

// With an end page in the book this is a recorded jump to the last page, which is that page.
// Otherwise the host application is asked to open the book in the store, provided there is a
// client, it allows such links and a book is set.
void FLPictureBookViewController::turnToUpsellPage(bool animated) {
    if (wantsUpsellPage()) {
        recordedJumpToLocation_animated(pageLocationForPageNumber(FLBookViewController::pageCount()).get(), animated);
        return;
    }
    DXStoreMgr* store = DXStoreMgr::of(DXAssetEngine::storeMgr().get());
    Ref<OBObject> client = store ? store->clientApplicationController() : nullptr;
    if (client && send(client.get(), "openAssetUrlEnabled").boolValue() && book())
        send(client.get(), "openBookUrlForStoreId:", {OBValue(book()->storeId())});
}

// The size is sent on every call, so the card follows changes in the geometry.
FLContentViewController* FLPictureBookViewController::impl_upsellContentViewController() {
    FLContentViewController* upsell = FLBookViewController::upsellContentViewController();
    if (upsell) send(upsell, "setContentSize:", {obBox(geometry()->maximumSize())});
    return upsell;
}

// Makes a new content controller on each call for an ordinary page. Locations that aren't page
// locations, and any location while there is no book, give null.
Ref<FLContentViewController> FLPictureBookViewController::impl_contentViewControllerForLocation_isPreview(FLLocation* location,
                                                                                                        bool isPreview) {
    auto* page = dynamic_cast<FLPageLocation*>(location);
    if (!page || !book()) return nullptr;
    // Answered before the range check, because the end page has no document behind it. As a
    // preview it gets nothing.
    if (page->ordinal() == upsellOrdinal()) return isPreview ? nullptr : Ref(upsellContentViewController());
    // Both sides are compared as unsigned, so a negative ordinal becomes a huge number and is
    // turned away by the same test as one past the end.
    if (uint64_t(page->ordinal()) >= uint64_t(book()->readingDocumentCount())) return nullptr;
    Ref<FLPictureBookContentViewController> content = FLPictureBookContentViewController::make();
    content->setOrdinal(page->ordinal());
    content->setBook(book());
    content->setPageOffset(0);
    content->setSelectionHighlightType(0);
    return content;
}

// Spread and spine settings are copied over on each request, so the directory matches the current
// book even if it was made earlier.
FLPageThumbnailDirectory* FLPictureBookViewController::impl_pageDirectory() {
    FLPageThumbnailDirectory* directory = pageDirectory();
    directory->setShowSpreads(showSpreads());
    directory->setHidesSpine(book() && book()->hidesSpine());
    return directory;
}

FLBookmarkThumbnailDirectory* FLPictureBookViewController::impl_bookmarkDirectory() {
    FLBookmarkThumbnailDirectory* directory = bookmarkDirectory();
    directory->setShowSpreads(showSpreads());
    directory->setHidesSpine(book() && book()->hidesSpine());
    return directory;
}

// --- Page images -----------------------------------------------------------------------------------

OBObject* FLPictureBookViewController::pictureBookRenderingCache() {
    // The cache needs a book for its key, so without one this stays null and is tried again on the
    // next call.
    if (!_renderingCache && book()) {
        Ref<DXPictureBookRenderingCache> cache = DXPictureBookRenderingCache::makeWithIdentifier_configuration_memorySize(
            book()->databaseKey(), _thumbnailBooViewConfiguration().get(), int64_t(kRenderingCacheMemorySize));
        if (cache) {
            cache->setLayoutGeometry(geometry().get());
            // setPictureBookPageCount can only update a cache that exists, so a new one is given
            // the end page's number here.
            cache->setUpsellPageNumber(uint64_t(upsellPageNumber()));
            _renderingCache = cache;
            const std::string path = cache->persistentCachePath();
            // When the cache's folder differs from the one the book has recorded, the old store is
            // reset while its path is still recorded; only then is the new path written and saved.
            if (path != book()->persistentCachePath()) {
                book()->resetPersistentCache();
                book()->setPersistentCachePath(path);
                if (OBManagedObjectContext* context = book()->managedObjectContext()) context->save(nullptr);
            }
        }
    }
    // Refreshed on every call, since zooming and rotation change the ideal size. Methods here that
    // begin by testing this call for null thereby also bring the master size up to date before
    // using _renderingCache.
    if (_renderingCache) _renderingCache->setMasterImageSize(idealCacheSize());
    return _renderingCache.get();
}

// Without spreads this is the page's own size. With them it depends on whether the navigation is
// zoomed to the spread and on the orientation, with padding left out.
GFSize FLPictureBookViewController::idealCacheSize() {
    if (!_pictureBookNavigation) return book() ? book()->fixedLayoutSize() : GFSize{0, 0};
    const bool spread = _pictureBookNavigation->isZoomedToSpread();
    return geometry(true)->sizeForSpread_landscape(spread, !isPortrait());
}

// Lists up to two pages on each side of those shown, the following ones first. With pages 2 and 3
// of five shown it gives 4, 5 and 1; with 4 and 5 shown, 6 and 7 are dropped and it gives 3 and 2.
std::vector<int64_t> FLPictureBookViewController::pagesToPrerender(OBRange current, int64_t pageCount) {
    std::vector<int64_t> pages;
    if (current.location == OBNotFound) return pages;
    const int64_t first = int64_t(current.location), count = int64_t(current.length);
    for (int64_t page : {first + count, first + count + 1})
        if (page <= pageCount) pages.push_back(page);
    // The first page is 1, so one page back needs a current page of at least 2 and two pages back
    // at least 3.
    if (first >= 2) pages.push_back(first - 1);
    if (first >= 3) pages.push_back(first - 2);
    return pages;
}

void FLPictureBookViewController::generateSnapshotsForCurrentPages() {
    if (!pictureBookRenderingCache() || !book()) return;
    const OBRange current = currentPages();
    if (current.location == OBNotFound) return;
    // Priorities are centred on the current page before the neighbours are queued.
    _renderingCache->resetPrioritiesForPageNumber(current.location);
    const GFSize size = idealCacheSize();
    for (int64_t page : pagesToPrerender(current, FLBookViewController::pageCount()))
        _renderingCache->generateSnapshotWithAsset_size_pageNumber(book(), size, uint64_t(page));
}

Ref<UXImage> FLPictureBookViewController::pageNavigationSnapshotForPageNumber_size_isRight_zoomScale_applyMaskAndGutter(
    int64_t page, GFSize size, bool isRight, double zoomScale, bool applyMaskAndGutter) {
    if (!pictureBookRenderingCache() || page < 1) return nullptr;
    const GFSize m = _renderingCache->masterImageSize();
    // A request wider than the master image takes the whole master size, so the proportions stay
    // those of the master: 2048 by 1536 against a master of 1024 by 768 becomes 1024 by 768.
    if (size.width > m.width) size = m;
    return _renderingCache->snapshotForBookInfo_pageNumber_size_maxSize_isRight_zoomScale_applyMaskAndGutter(
        book(), uint64_t(page), size, m, isRight, GFFloat(zoomScale), applyMaskAndGutter);
}

// Takes whatever size the cache has at hand, unlike the sized request above.
Ref<UXImage> FLPictureBookViewController::pageNavigationSnapshotForPageNumber(int64_t page) {
    if (page < 1 || page == NF || !pictureBookRenderingCache()) return nullptr;
    return _renderingCache->anySnapshotForBookInfo_pageNumber(book(), uint64_t(page));
}

// The page number doesn't matter, as a fixed-layout book has one size for all its pages.
GFSize FLPictureBookViewController::thumbnailingContentSizeForPageNumber(int64_t) {
    return book() ? book()->fixedLayoutSize() : GFSize{0, 0};
}

// When there is no cache, the page is below 1 or the callback is empty, this returns without
// calling back, so callers can't count on an answer.
void FLPictureBookViewController::thumbnailingGenerateImageForPageNumber_callbackBlock(int64_t page, ImageCallback callback) {
    if (!pictureBookRenderingCache() || page < 1 || !callback) return;
    // The cache hands over a bare pointer; wrapping it in a reference lets the callback keep the
    // image beyond the call.
    _renderingCache->generateMasterImageForPageNumber_asset_priority_callbackBlock(
        uint64_t(page), book(), kThumbnailingPriority, [callback](UXImage* image) { callback(Ref<UXImage>(image)); });
}

// A click no page content has used first ends any read-aloud page curl and then shows or hides the
// controls.
void FLPictureBookViewController::contentView_unhandledClickAtPoint(FLContentViewController*, GFPoint) {
    if (_pictureBookNavigation) _pictureBookNavigation->curlPageForReadAloud(false);
    toggleControls(this);
}

void FLPictureBookViewController::pageNavigationContentViewWillAppear(UXViewController* content) {
    if (auto* page = dynamic_cast<FLContentViewController*>(content)) preloadContentController_highPriority(page, true);
}

// Content asked for by number is preloaded at high priority, just like content about to appear.
FLContentViewController* FLPictureBookViewController::contentViewControllerForPageNumber(int64_t page) {
    FLContentViewController* content = FLThumbnailBookViewController::contentViewControllerForPageNumber(page);
    preloadContentController_highPriority(content, true);
    return content;
}

void FLPictureBookViewController::obRegister(OBRegistry& r) {
    using C = FLPictureBookViewController;
    // The class and its superclass are defined first; everything after adds to that definition.
    // The selector strings are the link to callers that send by name, such as the obSendSuper and
    // flSendIfAnswered calls, so a changed string breaks them without a compile error.
    r.def<C, FLThumbnailBookViewController>("FLPictureBookViewController")
        .adopts("FLPageScrollerThumbnailingDelegate")
        .adopts("FLPictureBookNavigationDelegate")
        .ivar("_areNotificationsSetup", &C::_areNotificationsSetup)
        .ivar("_proofingVeil", &C::_proofingVeil)
        .ivar("_thumbnailContext", &C::_thumbnailContext)
        .ivar("_scrimView", &C::_scrimView)
        .exposed("initWithBook:", &C::initWithBook)
        .exposed("assetBookType", &C::assetBookType)
        .exposed("assetViewControllerWhitePointAdaptivityStyle", &C::assetViewControllerWhitePointAdaptivityStyle)
        .exposed("_thumbnailBooViewConfiguration", &C::_thumbnailBooViewConfiguration)
        .exposed("pictureBookRenderingCache", &C::pictureBookRenderingCache)
        .exposed("hidesPageControlsOnOpen", &C::impl_yes)
        .exposed("hidesPageControlsOnOpenDelay", &C::impl_hidesPageControlsOnOpenDelay)
        .exposed("isSharingSupported", &C::isSharingSupported)
        .exposed("showSpreads", &C::showSpreads)
        .exposed("turnToUpsellPage:", &C::turnToUpsellPage)
        .exposed("setPageCount:", &C::setPictureBookPageCount)
        .exposed("transitionDidFinish:", &C::impl_transitionDidFinish)
        .exposed("upsellContentViewController", &C::impl_upsellContentViewController)
        .exposed("_pageDirectory", &C::impl_pageDirectory)
        .exposed("_bookmarkDirectory", &C::impl_bookmarkDirectory)
        .exposed("idealCacheSize", &C::idealCacheSize)
        .exposed("generateSnapshotsForCurrentPages", &C::generateSnapshotsForCurrentPages)
        .exposed("pageNavigationSnapshotForPageNumber:size:isRight:zoomScale:applyMaskAndGutter:",
                 &C::pageNavigationSnapshotForPageNumber_size_isRight_zoomScale_applyMaskAndGutter)
        .exposed("pageNavigationSnapshotForPageNumber:", &C::pageNavigationSnapshotForPageNumber)
        .exposed("thumbnailingContentSizeForPageNumber:", &C::thumbnailingContentSizeForPageNumber)
        .method<void(OBObject*, int64_t, OBBlock*)>("thumbnailingGenerateImageForPageNumber:callbackBlock:",
                                                      [](OBObject* self, int64_t page, OBBlock* block) {
                                                          // The image arrives after this call has returned, so
                                                          // the block is held by reference until then.
                                                          Ref<OBBlock> held(block);
                                                          static_cast<C*>(self)->thumbnailingGenerateImageForPageNumber_callbackBlock(
                                                              page, [held](Ref<UXImage> image) {
                                                                  // A null block has to be caught here: the lambda
                                                                  // around it is never empty, so the callback test in
                                                                  // the called method lets it through.
                                                                  if (held) held->invoke<void, Ref<UXImage>>(image);
                                                              });
                                                      })
        .exposed("contentView:unhandledClickAtPoint:", &C::contentView_unhandledClickAtPoint)
        .exposed("pageNavigationContentViewWillAppear:", &C::pageNavigationContentViewWillAppear)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("imageCache", &C::impl_imageCache)
        .dispatched("shouldSavePageControlVisibility", &C::impl_no)
        .dispatched("_contentAspectRatio", &C::impl_contentAspectRatio)
        .dispatched("canOrdinalOnlyLocationsBeVisible", &C::impl_yes)
        .dispatched("canShowControlsDuringOpenClose", &C::impl_yes)
        .dispatched("hasSpreadPages", &C::impl_hasSpreadPages)
        .dispatched("currentPages", &C::impl_currentPages)
        .dispatched("restoreSavedLocation", &C::impl_restoreSavedLocation)
        .dispatched("didChangeLocation", &C::impl_didChangeLocation)
        .dispatched("pageLocationForPageNumber:", &C::impl_pageLocationForPageNumber)
        .dispatched("setBook:", &C::impl_setBook)
        .dispatched("jumpToLocation:animated:", &C::impl_jumpToLocation_animated)
        .dispatched("turnPages:animated:", &C::impl_turnPages_animated)
        .dispatched("contentViewControllerForLocation:isPreview:", &C::impl_contentViewControllerForLocation_isPreview);
    // These two add the scrubber and read-aloud methods to the class just defined, so they can't
    // move above the definition.
    registerScrubber(r);
    registerReadAloud(r);
}
