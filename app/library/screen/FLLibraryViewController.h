#pragma once
// The library tab's root screen. It shows one collection at a time through a
// child books view (the cover grid or the list) held in a transitioning
// container, and owns what stands around that view: the top toolbar and its
// backdrop, the night-darkening layer, the editing state, and the stored view
// type and collection that the next launch opens on. The screen answers its
// books view as the books-view delegate; where an answer belongs to a part of
// the screen not built here it is neutral (see the module's README).

#include "app/library/booksviews/FLLibraryBooksViewControllerDelegate.h"
#include "app/library/screen/FLCollectionsListViewDelegate.h"
#include "app/library/screen/FLLibraryAlertController.h"
#include "app/library/screen/FLLibraryUploadStatusViewController.h"
#include "app/library/screen/FLLibraryConfiguration.h"
#include "app/mediacore/configuration/VXConfigurationHosting.h"
#include "app/reader/shell/base/FLViewController.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "app/shell/flow/FLBlurryWallpaperView.h"
#include "app/shell/flow/FLTransitioningViewControllerDelegate.h"
#include "platform/frameworks/vxcommoncore/VXManagedObjectIDMonitorObserver.h"
#include "platform/ui/UXSearchBar.h"
#include "platform/ui/UXSegmentedControl.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class BEHairlineDividerView;
class FLBlurryWallpaperView;
class FLCloudUploadBarButtonItem;
class VXTouchInsetsButton;
class FLCollection;
class FLCollectionsListViewController;
class UXPopoverPresentationController;
class UXPresentationController;
class VXCollectionChangeParameters;
class FLCollectionProvider;
class FLLibraryAlertController;
class FLLibrary;
class FLLibraryAsset;
class FLLibraryScreenHost;
class FLLibraryBooksViewController;
class FLTransitioningViewController;
class OBNotification;
class UXAlertController;
class UXBackdropView;
class UXBarButtonItem;
class UXButton;
class UXColor;
class UXSegmentedControl;
class UXTabBarItem;
class UXTraitCollection;
class VXManagedObjectIDMonitor;
class VXManagedObjectIDMonitorChanges;
class VXPassthroughView;
class VXSearchBar;
class UXImage;
class VXToolbar;
class VXViewControllerTransition;

inline constexpr std::string_view FLLibraryViewControllerBookViewTypeKey = "FLLibraryViewControllerBookViewTypeKey";
inline constexpr std::string_view FLLibraryViewControllerCurrentCollectionKey = "FLLibraryViewControllerCurrentCollectionKey.12162014";
inline constexpr std::string_view FLLibraryViewControllerEarlierCollectionKey = "FLLibraryViewControllerCurrentCollectionKey.09282010";
// The collection name an older build stored for all books.
inline constexpr std::string_view FLLibraryViewControllerStoredAllBooks = "Folians_All_Books";
inline constexpr std::string_view FLApplicationWillTakeSnapshot = "FLApplicationWillTakeSnapshot";

// What a delete does, as a bit set.
enum FLLibraryDeleteOptions : uint64_t {
    FLLibraryDeleteOptionRemoveFromCollection = 1,
    FLLibraryDeleteOptionDelete = 2,
    FLLibraryDeleteOptionExhaustive = 4,
};

// A series as the library holds it for one of its books: the container and the books that count.
struct FLSeriesParent {
    Ref<FLLibraryAsset> container;
    std::vector<Ref<FLLibraryAsset>> items;
};

// How the books view is swapped for a new one.
enum class FLLibrarySwap { CrossFade, SlideFromLeft, SlideFromRight, HardCut };

class FLLibraryViewController : public FLViewController,
                                public FLTransitioningViewControllerDelegate,
                                public FLLibraryBooksViewControllerDelegate,
                                public VXConfigurationHosting,
                                public VXManagedObjectIDMonitorObserver,
                                public UXSearchBarDelegate,
                                public FLCollectionsListViewDelegate,
                                public FLLibraryUploadStatusViewControllerDelegate {
public:
    static constexpr uint64_t kAllOrientationsMask = 30;

    FLLibraryViewController() = default;
    ~FLLibraryViewController() override;

    // --- Creation ------------------------------------------------------------------------------------
    // The designated initializer; a subclass's factory runs it on its own instance.
    static Ref<FLLibraryViewController> initWithCollectionID_library_viewType(const std::string& collectionID, FLLibrary* library,
                                                                             int64_t viewType);
    // An empty collection opens the last used one, in the stored view type.
    static Ref<FLLibraryViewController> initWithCollectionID_library(const std::string& collectionID, FLLibrary* library);
    // The tab's item: the default library, the last used collection.
    static Ref<FLLibraryViewController> initWithTabBarItem(UXTabBarItem* item);
    void initInstanceWithCollectionID_library_viewType(const std::string& collectionID, FLLibrary* library, int64_t viewType);

    // --- Stored choices ------------------------------------------------------------------------------------
    // The stored view type, 2 and 3 read as 0 and 1 (an older build's values).
    static int64_t defaultViewType();
    static void setLastUsedCollection(FLCollection* collection);
    // Reads, and migrates once from the older key; a series collection opens all books instead.
    std::string lastUsedCollectionID();
    // Registers the view type's default 0 (once, for this class only).
    static void registerDefaults();

    // --- What others read -------------------------------------------------------------------------------
    int64_t viewType();
    FLLibraryBooksViewController* topViewController() const;
    FLCollection* currentCollection() const;
    FLLibrary* mainLibrary() const;
    FLLibraryConfiguration* configuration();
    std::vector<Ref<VXConfiguration>> configurations() const override;
    FLTransitioningViewController* transitionViewController() const noexcept { return _transitionViewController.get(); }
    VXToolbar* toolbar() const noexcept { return _toolbar.get(); }
    UXBackdropView* topBackdropView() const noexcept { return _topBackdropView.get(); }
    UXView* contentView() const noexcept { return _contentView.get(); }
    VXPassthroughView* nightDarkenView() const;
    BEHairlineDividerView* toolbarSeparatorLineView() const noexcept { return _toolbarSeparatorLineView.get(); }
    GFFloat bottomOfToolbar() const noexcept { return _bottomOfToolbar; }
    bool hidingSeriesItems() override { return _hidingSeriesItems; }
    void setHidingSeriesItems(bool hiding);
    const OBDictionary& seriesPrices() const noexcept { return _seriesPrices; }
    void setSeriesPrices(OBDictionary prices) { _seriesPrices = std::move(prices); }
    bool isStoreAllowed() const noexcept { return _isStoreAllowed; }
    bool isSearching() const noexcept { return _isSearching; }
    const std::string& embeddedHeaderSearchText() const noexcept { return _embeddedHeaderSearchText; }
    int32_t currentPopoverIdentifier() const noexcept { return _currentPopoverIdentifier; }
    bool wantsTabBar();
    bool wallpaperStyleWantsTransparentLightEffect() const { return true; }
    // The book-open animation's questions: a source for a library asset (none for another object).
    Ref<OBObject> coverAnimationHostSourceForItem(OBObject* item);
    void coverAnimationHostScrollToMakeVisible(OBObject* source);
    bool coverAnimationHostIsFullyVisible(OBObject* source);
    // Opens a local book through the host; a failed open gives the cover its spot back.
    void tryOpenBook(FLLibraryAsset* asset);
    // The app around the screen; the nearest controller above that adopts it, unless one was given.
    FLLibraryScreenHost* screenHost() const;
    void setScreenHost(OBObject* host) { _screenHost = Weak<OBObject>(host); }
    bool shouldShowEditingControls();
    // Whether the store may show: asked of the main flow when the app has one, else yes.
    bool _canShowStore();
    // 3 (top attached) for the main toolbar, and for the header toolbar while searching; 0 otherwise.
    int64_t positionForBar(OBObject* bar);

    // --- The books view ---------------------------------------------------------------------------------
    // A new books view of the type for the collection, shown through the container.
    void showBooksViewWithType_collectionID_swap(int64_t type, const std::string& collectionID, FLLibrarySwap swap);
    void transitionController_willTransitionFromViewController_toViewController(FLTransitioningViewController*,
                                                                               UXViewController* from, UXViewController* to) override;

    // --- The embedded header and search ----------------------------------------------------------------
    GFFloat _embeddedHeaderHeight();
    GFFloat _embeddedHeaderSearchFieldVerticalOffset();
    // Compact in width or height: a search lifts the header over the main toolbar.
    bool _shouldPushUpSearchBar();
    // Made on first use, with the header toolbar and its items, on the root view.
    VXPassthroughView* embeddedHeaderContainerView();
    VXToolbar* embeddedHeaderToolbar() const noexcept { return _embeddedHeaderToolbar.get(); }
    VXToolbar* embeddedHeaderContentView() const noexcept { return _embeddedHeaderToolbar.get(); }
    UXView* embeddedToolbarItemsView() const noexcept { return _embeddedToolbarItemsView.get(); }
    std::vector<Ref<UXBarButtonItem>> makeEmbeddedHeaderToolbarItems();
    // Needs the header toolbar (reported otherwise); an empty list drops it.
    void setEmbeddedHeaderToolbarItems(std::vector<Ref<UXBarButtonItem>> items);
    UXBarButtonItem* embeddedHeaderSearchBarItem();
    void i_updateEmbeddedHeaderFrames();
    VXSearchBar* embeddedHeaderSearchField();
    // The same text again changes nothing; another repopulates the books view.
    void setEmbeddedHeaderSearchText(const std::string& text);
    void _embeddedHeaderSearchTextChanged();
    void _embeddedHeaderSearchButtonClicked();
    void _updateSearchDisplayLocked_preserveVisualOffset_animated(bool locked, bool preserve, bool animated);
    void _theme_updateEmbeddedHeaderSearchFieldForSeries(bool series);
    static Ref<UXImage> tintedClearButtonImage(bool pressed);
    bool searchBarPushedUp() const noexcept { return _searchBarPushedUp; }
    GFFloat topBackdropEmbeddedHeaderAdditionalHeight() const noexcept { return _topBackdropEmbeddedHeaderAdditionalHeight; }
    void searchBarTextDidBeginEditing(UXSearchBar* bar) override;
    void searchBarTextDidEndEditing(UXSearchBar* bar) override;
    void searchBar_textDidChange(UXSearchBar* bar, const std::string& text) override;
    void searchBarSearchButtonClicked(UXSearchBar* bar) override;
    void searchBarCancelButtonClicked(UXSearchBar* bar) override;

    // --- Collections and series -------------------------------------------------------------------------
    // By identifier, fetched on the main queue; unknown identifiers change nothing.
    void setCollection(const std::string& collectionID);
    void setCollection_forTransition(const std::string& collectionID, bool transition);
    // Remembered as the last used one and shown in a new books view (cross-fade); the same one changes nothing.
    void setCollection_animated(FLCollection* collection, bool animated);
    void setCollectionForContentType(int16_t contentType);
    // Whether the book's own collection must show before it opens.
    bool collectionNeedsUpdateForPresentingBook(FLLibraryAsset* book);
    // The screen that will show the book: this one, or the series screen the host presents.
    FLLibraryViewController* setCollectionForBook(FLLibraryAsset* book);
    // The book's series collection when the library has one, else its kind's default collection, else all books.
    Ref<FLCollection> collectionOnMainQueueWithLibraryAsset(FLLibraryAsset* book);
    FLSeriesParent seriesParentOfBook(FLLibraryAsset* book, bool purchasesShown);
    // How far the user has read a book, 0 to 1. The reading-progress service sets it; until then nothing counts as read.
    static std::function<double(FLLibraryAsset*)>& bookHighWaterMarkProgress();
    void _didSwipe(OBObject* sender);
    // "libraryBooksViewControllerDidSwipeRight:" / "…Left:": the shelf's swipes, with no recogniser.
    void libraryBooksViewControllerDidSwipeRight(OBObject* booksViewController);
    void libraryBooksViewControllerDidSwipeLeft(OBObject* booksViewController);
    void swipeToNeighbouringCollection(bool rightward);
    UXSegmentedControl* _rebuildSeriesSegmentedControl();
    UXSegmentedControl* seriesSegmentedControl() const noexcept { return _seriesSegmentedControl.get(); }
    void _seriesControlValueChanged(OBObject* sender);
    void cloudSyncCollectionsChanged(OBNotification* notification);
    // The collections list's delegate.
    void collectionListView_cancelSelected(OBObject* list, bool cancelled) override;
    void collectionListView_collectionSelected(OBObject* list, FLCollection* collection) override;
    void collectionListView_collectionChanged(OBObject* list, FLCollection* collection) override;
    Ref<FLCollection> collectionListView_collectionDeleted_deletdEdora(OBObject* list, FLCollection* collection,
                                                                      bool deleteBooks) override;
    // Delete with books (true, true), the collection only (true, false), cancel (false, false).
    Ref<UXAlertController> collectionListView_alertControllerForDeletingCollection_completionHandler(
        OBObject* list, FLCollection* collection, std::function<void(bool, bool)> handler) override;
    void collectionListViewShowAllPurchasesChanged(OBObject* list) override;
    // Moving into a collection: the covers fly to the list's row, fade, and only then do the books move.
    void collectionListView_moveSelected_toCollection_animationDestination(OBObject* list,
                                                                           const std::vector<Ref<FLLibraryAsset>>& books,
                                                                           FLCollection* collection, GFRect destination) override;
    void _concludeMovingBooks_toCollection(const std::vector<Ref<FLLibraryAsset>>& books, FLCollection* collection);
    // The flight to the row (its rectangle in window coordinates), then the fade, then the move.
    void animatdEdora_parameters_destination_collection(const std::vector<Ref<FLLibraryAsset>>& books,
                                                        const std::vector<Ref<VXCollectionChangeParameters>>& parameters,
                                                        GFRect destination, FLCollection* collection);
    void _animationPathForView_toPoint_duration(UXView* view, GFPoint point, double duration);
    void animateMoveComplete_finished_context(const std::string& name, bool finished);
    void animateFadeComplete_finished_context(const std::string& name, bool finished);
    // While covers fly the window's interface does not rotate.
    bool isMoveAutorotationSuspended() const noexcept { return _moveAutorotationSuspended; }

    // --- Theme, wallpaper and backdrop -----------------------------------------------------------------------
    // The night bookshelf in low light with automatic night mode on, else the day one.
    std::string _themeIdentifierForBookshelf();
    // A series collection takes the series theme; a change (or force) applies the theme.
    void _updateCurrentThemeAnimated_force_updateScrim(bool animated, bool force, bool updateScrim);
    void _applyCurrentThemeAnimated_updateScrim(bool animated, bool updateScrim);
    void _theme_setupWallpaperImage();
    Ref<UXColor> _scrimColor();
    void _theme_updateScrimColor();
    void _theme_updateToolbarBarTintColor();
    void _theme_updateToolbarBarTintColorForSeries(bool series);
    void _updateBackdropViewSettingsWithTheme(VXTheme* theme);
    void willTakeSnapshot();
    void applicationDidBecomeActive();
    FLBlurryWallpaperView* wallpaperView() const noexcept { return _wallpaperView.get(); }
    // The ambient-light monitor the screen follows: the shared one unless another is given (before it appears).
    FLLightLevelController* lightLevelController() const;
    void setLightLevelController(FLLightLevelController* controller);
    bool snapshotTaken() const noexcept { return _snapshotTaken; }
    uint64_t statusBarUpdates() const noexcept { return _statusBarUpdates; }

    // --- Layout ---------------------------------------------------------------------------------------------
    GFFloat _statusBarHeight();
    void _updateToolbarFrame();
    void _updateBackdropFrame();
    void _theme_updateFrames();
    // Traits and sizes: the configuration is invalidated and the theme, frames and items follow.
    void impl_traitCollectionDidChange(UXTraitCollection* previous);
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);

    // --- Observed changes -------------------------------------------------------------------------------------
    void libraryProcessingDidChange();
    void uploadStatusDidChange(int64_t status);
    void reachabilityDidChange();
    // After a save of collection records: a deleted current collection gives way to all books.
    void _updateForLibraryLoadChange();
    void managedObjectBackgroundMonitor_didSaveNotify(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges*) override;
    // Toolbar rebuilds the toolbar's own part of the screen hooks (counted for tests until that part lands).
    void _updateNonEditingToolbarItems();
    uint64_t nonEditingToolbarRebuilds() const noexcept { return _nonEditingToolbarRebuilds; }

    // --- Editing and overlays ---------------------------------------------------------------------------------
    void hideOverlayViewController(OBObject* sender);
    void clearBookEditingSet();
    bool isBookSelected(FLLibraryAsset* asset) const;
    const std::set<Ref<FLLibraryAsset>>& bookEditingSet() const noexcept { return _bookEditingSet; }
    uint64_t countOfBooksSelected() const noexcept { return _countOfBooksSelected; }

    // --- Sort modes and the grid/list switch ----------------------------------------------------------------
    bool showingAllBooks();
    // The four segment titles, in sort-type order.
    std::vector<std::string> _sortControlItemsForListViewController(FLLibraryBooksViewController* list);
    // The library asset's sort key of a sort type; empty for another type.
    std::string libraryBooksViewController_sortKeyForSortType(FLLibraryBooksViewController* list, int64_t sortType);
    // Filled for the list each time it asks; made once.
    UXSegmentedControl* sortSegmentedControlForList(FLLibraryBooksViewController* list);
    UXSegmentedControl* sortSegmentedControl() const noexcept { return _sortSegmentedControl.get(); }
    UXSegmentedControl* viewTypeSwitch() const noexcept { return _viewTypeSwitch.get(); }
    void setViewTypeSwitch(UXSegmentedControl* control);
    void _theme_updateSegmentedControl();
    void viewTypeToggleButtonPressed(OBObject* sender);
    void _updateViewTypeSwitch();

    // --- Selection and edit mode ----------------------------------------------------------------------------
    void toggleBookEditing(FLLibraryAsset* asset) { toggleBookEditing_updateToolbar(asset, true); }
    void toggleBookEditing_updateToolbar(FLLibraryAsset* asset, bool updateToolbar);
    bool _bookIsSelectable(FLLibraryAsset* asset);
    std::vector<Ref<FLLibraryAsset>> _allSelectableBooks();
    bool isEveryBookSelected();
    // The selected books that can move: neither series items nor series containers; empty when none is selected.
    std::set<Ref<FLLibraryAsset>> _bookMovingSubset();
    bool _bookIsDeletable(FLLibraryAsset* asset);
    std::set<Ref<FLLibraryAsset>> bookDeletingSubset();
    bool anyBooksDeletable();
    void editButtonPressed(OBObject* sender);
    void doneButtonPressed(OBObject* sender);
    void selectAllButtonPressed(OBObject* sender);
    void deselectAllButtonPressed(OBObject* sender);
    // Refreshes the toolbar's items for the mode the screen is in.
    void _theme_updateToolbarItems(bool animated);
    uint64_t toolbarRefreshes() const noexcept { return _toolbarRefreshes; }

    // --- Toolbar items and titles ----------------------------------------------------------------------------
    void _updateToolbarItems_updateSeriesView(bool animated, bool updateSeriesView);
    void _collectionDidModifyAnimated(bool animated);
    void __updateEditingToolbarItems(bool animated);
    void __updateSearchModeToolbarItems(bool animated);
    void updateNonEditingToolbarItems_withTitle(bool series, const std::string& title);
    void __scheduleUpdateNonEditingToolbarItemsForLibraryIsProcessingChange();
    void __performScheduleUpdateNonEditingToolbarItemsForLibraryIsProcessingChange();
    std::string _editModeTitleBarText();
    std::string _titleBarTextForCollection(FLCollection* collection);
    std::string appTitleText();
    // Title colours of a text button: the colour, at 30 % when highlighted, its disabled shade when disabled.
    static void _setupButton_toHaveTintColor(UXButton* button, UXColor* color);
    static Ref<UXColor> _disabledColorForTintColor(UXColor* color);
    UXBarButtonItem* doneBarButtonItem();
    UXBarButtonItem* editBarButtonItem();
    UXBarButtonItem* selectAllBarButtonItem();
    UXBarButtonItem* deselectAllBarButtonItem();
    UXBarButtonItem* moveBarButtonItem();
    UXBarButtonItem* deleteBarButtonItem();
    UXBarButtonItem* loadingBarButtonItem();
    UXBarButtonItem* viewTypeToggleBarButtonItem();
    UXBarButtonItem* _viewTypeToggleBarButtonItemTintedToSeries(bool series);
    UXBarButtonItem* _editBarButtonItemTintedToSeries(bool series);
    // Shown while books upload; tapping it opens the upload status (a plain controller until that screen lands).
    FLCloudUploadBarButtonItem* uploadProgressBarButtonItem();
    void uploadProgressButtonPressed(OBObject* sender);
    void libraryUploadStatusViewControllerDismissed(OBObject* screen) override;
    // The upload status screen while it shows, else none.
    FLLibraryUploadStatusViewController* uploadStatusViewController() const;
    // The series' way back, tinted by the series theme.
    UXBarButtonItem* _backBarButtonItemTintedToSeries(bool series);
    void backButtonPressed(OBObject* sender);
    void _seriesViewDoneButtonSelected(OBObject* sender);
    UXBarButtonItem* collectionsBarButtonItem();
    UXBarButtonItem* _collectionsBarButtonItemTintedForSeries(bool series);
    std::string _defaultCollectionsTitle();
    // In a series (or the series theme) a plain title; elsewhere tinted, with its caret, opening the collections.
    void _theme_updateCollectionBarButtonForSeries(bool series);
    // Sizes the title to the toolbar's centre, the caret after the text.
    void setCollectionsBarButtonTitle_tintForSeries(const std::string& title, bool series);
    UXButton* collectionsBarButton() const noexcept { return _collectionsBarButton.get(); }
    bool _isLeftToRight();
    UXBarButtonItem* _theme_appTitleBarButtonItem();
    // The items on the toolbar now, left to right, with the title item's text in the middle (for tests and tools).
    std::vector<std::string> toolbarItemNames();
    void moveButtonPressed(OBObject* sender);
    void collectionsButtonPressed(OBObject* sender);
    // The popovers' delegate.
    void prepareForPopoverPresentation(UXPopoverPresentationController* popover) override;
    Ref<UXViewController> presentationController_viewControllerForAdaptivePresentationStyle(UXPresentationController* presentation,
                                                                                          int64_t style);
    void popoverPresentationControllerDidDismissPopover(UXPopoverPresentationController* popover) override;
    // The collections list a presentation shows (itself or the top of its navigation controller), else none.
    FLCollectionsListViewController* _collectionsListViewControllerForPresentationController(UXPresentationController* presentation);

    // --- The delete decision ------------------------------------------------------------------------------
    // Main thread only. With warn, a sheet of the actions that make sense; without, the local copies go.
    void deletdEdora_warningActionSheet_completion(const std::set<Ref<FLLibraryAsset>>& assets, bool warn,
                                                   std::function<void(bool)> completion);
    void deleteButtonPressed(OBObject* sender);
    void p_clearDeleteAlertController();
    void p_dismissDeleteAlertController(bool animated);
    void dismissedLibraryAlertController();
    FLLibraryAlertController* deleteAlertController() const noexcept { return _deleteAlertController.get(); }
    bool ubiquityDeleteWarningShown() const noexcept { return _ubiquityDeleteWarningShown; }
    static std::string deleteMessageDefaultText(const std::string& key);

    // --- The books view's questions (FLLibraryBooksViewControllerDelegate) ----------------------------------
    using V = FLLibraryBooksViewController;
    bool libraryBooksViewController_didSelectObject_modalViewControllerDismissalCompletion(V*, FLLibraryAsset*,
                                                                                          std::function<void()>) override;
    bool libraryBooksViewController_canDeleteObject(V*, FLLibraryAsset*) override;
    bool libraryBooksViewController_isObjectSelected(V*, FLLibraryAsset* asset) override { return isBookSelected(asset); }
    void libraryBooksViewController_toolbarWillAppear(V*, UXToolbar*) override;
    void libraryBooksViewController_layoutToolbar(V*, UXToolbar*) override { _theme_updateSegmentedControl(); }
    GFFloat topLayoutGuideForLibraryBooksViewController(V* books) override {
        return topLayoutGuideForLibraryBooksViewController_forSearchBar(books, false);
    }
    GFFloat topLayoutGuideForLibraryBooksViewController_forSearchBar(V* books, bool forSearchBar) override;
    GFFloat bottomOfToolbarForLibraryBooksViewController(V*) override { return _bottomOfToolbar; }
    void showToolbarSeparatorLineForlibraryBooksViewController_show(V*, bool show) override;
    // The header container's height, and how far the header shows (its height plus the header toolbar's y).
    GFFloat embeddedHeaderHeightForLibraryBooksViewController(V*) override;
    GFFloat embeddedHeaderDistanceUnfurledForLibraryBooksViewController(V*) override;
    void libraryBooksViewController_unfurlEmbeddedHeader(V* books, GFFloat distance) override;
    void libraryBooksViewController_didShowEmbeddedHeader(V*, bool) override {}
    bool libraryBooksViewControllerIsDisablingMoving(V*) override;
    void libraryBooksViewControllerResignSearch(V*) override;
    UXView* toolbarControlForBooksViewController_forSeries(V* books, bool series) override;
    void libraryBooksViewControllerSeriesTitleNeedsUpdate(V* books) override;
    GFRect mainToolbarFrameForBooksViewController(V*) override;
    bool searchBarPushedUpForBooksViewController(V*) override { return _searchBarPushedUp; }
    std::string searchTextForLibraryBooksViewController(V*) override { return _embeddedHeaderSearchText; }
    void libraryBooksViewController_deletdEdora_warnUser(V*, const std::vector<Ref<FLLibraryAsset>>& assets, bool warn) override;

    static void obRegister(OBRegistry&);

    // Sent through the runtime, so that the accessibility layer can extend them; the reads by name answer
    // what is made, making nothing.
    void _theme_updateViewTypeToggleBarButtonItem();
    UXBarButtonItem* _collectionsBarButtonForSeries(bool series);
    UXBarButtonItem* madeViewTypeToggleBarButtonItem() const noexcept { return _viewTypeToggleBarButtonItem.get(); }
    UXBarButtonItem* madeEditBarButtonItem() const noexcept { return _editBarButtonItem.get(); }
    UXBarButtonItem* madeBackBarButtonItem() const noexcept { return _backBarButtonItem.get(); }
    VXToolbar* embeddedHeaderToolbarForReading() const noexcept { return _embeddedHeaderToolbar.get(); }
    void applyCurrentThemeAnimated(bool animated);

private:
    void impl_searchBarTextDidBeginEditing(UXSearchBar* bar);
    void impl_searchBarTextDidEndEditing(UXSearchBar* bar);
    void impl_setCollectionsBarButtonTitle_tintForSeries(const std::string& title, bool series);
    UXBarButtonItem* impl__collectionsBarButtonForSeries(bool series);
    void impl_viewTypeToggleButtonPressed(OBObject* sender);
    void impl__theme_updateViewTypeToggleBarButtonItem();
    // Plain "init" is refused: the screen needs its collection and library.
    [[noreturn]] static void impl_plainInit(OBObject* self);
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidDisappear(bool animated);
    void impl_viewWillLayoutSubviews();
    void impl_viewDidLayoutSubviews();
    void impl_setEditing(bool editing, bool animated);
    uint64_t impl_supportedInterfaceOrientations();
    bool impl_prefersStatusBarHidden();
    UXStatusBarStyle impl_preferredStatusBarStyle();
    bool impl_hidesBottomBarWhenPushed() { return !_canShowStore(); }
    void startObserving();
    void stopObserving();
    void _setDoneLaunching();
    // Runs on the main queue, holding the screen until it runs.
    void onMain(std::function<void(FLLibraryViewController*)> work);
    Ref<FLLibraryBooksViewController> makeBooksView(int64_t type, const std::string& collectionID);
    void addToolbarAttachmentOf(FLLibraryBooksViewController* books);
    void presentDeleteAlertController(FLLibraryAlertController* sheet);
    void chooseDeleteOptions(const std::set<Ref<FLLibraryAsset>>& assets, uint64_t options, bool warnBeforeEverywhere,
                             const std::shared_ptr<std::function<void(bool)>>& holder);
    void performDeleteOptions(const std::set<Ref<FLLibraryAsset>>& assets, uint64_t options);
    // Alerts of the screen go up from it (the application delegate's presenter is not built).
    void presentAlertController(UXAlertController* alert);
    void presentWhenFree(UXViewController* controller);
    bool vxIsCompactWidth();
    FLCollectionProvider* collectionProvider() const;
    Ref<FLCollection> collectionWithID(const std::string& collectionID) const;
    Ref<FLCollection> allBooksCollection() const;
    void requestSeriesPrices(const std::string& collectionID, const std::string& seriesID);
    FLLibraryViewController* showCollectionForBook(FLLibraryAsset* book, FLCollection* collection);
    static VXTheme* seriesTheme();
    // The edit mode's text buttons: inset 8 on a compact width, else 12; as high as the toolbar.
    GFFloat editTextButtonInset();
    GFFloat editTextButtonTopInset();
    void fitEditTextButtonToToolbar(VXTouchInsetsButton* button);
    void styleSelectionButton(VXTouchInsetsButton* button);
    UXView* toolbarAttachmentView() const;

    bool _hidingSeriesItems = false;
    bool _isStoreAllowed = true;
    bool _isSearching = false;
    bool _searchBarPushedUp = false;
    bool _ignoreToolbarItemUpdates = false;
    bool _snapshotTaken = false;
    bool _processingTraitCollection = false;
    bool _ubiquityDeleteWarningShown = false;
    bool _addedLightLevelObserver = false;
    bool _editLoadingIndicatorDisabled = false;
    bool _isLibraryProcessing = false;
    int32_t _currentPopoverIdentifier = 0;
    struct MoveContext {
        std::vector<Ref<FLLibraryAsset>> books;
        std::vector<Ref<VXCollectionChangeParameters>> parameters;
        Ref<FLCollection> collection;
        uint64_t generation = 0;
    };
    MoveContext _moveContext;
    uint64_t _moveGeneration = 0;
    bool _moveAutorotationSuspended = false;
    Ref<FLLibraryUploadStatusNavigationController> _uploadProgressNavigationController;
    bool impl_shouldAutorotate();
    void _showCollectionsList(const std::vector<Ref<FLLibraryAsset>>& books, UXBarButtonItem* anchor);
    Weak<FLLibrary> _mainLibrary;
    Ref<VXToolbar> _toolbar;
    Ref<UXView> _contentView;
    Ref<UXBackdropView> _topBackdropView;
    Weak<VXPassthroughView> _nightDarkenView;
    OBDictionary _seriesPrices;
    std::set<Ref<FLLibraryAsset>> _bookEditingSet;
    Ref<VXManagedObjectIDMonitor> _collectionsMonitor;
    uint64_t _countOfBooksSelected = 0;
    Ref<BEHairlineDividerView> _toolbarSeparatorLineView;
    GFFloat _topBackdropEmbeddedHeaderAdditionalHeight = 0;
    GFFloat _bottomOfToolbar = 0;
    Ref<FLTransitioningViewController> _transitionViewController;
    Ref<FLLibraryConfiguration> _configuration;
    std::string _embeddedHeaderSearchText;
    std::vector<Ref<OBObject>> _observers;
    Ref<OBObject> _lightLevelToken;
    uint64_t _nonEditingToolbarRebuilds = 0;
    uint64_t _toolbarRefreshes = 0;
    Ref<UXSegmentedControl> _sortSegmentedControl;
    Ref<UXSegmentedControl> _viewTypeSwitch;
    Ref<UXSegmentedControl> _seriesSegmentedControl;
    Ref<FLLibraryAlertController> _deleteAlertController;
    Ref<UXBarButtonItem> _deleteBarButtonItem, _doneBarButtonItem, _editBarButtonItem, _selectAllBarButtonItem,
        _deselectAllBarButtonItem, _moveBarButtonItem, _loadingBarButtonItem, _viewTypeToggleBarButtonItem,
        _collectionsBarButtonItemCompact, _appTitleBarButtonItem, _backBarButtonItem;
    Ref<UXButton> _collectionsBarButton, _appTitleBarButton;
    Ref<FLCloudUploadBarButtonItem> _uploadProgressBarButtonItem;
    Ref<VXPassthroughView> _embeddedHeaderContainerView;
    Ref<VXToolbar> _embeddedHeaderToolbar;
    Ref<UXView> _embeddedToolbarItemsView;
    Ref<UXBarButtonItem> _embeddedToolbarButtonItem, _embeddedHeaderSearchBarItem;
    Ref<VXSearchBar> _embeddedHeaderSearchField;
    Ref<FLBlurryWallpaperView> _wallpaperView;
    Ref<FLLightLevelController> _lightLevelController;
    Weak<OBObject> _screenHost;
    uint64_t _statusBarUpdates = 0;
};
