#pragma once
// The common base of the library screen's two ways to show one collection:
// the bookshelf grid (view type 0) and the book list (view type 1), found by
// class name. It resolves the collection, takes the collection's table data
// source from the library and hands its change batches to the subclass,
// pauses reloads (at most 8 seconds), docks the screen's embedded search
// header while the user scrolls, keeps the series footer text and the list
// view model, and stores the user's order after a drag. Its hooks answer
// neutral values; the subclasses answer for real.

#include "app/library/booksviews/FLLibraryBooksViewControllerDelegate.h"
#include "app/mediacore/controllers/VXViewController.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryTableDataSource.h"
#include "platform/ui/UXScrollViewDelegate.h"

#include <optional>
#include <string>
#include <vector>

class FLCollection;
class FLLibrary;
class FLLibraryBookListViewModel;
class OBIndexPath;
class OBNotification;
class UXColor;
class UXImage;
class UXScrollView;
class VXCollectionChangeParameters;
class VXTilehomeWallpaperPause;

class FLLibraryBooksViewController : public VXViewController,
                                     public FLLibraryTableDataSourceDelegate,
                                     public UXScrollViewDelegate {
public:
    static constexpr double kReloadPauseLimit = 8.0;

    // A bookshelf (0) or a list (1), made by class name; none for another type or a class not built.
    static Ref<FLLibraryBooksViewController> booksViewControllerWithType_collectionID_library(int64_t type,
                                                                                             const std::string& collectionID,
                                                                                             FLLibrary* library);
    // The purchase-history source answers whether all purchases show; without it, its user default does.
    static bool isShowPurchasesEnabled();
    // The designated initializer, run on a subclass made by its factory.
    void initWithCollectionID_library(const std::string& collectionID, FLLibrary* library);
    ~FLLibraryBooksViewController() override;

    // --- What the host reads and sets ---------------------------------------------------------------
    // Dispatched: each subclass answers its constant (the base -1).
    int64_t type();
    FLLibraryBooksViewControllerDelegate* delegate() const { return _delegate.lock().view; }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    FLLibraryTableDataSource* dataSource() const noexcept { return _dataSource.get(); }
    FLLibrary* mainLibrary() const { return _mainLibrary.lock().get(); }
    const std::string& collectionID() const noexcept { return _collectionID; }
    FLCollection* collection();
    bool isSeries();
    FLLibraryBookListViewModel* viewModel();
    bool isMultiselectEnabled() const noexcept { return _multiselectEnabled; }
    void setMultiselectEnabled(bool on) { _multiselectEnabled = on; }
    const std::string& hiddenObjectID() const noexcept { return _hiddenObjectID; }
    void setHiddenObjectID(std::string assetID) { _hiddenObjectID = std::move(assetID); }
    OBClass* cellPrototype() const noexcept { return _cellPrototype; }
    // Only a kind of the grid cell is taken; another class is ignored.
    void setCellPrototype(OBClass* cls);
    bool reloadPaused() const noexcept { return _reloadPaused; }
    void setReloadPaused(bool paused);
    bool reloadPending() const noexcept { return _reloadPending; }
    void setReloadPending(bool pending) { _reloadPending = pending; }
    bool searchIsDockedDown() const noexcept { return _searchIsDockedDown; }
    void setSearchIsDockedDown(bool down) { _searchIsDockedDown = down; }
    bool searchDisplayLocked() const noexcept { return _searchDisplayLocked; }
    void setSearchDisplayLocked(bool locked);
    bool searchViewOutsideLibraryView() const noexcept { return _searchViewOutsideLibraryView; }
    void setSearchViewOutsideLibraryView(bool on) { _searchViewOutsideLibraryView = on; }
    GFFloat topmostContentOffsetWithSearchDockedUpward() const noexcept { return _topmostUp; }
    GFFloat topmostContentOffsetWithSearchDockedDownward() const noexcept { return _topmostDown; }
    GFFloat topmostContentOffsetBeforeRotation() const noexcept { return _topmostBeforeRotation; }
    bool libraryScrollViewWasAtTopBeforeRotation() const noexcept { return _wasAtTopBeforeRotation; }
    GFRect searchFieldUpwardDockedFrame() const noexcept { return _searchFieldUp; }
    void setSearchFieldUpwardDockedFrame(GFRect f) { _searchFieldUp = f; }
    GFRect searchFieldDownwardDockedFrame() const noexcept { return _searchFieldDown; }
    void setSearchFieldDownwardDockedFrame(GFRect f) { _searchFieldDown = f; }
    GFRect searchFieldDockedFrame() const { return _searchIsDockedDown ? _searchFieldDown : _searchFieldUp; }
    bool useLightStatusBarStyle() const noexcept { return _useLightStatusBarStyle; }
    void setUseLightStatusBarStyle(bool on) { _useLightStatusBarStyle = on; }
    GFEdgeInsets savedInsetsForRestoringAfterKeyboard() const noexcept { return _savedInsets; }
    void setSavedInsetsForRestoringAfterKeyboard(GFEdgeInsets insets) { _savedInsets = insets; }
    bool holdsWallpaperPause() const noexcept { return _wallpaperPause != nullptr; }
    // The nearest configuration up the controller tree adopting the library screen's toolbar configuring.
    Ref<OBObject> toolbarConfiguration();
    // Dispatched: the list's sorting toolbar; none and 0 in the base.
    UXView* topToolbarAttachmentView();
    GFFloat topToolbarAttachmentVerticalOffset();

    // --- For the host and the animations (dispatched, so subclasses answer) ------------------------------
    void repopulateDisplay();
    void repopulateDisplayAnimated(bool animated);
    // On the main queue: one repopulation, when the queue reaches it, for every call made before then.
    void repopulateDisplaySoon();
    std::vector<Ref<FLLibraryAsset>> allObjects();
    std::string searchText();
    GFFloat topLayoutGuide();
    GFFloat embeddedHeaderHeight();
    GFPoint contentOffsetForTop();
    void collectionDidModify();
    void hidingSeriesItemsChanged();
    void updateForShowingSeries();
    std::optional<std::string> footerText();
    Ref<UXColor> seriesBackgroundColor();
    GFFloat seriesTitleOpacity();
    Ref<UXColor> seriesToolbarBackgroundColor();
    Ref<UXColor> toolbarBackgroundColor();
    Ref<UXColor> embeddedToolbarBackgroundColor();
    void dockHeaderDown(bool down);
    void updateSearchViewFramesResettingOffset(bool reset);
    void i_updateSearchViewFrames() { updateSearchViewFramesResettingOffset(false); }
    void i_adjustLibraryScrollViewContentPostRotation();
    // The scroll view of the books (the grid or the table): the subclass's; none in the base.
    UXScrollView* i_libraryScrollView();
    void i_updateContentInsetsForScrollViewHostingSearchView(GFEdgeInsets insets);
    std::vector<Ref<VXCollectionChangeParameters>> collectionChangeParametersForObjects(const std::vector<Ref<FLLibraryAsset>>& books);
    Ref<VXCollectionChangeParameters> collectionChangeParametersForObject_visibleOnly(FLLibraryAsset* book, bool visibleOnly);
    Ref<UXImage> coverImageForObject(FLLibraryAsset* book);
    // Dispatched, with the kinds' answers: the cover of a book on screen, its rectangle in the view (the
    // generic flag filled when given), its shadow; the base's answers are neutral.
    GFRect coverRectForObject(FLLibraryAsset* book) { return coverRectForObject_generic(book, nullptr); }
    GFRect coverRectForObject_generic(FLLibraryAsset* book, bool* generic);
    GFRect shadowRectForObject(FLLibraryAsset* book);
    void setEmptySpot_forObject(bool empty, FLLibraryAsset* book);
    void resetSpotForObject(FLLibraryAsset* book);
    void scrollToMakeObjectVisible(FLLibraryAsset* book);
    bool isBookFullyVisible(FLLibraryAsset* book);
    bool wantsToUnderlapBars() { return true; }
    bool wantsCollectionAnimation() { return true; }
    FLLibraryBooksViewController* vx_libraryBooksViewController() { return this; }

    // The user dropped a dragged book: the new order becomes the library's user order.
    void _didMoveItemAtIndexPath_toIndexPath(OBIndexPath* from, OBIndexPath* to);

    // --- Scrolling (the scroll view's delegate) --------------------------------------------------------------
    void _calculateContentOffset_inset_forDockingDown(GFPoint* offset, GFEdgeInsets* inset, bool down);
    void _updateContentInsetForSearchDockingStatus(UXScrollView* scrollView);
    void scrollViewWillEndDragging_withVelocity_targetContentOffset(UXScrollView* scrollView, GFPoint velocity,
                                                                    GFPoint* target) override;
    void scrollViewDidScroll(UXScrollView* scrollView) override;
    void scrollViewWillBeginDragging(UXScrollView* scrollView) override;
    void scrollViewDidEndDragging_willDecelerate(UXScrollView* scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(UXScrollView* scrollView) override;
    void scrollViewDidEndScrollingAnimation(UXScrollView* scrollView) override;

    static void obRegister(OBRegistry&);

protected:
    FLLibraryBooksViewController();
    // The delegate as subclasses ask it (only what it answers).
    const OBWeakDelegate<FLLibraryBooksViewControllerDelegate>& delegateReference() const noexcept { return _delegate; }
    GFFloat currentTopmostOffset() const;
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewDidDisappear(bool animated);
    void impl_viewDidLayoutSubviews();
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    UXStatusBarStyle impl_preferredStatusBarStyle();
    void impl_repopulateDisplayAnimated(bool animated);
    int64_t impl_type() { return -1; }
    GFFloat impl_embeddedHeaderHeight();
    void impl_updateForShowingSeries();
    GFFloat impl_seriesTitleOpacity() { return 1.0; }
    void impl_setEmptySpot_forObject(bool, FLLibraryAsset*) {}
    void impl_resetSpotForObject(FLLibraryAsset*) {}
    void impl_scrollViewDidScroll(UXScrollView* scrollView);
    UXScrollView* impl_i_libraryScrollView() { return nullptr; }
    Ref<VXCollectionChangeParameters> impl_collectionChangeParametersForObject_visibleOnly(FLLibraryAsset*, bool);
    // The parameters of each book visible now.
    std::vector<Ref<VXCollectionChangeParameters>> impl_collectionChangeParametersForObjects(const std::vector<Ref<FLLibraryAsset>>& books);
    Ref<UXImage> impl_coverImageForObject(FLLibraryAsset*);
    GFRect impl_coverRectForObject_generic(FLLibraryAsset*, bool*) { return GFRectZero; }
    GFRect impl_shadowRectForObject(FLLibraryAsset*) { return GFRectZero; }
    void impl_scrollToMakeObjectVisible(FLLibraryAsset*) {}
    bool impl_isBookFullyVisible(FLLibraryAsset*) { return true; }
    UXView* impl_topToolbarAttachmentView() { return nullptr; }
    GFFloat impl_topToolbarAttachmentVerticalOffset() { return 0; }
    void impl_i_updateContentInsets(GFEdgeInsets) {}

private:
    // Plain "init" is refused: a books view needs its collection and library.
    [[noreturn]] static void impl_plainInit(OBObject* self);
    void endScrolling(UXScrollView* scrollView, bool dropsPause);
    void keyboardWillChangeFrame(OBNotification* note);
    void keyboardDidHide(OBNotification* note);
    void setBottomInset(GFFloat bottom);
    void startObserving();
    void stopObserving();
    void ensureShowAllPurchases();

    Weak<FLLibrary> _mainLibrary;
    OBWeakDelegate<FLLibraryBooksViewControllerDelegate> _delegate;
    std::string _collectionID;
    Ref<FLCollection> _collection;
    Ref<FLLibraryTableDataSource> _dataSource;
    Ref<FLLibraryBookListViewModel> _viewModel;
    std::string _hiddenObjectID;
    OBClass* _cellPrototype = nullptr;
    Ref<VXTilehomeWallpaperPause> _wallpaperPause;
    std::vector<Ref<OBObject>> _observers;
    GFRect _searchFieldUp{}, _searchFieldDown{};
    GFFloat _topmostUp = 0, _topmostDown = 0, _topmostBeforeRotation = 0;
    GFEdgeInsets _savedInsets{};
    bool _wasAtTopBeforeRotation = false;
    bool _useLightStatusBarStyle = false;
    bool _multiselectEnabled = false;
    bool _searchIsDockedDown = false;
    bool _searchDisplayLocked = false;
    bool _reloadPaused = false;
    bool _reloadPending = false;
    bool _repopulationQueued = false;
    bool _searchViewOutsideLibraryView = false;
};
