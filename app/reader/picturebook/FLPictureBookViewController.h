#pragma once
// The reader of a fixed-layout EPUB book, on the thumbnail reader: every page
// one document at the size the book declares. Unless the book says its
// spreads are "none", pages are shown by the picture-book navigation
// controller (two side by side in landscape, curls, zoom); otherwise the page
// scroller shows them one by one, zooming up to 8 times. It makes the page
// content controllers and the page-image cache, keeps the images of the pages
// around the current ones rendered in advance, answers the curls' snapshot
// requests, and gives the read-aloud engine the pages' media-overlay items.
// While a book being authored is synced from its host, a veil covers it.
//
// The operations of the scrubber, previews and scrim are in
// FLPictureBookViewController+Scrubber.cpp, the read-aloud hooks and the
// proofing veil in FLPictureBookViewController+ReadAloud.cpp.

#include "app/reader/picturebook/FLPictureBookNavigationController.h"
#include "app/reader/shell/navigation/FLPageScrollerViewController.h"
#include "app/reader/thumbnails/FLThumbnailBookViewController.h"

#include <functional>

class DXPictureBookRenderingCache;
class FLPictureBookViewGeometry;
class OBNotification;
class UXEvent;

class FLPictureBookViewController : public FLThumbnailBookViewController, public FLPictureBookNavigationDelegate {
public:
    static constexpr const char* kAssetBookType = "EPUB-PictureBook";
    static constexpr const char* kThemeIdentifier = "VXThemePage";
    static constexpr uint64_t kRenderingCacheMemorySize = 524288;
    static constexpr double kHidesPageControlsOnOpenDelay = 5.0;
    static constexpr double kPageScrollerMaxZoomScale = 8;
    static constexpr double kPageScrollerMaxResizeScale = 4;
    // The priority of the page images the thumbnailing asks for (very high).
    static constexpr int64_t kThumbnailingPriority = 8;
    static constexpr const char* kNoSpreads = "none";

    FLPictureBookViewController() = default;
    ~FLPictureBookViewController() override;
    static Ref<FLPictureBookViewController> makeWithBook(DXBookInfo* book);
    // "initWithBook:": the base's, then the page theme, the thumbnail context and the navigation controller.
    void initWithBook(DXBookInfo* book);

    // --- What the shell asks ------------------------------------------------------------------------
    std::string assetBookType() override { return kAssetBookType; }
    int64_t assetViewControllerWhitePointAdaptivityStyle() override { return 0; }
    Ref<OBObject> _thumbnailBooViewConfiguration();
    bool isSharingSupported() const { return false; }
    bool showSpreads();
    // The picture-book navigation controller when spreads are shown, else none.
    FLPictureBookNavigationController* pictureBookNavigationController() const;
    // The page scroller when spreads are not shown (or the picture-book navigation is missing).
    FLPageScrollerViewController* pageScroller() const;
    // The page-image cache, made on first use; its master image size follows idealCacheSize at every
    // call. None without a book.
    OBObject* pictureBookRenderingCache();
    // The size of the page images kept rendered: one page of a spread or of a single page as the
    // navigation shows it, or the declared size under the page scroller.
    GFSize idealCacheSize();
    // A geometry of the book's declared page (spine unless the book hides it).
    Ref<FLPictureBookViewGeometry> geometry(bool ignoresPadding = false);
    void generateSnapshotsForCurrentPages();
    // The pages the pre-rendering asks for around (first, count): forward then backward, within 1…pageCount.
    static std::vector<int64_t> pagesToPrerender(OBRange current, int64_t pageCount);
    // The index of the first document of the last spread (or page) that sends a reopened book to its
    // start; none when nothing is reset.
    static std::optional<int64_t> restartDocumentIndex(int64_t linearDocuments, bool spreads);
    void turnToUpsellPage(bool animated);
    // Turning by whole screens: a spread turns past its two pages. NO when there is no page to go to.
    bool turnPagesByScreens(int64_t delta, bool animated);

    // --- The curl machinery's snapshots --------------------------------------------------------------
    Ref<UXImage> pageNavigationSnapshotForPageNumber_size_isRight_zoomScale_applyMaskAndGutter(int64_t page, GFSize size,
                                                                                              bool isRight, double zoomScale,
                                                                                              bool applyMaskAndGutter) override;
    Ref<UXImage> pageNavigationSnapshotForPageNumber(int64_t page) override;

    // --- Thumbnailing of the page scroller -------------------------------------------------------------
    GFSize thumbnailingContentSizeForPageNumber(int64_t page);
    using ImageCallback = std::function<void(Ref<UXImage>)>;
    void thumbnailingGenerateImageForPageNumber_callbackBlock(int64_t page, ImageCallback callback);
    void contentView_unhandledClickAtPoint(FLContentViewController* content, GFPoint point) override;
    // A page the navigation is about to show loads first.
    void pageNavigationContentViewWillAppear(UXViewController* content) override;
    // The base's content controller of the page, queued to load as soon as it is made: the spread
    // navigation shows the pages it asks for at once.
    FLContentViewController* contentViewControllerForPageNumber(int64_t page) override;

    // --- Scrubber, previews and scrim (FLPictureBookViewController+Scrubber.cpp) ---------------------
    UXView* scrimView() const noexcept { return _scrimView.get(); }
    OBObject* thumbnailContext() const noexcept { return _thumbnailContext.get(); }
    // The shell's scrubber, set up for spreads and the declared page's aspect ratio on first use.
    FLThumbnailScrubber* scrubber();
    // The base's thumbnail; for the upsell page, its drawn card.
    Ref<UXImage> thumbnailScrubber_thumbnailForPage_size_context(FLThumbnailScrubber* scrubber, int64_t page, GFSize size,
                                                                 OBObject* context) override;
    bool _thumbnailShouldTrackWithScrubber();
    void layoutScrubberCallout();
    void scrubberTouch_forEvent(OBObject* scrubber, UXEvent* event);
    void showScrim(bool show);
    std::string pageTitleForPageNumber(int64_t page);
    Ref<UXViewController> directoryContent_previewViewControllerForLocation(OBObject* directory, FLLocation* location);
    void directoryContent_wantsToCommitPreviewController_forLocation(OBObject* directory, UXViewController* preview,
                                                                     FLLocation* location);
    Ref<UXViewController> searchViewController_previewViewControllerForLocation(OBObject* search, FLLocation* location);
    // Registers the operations above; defined with them.
    static void registerScrubber(OBRegistry&);

    // --- Read-aloud hooks and proofing (FLPictureBookViewController+ReadAloud.cpp) -------------------
    OBArray _prepareSmilMapOn(OBRange pages);
    int64_t _itemIndexForCurrentPage();
    void _installClickHandlers(FLContentViewController* content);
    void _removeClickHandlers(FLContentViewController* content);
    void _markupDocumentElementForMediaOverlay(FLContentViewController* content);
    void _cleanDocumentElementForMediaOverlay(FLContentViewController* content);
    bool _isManualCurlInProgress();
    void _focusOnPage(int64_t page);
    bool _isFocusedOnSecondPageOfSpread();
    void _nextPageHint(bool lift);
    // The first soundtrack of the visible pages' content controllers; none before the navigation exists.
    std::string currentPagesSoundtrack();
    void setupNotifications();
    void teardownNotifications();
    bool areNotificationsSetup() const noexcept { return _areNotificationsSetup; }
    void _proofingSyncWillStart(OBNotification* notification);
    void _proofingSyncWillDeleteBookPersistentCache(OBNotification* notification);
    void _proofingSyncDidStop(OBNotification* notification);
    UXView* proofingVeil() const noexcept { return _proofingVeil.get(); }
    void setProofingVeil(UXView* veil) { _proofingVeil = Ref(veil); }
    static void registerReadAloud(OBRegistry&);

    static void obRegister(OBRegistry&);

private:
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    Ref<OBObject> impl_imageCache() { return Ref<OBObject>(pictureBookRenderingCache()); }
    bool impl_yes() { return true; }
    bool impl_no() { return false; }
    double impl_hidesPageControlsOnOpenDelay() { return kHidesPageControlsOnOpenDelay; }
    double impl_contentAspectRatio();
    void impl_restoreSavedLocation();
    void impl_didChangeLocation();
    Ref<FLLocation> impl_pageLocationForPageNumber(int64_t page);
    void impl_setBook(DXBookInfo* book);
    void impl_jumpToLocation_animated(FLLocation* location, bool animated);
    bool impl_turnPages_animated(int64_t delta, bool animated) { return turnPagesByScreens(delta, animated); }
    OBRange impl_currentPages();
    Ref<FLContentViewController> impl_contentViewControllerForLocation_isPreview(FLLocation* location, bool isPreview);
    FLContentViewController* impl_upsellContentViewController();
    void impl_transitionDidFinish(bool finished);
    bool impl_hasSpreadPages() { return showSpreads(); }
    FLPageThumbnailDirectory* impl_pageDirectory();
    FLBookmarkThumbnailDirectory* impl_bookmarkDirectory();
    void makeNavigationController();
    void setPictureBookPageCount(int64_t count);
    void takePageCountFromBook();

    bool _areNotificationsSetup = false;
    Ref<UXView> _proofingVeil;
    Ref<OBObject> _thumbnailContext;
    Ref<UXView> _scrimView;

    Ref<FLPageScrollerViewController> _pageScroller;
    Ref<FLPictureBookNavigationController> _pictureBookNavigation;
    Ref<DXPictureBookRenderingCache> _renderingCache;
    bool _visible = false;
};
