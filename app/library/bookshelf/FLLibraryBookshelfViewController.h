/*
 * Declares the controller that sits between a grid, which speaks in row indexes, and a library,
 * which speaks in assets and their IDs. The grid pulls counts, columns and cells from it, while
 * the library pushes changes as a batch: an opening call, one call per changed object and a
 * closing call. What a cover shows is settled when its cell is configured, so state such as the
 * hidden keys takes effect by configuring cells again. An open series reuses the same grid and
 * adds a header, whose geometry and title opacity are worked out from a content offset. Views are
 * kept in Ref members and handed out as bare pointers.
 */
#pragma once
// The library's bookshelf: the books of one collection as a grid of covers standing on painted
// shelves (view type 0 of the books views). It lays the grid out from the bookshelf
// configuration, is the grid's data source and delegate, applies the library's change batches to
// the grid, decides what each cover shows (sash, cloud mark, progress, hidden cells, covers) and
// presents an open series with its header, toolbar and title fade.
#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/library/gridview/VXGridViewDataSource.h"
#include "app/library/gridview/VXGridViewDelegate.h"
#include "platform/core/OBRange.h"
#include "platform/ui/UXViewControllerPreviewingDelegate.h"

#include <functional>
#include <optional>
#include <set>
#include <string>

// Naming these types is enough for the pointers and Ref members below. Code that calls into the
// grid, the toolbar or a cell has to include the header of that type itself.
class BCCoverCache;
class FLBookshelfCell;
class FLLibraryBookshelfBackgroundView;
class FLLibraryBookshelfConfiguration;
class OBNotification;
class UXLabel;
class UXLayer;
class UXPreviewingContext;
class VXGridView;
class VXGridViewCell;
class VXTransition;
class VXToolbar;

// Method names follow runtime selectors, with an underscore where a further selector part begins:
// configureCell_atIndex answers to "configureCell:atIndex:". Some callers, the accessibility layer
// among them, reach methods by that name and not through C++, so renaming a method or changing the
// type of a parameter also touches its registration, and the compiler can't point out the callers
// that use the name.
class FLLibraryBookshelfViewController : public FLLibraryBooksViewController,
                                         public VXGridViewDataSource,
                                         public VXGridViewDelegate,
                                         public UXViewControllerPreviewingDelegate {
public:
    // Made as the books views' factory makes type 0: by name, then the designated initializer.
    static Ref<FLLibraryBookshelfViewController> makeWithCollectionID_library(const std::string& collectionID,
                                                                             FLLibrary* library);
    FLLibraryBookshelfViewController();
    ~FLLibraryBookshelfViewController() override;

    // --- Access ------------------------------------------------------------------------------------------
    VXGridView* gridView();
    // The metrics depend on the device. After the device model changes, call invalidate() on the
    // configuration before the next layout, so that the insets and cover sizes are taken for the
    // new device.
    FLLibraryBookshelfConfiguration* configuration();
    GFSize coverArtDesiredSize();
    // The inline getters from here to seriesAuthorLabel() return the bare pointer of a Ref member.
    // They make nothing, so the result is null until the view has been built, and the controller
    // stays the owner.
    FLLibraryBookshelfBackgroundView* backgroundView() const noexcept { return _backgroundView.get(); }
    UXView* bookshelfContentView() const noexcept { return _bookshelfContentView.get(); }
    VXToolbar* toolbar() const noexcept { return _toolbar.get(); }
    UXView* seriesHeaderView() const noexcept { return _seriesHeaderView.get(); }
    UXLabel* seriesTitleLabel() const noexcept { return _seriesTitleLabel.get(); }
    UXLabel* seriesAuthorLabel() const noexcept { return _seriesAuthorLabel.get(); }
    BCCoverCache* imageCache();
    // Tests and tools: covers from another cache than the shared one.
    void setImageCache(BCCoverCache* cache);
    int64_t bookCount();
    // An index at or past the count gives null: with five books, index 5 answers null. The
    // parameter is unsigned while the grid's indexes are signed, so a negative grid index arrives
    // here as a huge number, not as -1.
    Ref<FLLibraryAsset> assetAtIndex(uint64_t index);
    Ref<FLLibraryAsset> bookAtIndex(uint64_t index) { return assetAtIndex(index); }
    // The asset's index in the grid, or the not-found index.
    int64_t indexOfAsset(FLLibraryAsset* asset);
    // The content type the shown collection holds (PDF 3, audiobook 6, book 1), 0 for mixed ones.
    int16_t contentType() const;
    // "rightSwipeGesture:" / "leftSwipeGesture:": a swipe across the shelf (the screen reader's
    // three-finger scroll sends them with no recogniser) asks the host for the neighbouring
    // collection, when it answers "libraryBooksViewControllerDidSwipeRight:" / "…Left:".
    void rightSwipeGesture(OBObject* recognizer);
    void leftSwipeGesture(OBObject* recognizer);

    // --- Layout --------------------------------------------------------------------------------------------
    void layoutBookshelfForSize(GFSize size) { i_layoutBookshelfWithSize(size); }
    // Sets the grid insets for a given size. The top is the row spacing plus the first row offset,
    // the left is the outer margin, and the bottom is the row spacing. On a phone the toolbar's
    // height is added to the bottom even while the toolbar is hidden, so showing it later doesn't
    // shift the content. The painted shelves get their height in the same pass, cover height plus
    // row spacing, which keeps them under the covers.
    void i_layoutBookshelfWithSize(GFSize size);
    GFFloat _gridViewTopInsetForSize(GFSize size);
    void backdropFrameWasUpdated();
    void _updateFirstShelfTop();

    // --- Grid data source and delegate ---------------------------------------------------------------------
    int64_t numberOfCellsInGridView(VXGridView* gridView) override;
    VXGridViewCell* gridView_cellForIndex(VXGridView* gridView, int64_t index) override;
    // Never answers less than 1, also for a zero or negative width or a cell of no width, so a
    // caller can divide by the count. The cover width is taken from the grid's current cell size,
    // not from the configuration, so set the cell size before asking. A width of 320 with covers
    // of 76, margins of 21 and gaps of 20 gives 3.
    int64_t gridView_numberOfColumnsForSize(VXGridView* gridView, GFSize size) override;
    // The answer is the index to select. For an index past the last book it is the grid's
    // kNotFound, which refuses the selection.
    int64_t gridView_willSelectItemAtIndex(VXGridView* gridView, int64_t index) override;
    void gridView_updateSelectedCell(VXGridView* gridView, VXGridViewCell* cell) override;
    void gridView_didSelectItemAtIndex(VXGridView* gridView, int64_t index) override;
    void selectBookAtIndex(int64_t index);
    bool gridView_canDeleteCellAtIndex(VXGridView* gridView, int64_t index) override;
    bool gridView_canMoveCellAtIndex(VXGridView* gridView, int64_t index) override;
    void gridView_moveCellAtIndex_toIndex(VXGridView* gridView, int64_t from, int64_t to) override;
    UXView* footerViewForGridView(VXGridView* gridView) override;

    // --- Library changes -----------------------------------------------------------------------------------
    void dataSourceDidReload(FLLibraryTableDataSource* source) override;
    // Opens a batch. The calls that follow report one change each, and what must be redrawn is
    // decided for the batch as a whole: a batch of moves alone configures the visible cells again,
    // while a move together with an insert does not. The calls therefore have to come in this
    // order, with dataSourceDidChangeContent() last.
    void dataSourceWillChangeContent(FLLibraryTableDataSource* source) override;
    void dataSource_didChangeSectionAtIndex_forChangeType(FLLibraryTableDataSource* source, uint64_t section, int32_t type) override;
    // A path that doesn't apply to the change is null: an insert has no from, an update has no to.
    // An update leads to a reload of its cell, except while the shelf is being edited.
    void dataSource_didChangeObject_atIndexPath_forChangeType_newIndexPath(FLLibraryTableDataSource* source, FLLibraryAsset* book,
                                                                          OBIndexPath* from, int32_t type, OBIndexPath* to) override;
    void dataSourceDidChangeContent(FLLibraryTableDataSource* source) override;

    // --- Cell configuration ---------------------------------------------------------------------------------
    static void getCellConfigurationForBookInfo_oBanner_oIsCloudBook(FLLibraryAsset* asset, int32_t* banner, bool* cloud);
    // Sent through the runtime, so that the accessibility layer can extend it.
    void configureCell_atIndex(VXGridViewCell* cell, int64_t index);
    void _setupImageForBook_cell_atIndex(FLLibraryAsset* asset, FLBookshelfCell* cell, int64_t index);
    Ref<OBObject> _coverImageForBook_andCell_options(FLLibraryAsset* asset, FLBookshelfCell* cell, uint64_t options);
    Ref<OBObject> seriesImageSourceForBook_andCell(FLLibraryAsset* asset, FLBookshelfCell* cell);
    std::vector<Ref<UXImage>> imagesForBooks(const std::vector<Ref<FLLibraryAsset>>& books);
    // The mark appears after a delay, not at once. If the generation counter has moved on by then,
    // the request is dropped; otherwise the book still at that index is marked as working. Filling
    // an empty spot again is what moves the counter, so a late mark can't land on a cover that has
    // just come back.
    void delayedSetWorkingOnCellAtIndex(int64_t index);
    const std::string& hiddenCellDatabaseKey() const noexcept { return _hiddenCellDatabaseKey; }
    // An empty string clears the key. The key and the set given to hideCellsForBooks() work side
    // by side: a cell is hidden while either of them names its book, so both have to be cleared
    // before it shows again.
    void setHiddenCellDatabaseKey(const std::string& assetID);
    const std::set<std::string>& hiddenCellsDatabaseKeySet() const noexcept { return _hiddenCellsDatabaseKeySet; }
    // Replaces the earlier set and doesn't add to it, so an empty list clears it. The single
    // hidden key is left alone.
    void hideCellsForBooks(const std::vector<Ref<FLLibraryAsset>>& books);
    void setIndexOfCellTofadeMasks(int64_t index) { _indexOfCellTofadeMasks = index; }
    uint64_t delayedSetWorkingOnCellsGeneration() const noexcept { return _delayedSetWorkingOnCellsGeneration; }
    std::vector<int64_t> _indexesForAssetIDs(const std::set<std::string>& assetIDs);
    void _reloadCellsAtIndexes(const std::vector<int64_t>& indexes);

    // --- Series presentation ----------------------------------------------------------------------------------
    void setSeriesHeaderTitle_author(const std::string& title, const std::string& author);
    void _layoutSeriesHeader();
    bool _canShowSeriesHeader();
    GFFloat _seriesGridViewTopInset();
    void setBackgroundViewHidden(bool hidden);
    void setToolbarHidden(bool hidden);
    void _setToolbarHidden(bool hidden);
    void _setupToolbarVisibiltyForSeries_force(bool series, bool force);
    void _setupToolbarForSeries(bool series);
    // The more of the header has scrolled away, the more opaque the title: 0 with the header in
    // full view, 0.5 with a quarter of it left and 1 when it is gone. The fade isn't linear over
    // the header's height, since a linear one would already stand at 0.75 with a quarter left.
    GFFloat _seriesTitleOpacityForContentOffset(GFPoint offset);
    GFRect seriesHeaderVisibleRect();
    GFRect seriesHeaderVisibleRectAtContentOffset(GFPoint offset);
    GFRect seriesRectForCellAtIndex(int64_t index);
    bool _seriesBookAtIndex_isVisibleAtContentOffset_fullyVisible(int64_t index, GFPoint offset, bool fully);
    bool shouldShowSeriesHeaderForIndex(int64_t index);
    // Counts whole rows that are at least partly in view and cuts the last row off at the number
    // of cells. Ten cells in 3 columns with two and a half rows showing give location 0 and length
    // 9; four rows showing give 10, not 12. With no cell in view, or no cells at all, the location
    // is OBNotFound, so check it before using the range.
    OBRange seriesVisibleCellsAtContentOffset_numCells_numColumns(GFPoint offset, int64_t cells, int64_t columns);
    // The content offset at which the last row stands clear above the toolbar. It is 0 for no
    // cells, for no columns and for a series short enough to fit without scrolling.
    GFFloat seriesBottomShelfOffsetForNumCells_numColumns(int64_t cells, int64_t columns);
    bool seriesOpenCloseAnimInFlight() const noexcept { return _seriesOpenCloseAnimInFlight; }
    // While this is on, seriesTitleOpacity() answers as if the grid stood at its top, whatever the
    // real offset is. It has to be switched off after the animation, or the title won't fade in
    // again.
    void setSeriesOpenCloseAnimInFlight(bool on) { _seriesOpenCloseAnimInFlight = on; }
    bool seriesContainerSizeAnimInFlight() const noexcept { return _seriesContainerSizeAnimInFlight; }
    void setSeriesContainerSizeAnimInFlight(bool on) { _seriesContainerSizeAnimInFlight = on; }
    bool hideStatusBar() const noexcept { return _hideStatusBar; }
    void setHideStatusBar(bool on) { _hideStatusBar = on; }
    std::vector<Ref<UXView>> bookOpenTransitionContentViews();
    std::vector<Ref<UXView>> bookOpenTransitionAdditionalViews();
    // VXToolbar is only declared in this header, so its base class isn't known here and the cast
    // is what lets the two addresses be compared. The toolbar is the one view refused.
    bool bookOpenTransitionViewIsSnapshottable(UXView* view) { return view != reinterpret_cast<UXView*>(_toolbar.get()); }

    // --- Rotation -----------------------------------------------------------------------------------------------
    void animateRotationWithDuration_size(double duration, GFSize size);
    void willRotate();
    void didRotate();

    void textFieldShouldReturn(UXView* field);

    // --- Covers on screen and peek (FLLibraryBookshelfViewController+CoverHooks.cpp) -----------------------
    void prepareForTransition(VXTransition* transition);
    void cleanupAfterTransition(VXTransition* transition);
    UXLayer* backgroundLayerForStoreTransition();
    UXLayer* contentLayerForStoreTransition();
    std::vector<Ref<VXCollectionChangeParameters>> impl_collectionChangeParametersForObjects(const std::vector<Ref<FLLibraryAsset>>& books);
    Ref<VXCollectionChangeParameters> impl_collectionChangeParametersForObject_visibleOnly(FLLibraryAsset* book, bool visibleOnly);
    Ref<UXImage> impl_coverImageForObject(FLLibraryAsset* book);
    GFRect impl_coverRectForObject_generic(FLLibraryAsset* book, bool* generic);
    GFRect impl_shadowRectForObject(FLLibraryAsset* book);
    bool impl_isBookFullyVisible(FLLibraryAsset* book);
    void impl_scrollToMakeObjectVisible(FLLibraryAsset* book);
    void scrollToMakeCellCompletelyVisibleForBook_animated_completionBlock(FLLibraryAsset* book, bool animated,
                                                                          std::function<void()> completion);
    void scrollViewDidEndScrollingAnimation(UXScrollView* scrollView) override;
    Ref<UXViewController> previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) override;
    void previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* controller) override;
    void willPresentPreviewViewController_forLocation_inSourceView(UXViewController* preview, GFPoint location, UXView* source) override;
    void didDismissPreviewViewController_committing(UXViewController* preview, bool committing) override;
    FLBookshelfCell* _hitCellForPosition_inSourceView(GFPoint point, UXView* source);
    void _cancelPanGR();
    UXPreviewingContext* previewer() const noexcept { return _previewer.get(); }
    OBObject* previewPresenter() const noexcept { return _previewPresenter.get(); }

    // Enters the methods in the runtime under their selectors, each with a type string. The test
    // looks several of them up by name and compares those strings, so a parameter changed from
    // int64_t to uint64_t turns a "q" into a "Q" and shows up there.
    static void obRegister(OBRegistry&);

private:
    // Kept apart from configureCell_atIndex() so that the public call can go through the runtime,
    // where another layer may wrap it. Calling this one directly would bypass such a layer.
    void impl_configureCell_atIndex(VXGridViewCell* cell, int64_t index);
    // Lifecycle and overrides.
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidDisappear(bool animated);
    void impl_viewWillLayoutSubviews();
    void impl_viewDidLayoutSubviews();
    void impl_setEditing(bool editing, bool animated);
    void impl_releaseViews();
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    void impl_traitCollectionDidChange(UXTraitCollection* previous);
    void impl_willTransitionToTraits(UXTraitCollection* traits, OBObject* coordinator);
    uint64_t impl_supportedInterfaceOrientations() { return 30; }
    int64_t impl_type() { return 0; }
    UXScrollView* impl_i_libraryScrollView();
    void impl_i_updateContentInsets(GFEdgeInsets insets);
    void impl_repopulateDisplayAnimated(bool animated);
    GFFloat impl_embeddedHeaderHeight();
    void impl_updateForShowingSeries();
    GFFloat impl_seriesTitleOpacity();
    void impl_setEmptySpot_forObject(bool empty, FLLibraryAsset* book);
    void impl_resetSpotForObject(FLLibraryAsset* book);
    void impl_scrollViewDidScroll(UXScrollView* scrollView);
    UXStatusBarStyle impl_preferredStatusBarStyle();
    bool impl_prefersStatusBarHidden();
    GFRect impl_frameEnvironmentBounds();

    static void obRegisterCoverHooks(OBRegistry& r);
    void makeGridIfNeeded();
    void statusesChanged(const std::set<std::string>& first, const std::set<std::string>& second);
    void _imageCachedChangedNotification(OBNotification* note);
    void i_minifiedAssetPresentersChangedNotification(OBNotification* note);
    // The mini player's status of the audiobook, found up the controller tree by name; or none.
    Ref<OBObject> audiobookStatusForAssetID(const std::string& assetID);
    bool isSeriesCollection();
    // The delegate's answers, with the neutral value when it gives none.
    GFFloat bottomOfToolbar();
    GFEdgeInsets gridInsetForTop(GFFloat top, GFSize size);

    Ref<UXView> _bookshelfContentView;
    Ref<VXGridView> _gridView;
    Ref<BCCoverCache> _imageCache;
    Ref<FLLibraryBookshelfBackgroundView> _backgroundView;
    // Compared when a delayed working mark comes due: a request made under an older number is
    // stale. It is a counter and not a flag, so one change outdates all the requests still
    // waiting.
    uint64_t _delayedSetWorkingOnCellsGeneration = 0;
    bool _seriesOpenCloseAnimInFlight = false;
    bool _seriesContainerSizeAnimInFlight = false;
    bool _hideStatusBar = false;
    // These three flags belong to the batch that is open between the will-change and did-change
    // calls. They record kinds of change, not how many there were.
    bool _insertingCellsDuringContentChange = false;
    bool _deletingCellsDuringContentChange = false;
    bool _movingCellsDuringContentChange = false;
    Ref<VXToolbar> _toolbar;
    // -1 can't be the index of a cell, so it stands for no cell until one is set.
    int64_t _indexOfCellTofadeMasks = -1;
    Ref<UXView> _seriesHeaderView;
    std::string _hiddenCellDatabaseKey;
    Ref<UXLabel> _seriesTitleLabel, _seriesAuthorLabel;
    Ref<FLLibraryBookshelfConfiguration> _configuration;
    std::set<std::string> _hiddenCellsDatabaseKeySet;
    Ref<OBObject> _uploadingAssetsObserver;
    GFRect _seriesHeaderPreviousVisibleRect;
    Ref<OBObject> _coverCacheObserver;
    Ref<OBObject> _downloadStatusObserver;
    // An animated scroll ends in a later callback, so its completion has to outlive the call that
    // handed it over. There is a single slot: storing a second block drops the first.
    std::function<void()> _scrollCellToVisibleCompletionBlock;
    Ref<UXPreviewingContext> _previewer;
    Ref<OBObject> _previewPresenter;
};
