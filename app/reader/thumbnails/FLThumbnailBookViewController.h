#pragma once
// The book view controller of the readers whose pages are fixed images (the
// picture-book and PDF readers subclass it): a page model of one-based pages,
// each with its content controller made on demand; the page navigation
// controller that shows them; the chrome (two toolbars, the thumbnail
// scrubber, a title and a page-number HUD); the directory, a container of the
// page grid, the contents and the bookmark grid, entered with a zoom from the
// page into its thumbnail; and the thumbnail requests of the scrubber and the
// grids, forwarded to the cache the subclass supplies.
//
// Page numbers from outside (locations, bookmarks, chapters) are kept within
// 1…pageCount; the not-found value stays "no page". Page labels reach the
// HUDs cut to 64 characters. A late thumbnail goes only to the view that
// asked for it, and only while that view is still this controller's.

#include "app/mediacore/imaging/VXRenderingCacheCallback.h"
#include "app/mediacore/imaging/VXThumbnailRenderingCache.h"
#include "app/mediacore/views/VXToolbar.h"
#include "app/reader/pageturning/FLTOCContentViewController.h"
#include "app/reader/shell/book/FLBookViewController.h"
#include "app/reader/shell/content/FLContentViewControllerLayoutDelegate.h"
#include "app/reader/shell/controls/FLInfoHUD.h"
#include "app/reader/shell/controls/FLSegmentedControl.h"
#include "app/reader/shell/controls/FLThumbnailBookViewConfiguration.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "app/reader/shell/navigation/FLPageNavigationDelegate.h"
#include "app/reader/thumbnails/FLBookmarkThumbnailDirectory.h"
#include "app/reader/thumbnails/FLPageThumbnailDirectory.h"
#include "app/reader/thumbnails/FLThumbnailScrubber.h"

#include "app/mediacore/controllers/VXSegmentedViewController.h"

class UXGestureRecognizer;
class UXKeyCommand;

class FLThumbnailBookViewController : public FLBookViewController,
                                      public FLPageNavigationDelegate,
                                      public FLContentViewControllerLayoutDelegate,
                                      public FLThumbnailScrubberDelegate,
                                      public FLThumbnailDirectoryDelegate,
                                      public VXRenderingCacheCallback {
public:
    static constexpr int32_t DirectoryPages = 1, DirectoryContents = 2, DirectoryBookmarks = 3;
    // Page labels longer than this reach the HUDs cut (between characters).
    static constexpr int64_t maxPageLabelLength = 64;
    static constexpr double scrubberTrackPriority = -4;

    FLThumbnailBookViewController() = default;
    ~FLThumbnailBookViewController() override;

    // --- Subclass hooks (dispatched) ------------------------------------------------------------
    // The thumbnail cache; none here.
    Ref<OBObject> imageCache() { return obSend<Ref<OBObject>>(this, OB_SEL("imageCache")); }
    // The page model the page numbers and locations come from; the base's pagination controller here.
    OBObject* pageModel() { return obSend<OBObject*>(this, OB_SEL("paginationController")); }
    double _contentAspectRatio() { return obSend<double>(this, OB_SEL("_contentAspectRatio")); }
    bool canOrdinalOnlyLocationsBeVisible() { return obSend<bool>(this, OB_SEL("canOrdinalOnlyLocationsBeVisible")); }
    bool canShowControlsDuringOpenClose() { return obSend<bool>(this, OB_SEL("canShowControlsDuringOpenClose")); }
    Ref<FLLocation> pageLocationForPageNumber(int64_t page) {
        return obSend<Ref<FLLocation>>(this, OB_SEL("pageLocationForPageNumber:"), page);
    }
    // The model's page of a location within 1…pageCount, the not-found value for none.
    int64_t pageNumberForLocation(FLLocation* location);
    int64_t clampedPageNumber(int64_t page) const;

    // --- Views and chrome ----------------------------------------------------------------------
    UXView* backgroundView() const noexcept { return _backgroundView.get(); }
    VXToolbar* topToolbar() const noexcept { return _topToolbar.get(); }
    VXToolbar* bottomToolbar() const noexcept { return _bottomToolbar.get(); }
    FLInfoHUD* titleHUD() const noexcept { return _titleHUD.get(); }
    FLInfoHUD* pageNumberHUD() const noexcept { return _pageNumberHUD.get(); }
    FLThumbnailBookViewConfiguration* configuration();
    FLThumbnailScrubber* scrubber();
    UXBarButtonItem* scrubberBarButtonItem();
    UXColor* backgroundColor() const noexcept { return _backgroundColor.get(); }
    double toolbarTopOffset() const noexcept { return _toolbarTopOffset; }

    // --- Page model ----------------------------------------------------------------------------
    OBRange impl_currentPages();
    Ref<FLLocation> currentPageLocation();
    FLContentViewController* visibleContentViewController();
    // None for a page without a location; never makes one.
    FLContentViewController* existingContentViewControllerForPageNumber(int64_t page) override;
    // Made and kept on first need; none for a page without a location or when none could be made.
    FLContentViewController* contentViewControllerForPageNumber(int64_t page) override;
    void setPageCount(int64_t count);
    void setControlsVisible_animated_completion(bool visible, bool animated, std::function<void(bool)> completion);
    void setControlsVisible(bool visible) { setControlsVisible_animated_completion(visible, false, {}); }
    void turnToInitialPage_animated(bool animated) { turnToPageNumber_animated(1, animated); }
    // The base's, then a running share or print action is dismissed.
    void close(bool animated) override;
    // The base's, then the audio item follows.
    void setReadAloudState(int64_t state) override;
    void setTrackState(int64_t state) override;
    // A running share or print action is dismissed first; the view stands as the item, no background colour.
    void showOverlayViewController_fromView_popoverOnPhone_passthroughViews(UXViewController* controller, UXView* view,
                                                                           bool popoverOnPhone,
                                                                           std::vector<Ref<UXView>> passthroughViews);

    // --- Keyboard -------------------------------------------------------------------------------
    // The arrows and space turn the page (in reading order: the left arrow goes on in a right-to-left
    // book), Command-B bookmarks or unbookmarks the page and Command-F searches while their buttons are
    // enabled, as in the flowing reader.
    void nextPageKeyCommand(OBObject* sender);
    void previousPageKeyCommand(OBObject* sender);
    void bookmarkKeyCommand(OBObject* sender);
    void searchKeyCommand(OBObject* sender);

    // The page navigation controller's questions.
    void pageNavigationDidRemoveContentForPageNumber(int64_t page) override;
    void pageNavigationDidRemoveContentViewController(UXViewController* controller) override;
    void pageNavigationDidChangeLocation(FLPageNavigationViewController*) override;
    void pageNavigationDidBeginInteracting(FLPageNavigationViewController*) override;
    void pageNavigationToggleControls(FLPageNavigationViewController*) override { toggleControls(nullptr); }

    // --- Directory -----------------------------------------------------------------------------
    int32_t directoryType();
    void setDirectoryType(int32_t type);
    VXSegmentedViewController* directoryController();
    VXSegmentedViewController* directorySwitcher() { return directoryController(); }
    FLPageThumbnailDirectory* pageDirectory();
    FLTOCContentViewController* tocDirectory();
    FLBookmarkThumbnailDirectory* bookmarkDirectory();
    UXViewController* directoryForType(int32_t type);
    void makeTOCVisible();
    void makeContentVisible();
    void zoomOutAnimationDidStop_finished_context(const std::string& animationID, const OBValue& finished, void* context);
    void zoomInAnimationDidStop_finished_context(const std::string& animationID, const OBValue& finished, void* context);
    void tocViewController_didSelectChapter(OBObject* toc, FLNavigationInfo* chapter);
    int64_t directoryContent_pageNumberForLocation(OBObject*, FLLocation* location) { return pageNumberForLocation(location); }
    Ref<FLLocation> directoryContent_locationForPageNumber(OBObject*, int64_t page) { return pageLocationForPageNumber(page); }

    // --- Thumbnails ----------------------------------------------------------------------------
    OBValue thumbnailScrubber_pageTitleForPageNumber(FLThumbnailScrubber*, int64_t page) override;
    Ref<UXImage> thumbnailScrubber_thumbnailForPage_size_context(FLThumbnailScrubber*, int64_t page, GFSize size,
                                                                 OBObject* context) override;
    void thumbnailScrubber_cancelPreviousRenderRequestsWithContext(FLThumbnailScrubber*, OBObject* context) override;
    Ref<UXImage> thumbnailDirectory_thumbnailForPage_size_context(FLThumbnailDirectory*, int64_t page, GFSize size,
                                                                  OBObject* context) override;
    void thumbnailDirectory_cancelPreviousRenderRequestsWithContext(FLThumbnailDirectory*, OBObject* context) override;
    void renderingCacheCallbackImage_context_pageNumber(UXImage* image, OBObject* context, uint64_t page) override;

    // --- Layout delegate of the content controllers ---------------------------------------------
    GFEdgeInsets edgeInsetsForContentViewController(FLContentViewController*) override;
    GFEdgeInsets separatorInsetsForContentViewController(FLContentViewController* c) override { return edgeInsetsForContentViewController(c); }

    // --- Pinch to close and the open transition ------------------------------------------------
    UXView* transitionContentView();
    Ref<UXColor> transitionContentBackgroundColor();
    bool supportsPinchToClose() const { return true; }
    double pinchToCloseScaleDampening() const { return 1.0; }
    double pinchToCloseMinimumScale() const { return 0.0; }
    OBObject* pinchToCloseGestureDelegate() { return this; }
    bool pinchToCloseGestureRecognizerShouldBegin(UXGestureRecognizer* gesture);
    bool pinchToCloseGestureRecognizer_shouldBeRequiredToFailByGestureRecognizer(UXGestureRecognizer*, UXGestureRecognizer* other);

    // --- Chrome (toolbars and HUDs) ------------------------------------------------------------
    Ref<FLToolbarButton> newGlassButton();
    UXButton* searchButton() { searchBarButtonItem(); return _searchButton.get(); }
    UXButton* fontButton() { brightnessBarButtonItem(); return _brightnessButton.get(); }
    UXBarButtonItem* libraryBarButtonItem();
    UXBarButtonItem* resumeBarButtonItem();
    UXBarButtonItem* searchBarButtonItem();
    UXBarButtonItem* tocBarButtonItem();
    UXBarButtonItem* brightnessBarButtonItem();
    UXBarButtonItem* audioBarButtonItem();
    UXBarButtonItem* bookmarkBarButtonItem();
    UXBarButtonItem* buyBarButtonItem();
    UXBarButtonItem* directorySwitchBarButtonItem();
    Ref<UXBarButtonItem> titleBarButtonItem();
    FLSegmentedControl* directorySwitch() const noexcept { return _directorySwitch.get(); }
    int64_t positionForBar(OBObject* bar);
    void _updateTopToolbar(bool animated);
    void _updateBottomToolbar(bool animated);
    void _update();
    void _updateFrames();
    void _updateToolbarConstraints();
    double statusBarHeight();
    // Through the runtime, so an extension of the class is heard.
    void _updateAudioBarButtonItem() { obSend<void>(this, OB_SEL("_updateAudioBarButtonItem")); }
    void impl_updateAudioBarButtonItem();
    void updateBookmarkButton(bool animated);
    void _updateBuyButton();
    void _updateDirectorySwitch();
    void directorySwitchPressed(OBObject* sender);
    void setPageNumberHudTextLabelForValidatedPageNumber_visiblePageCount_validatedPageCount(int64_t page, int64_t visible,
                                                                                           int64_t count);
    void scrubValueChanged(OBObject* sender);
    void _updatePageNumberHUD() { _updatePageNumberHUDVisible(controlsVisible()); }
    void _updatePageNumberHUDVisible(bool visible);
    void _updateScrubber();
    void _statusBarHeightChangedNotification(OBNotification* notification);
    // The page's label as the HUDs show it: cut to maxPageLabelLength; empty for none.
    std::string hudPageTitle(int64_t page);

    static void obRegister(OBRegistry&);

protected:
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewWillLayoutSubviews();
    void impl_traitCollectionDidChange(UXTraitCollection* previous);
    void impl_viewDidAppear(bool animated);
    void takeFirstTraits();
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    void impl_willTransitionToTraitCollection(UXTraitCollection* traits, OBObject* coordinator);
    void impl_releaseViews();
    void impl_turnToPageNumber(int64_t page, bool animated);
    bool impl_turnPages(int64_t delta, bool animated);
    void impl_jumpToLocation(FLLocation* location, bool animated);
    bool impl_isLocationVisible(FLLocation* location);
    void impl_didChangeLocation();
    bool impl_hasHighlightedText();
    void impl_highlightSearchResult(OBObject* result);
    void impl_toggleControls(OBObject* sender);
    void impl_setSection_animated(int64_t section, bool animated);
    void impl_showTOC(OBObject* sender);
    void impl_resume(OBObject* sender);
    void impl_showLibrary(OBObject* sender);
    void impl_storeChangedNotification(OBNotification* notification);
    void impl_assetViewControllerUpdateToolbars();
    void impl_contentViewReady(FLContentViewController* controller);
    Ref<FLLocation> impl_currentLocation() { return currentPageLocation(); }
    Ref<FLLocation> impl_pageLocationForPageNumber(int64_t page) { return FLBookViewController::pageLocationForPageNumber(page); }
    OBObject* impl_paginationController() { return FLBookViewController::paginationController(); }
    Ref<OBObject> impl_noCache() { return nullptr; }
    double impl_contentAspectRatio() { return 0.75; }
    bool impl_no() { return false; }
    bool impl_yes() { return true; }
    std::vector<Ref<UXKeyCommand>> impl_keyCommands();

private:
    // On screen 0 is the right-hand side; the page progression makes it the next page or the one before.
    void turnPageOnScreen(int64_t side);
    VXThumbnailRenderingCache* thumbnailCache(Ref<OBObject>& holder);
    Ref<UXImage> requestThumbnail(int64_t page, GFSize size, OBObject* context, int64_t priority);
    void cancelThumbnails(OBObject* context);
    bool isMyDirectory(OBObject* context) const;
    void buildToolbars();
    void layoutToolbars();
    UXBarButtonItem* buttonItem(Ref<FLToolbarButton>& button, Ref<UXBarButtonItem>& item, const char* image, const char* action,
                                bool mirrored);
    GFRect targetRectForLocation(FLLocation* location, bool scroll);
    Ref<UXImageView> zoomImageView(GFRect frame);
    bool isCompactWidth();
    std::vector<Ref<FLContentViewController>> currentPageControllers();

    Ref<UXView> _backgroundView;
    Ref<VXToolbar> _topToolbar, _bottomToolbar;
    int32_t _directoryType = 0;
    Ref<VXSegmentedViewController> _directoryController;
    Ref<FLPageThumbnailDirectory> _pageDirectory;
    Ref<FLTOCContentViewController> _tocDirectory;
    Ref<FLBookmarkThumbnailDirectory> _bookmarkDirectory;
    Ref<FLInfoHUD> _titleHUD, _pageNumberHUD;
    Ref<FLToolbarButton> _libraryButton, _resumeButton, _searchButton, _tocButton, _brightnessButton, _audioButton,
        _bookmarkButton;
    Ref<UXBarButtonItem> _libraryBarButtonItem, _resumeBarButtonItem, _searchBarButtonItem, _tocBarButtonItem,
        _brightnessBarButtonItem, _audioBarButtonItem, _bookmarkBarButtonItem, _buyBarButtonItem, _directorySwitchBarButtonItem,
        _titleBarButtonItem, _scrubberBarButtonItem;
    Ref<FLSegmentedControl> _directorySwitch;
    Ref<FLThumbnailScrubber> _scrubber;
    Ref<FLThumbnailBookViewConfiguration> _configuration;
    double _toolbarTopOffset = 0;
    Ref<UXColor> _backgroundColor, _TOCBackgroundColor, _TOCListBackgroundColor, _bookmarkBackgroundColor;
    Ref<FLLocation> _initialJumpLocation;
    bool _tookFirstTraits = false;
    Ref<UXImageView> _zoomImageView;
    // The subclass's cache as last asked, for the withdrawal when this controller goes.
    Weak<OBObject> _askedCache;
};
