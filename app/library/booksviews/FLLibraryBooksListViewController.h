#pragma once
// The book list: the books of one collection as a table (type 1 of the books views), one row per
// book or series stack, a sorting toolbar above the rows, section headers when sorted by category
// and a download, waiting, cloud or audiobook control at the end of each row. The rows follow the
// data source's change batches live: animated in the collection's own order, reloaded whole when
// sorted into sections. A batch that names rows outside the table is refused and reported, and
// the table reloads instead.
//
// How a row is filled from its book is in FLLibraryBooksListViewController+Rows.cpp.

#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/library/booksviews/FLLibraryTableViewCellDelegate.h"
#include "platform/ui/UXBarPositioning.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTableViewDataSource.h"
#include "platform/ui/UXTableViewDelegate.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXViewControllerPreviewingDelegate.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class FLLibraryRadialProgressView;
class FLLibraryTableViewCell;
class FLTintedTableView;
class OBIndexPath;
class OBNotification;
class UXControl;
class UXImage;
class UXLayer;
class UXPreviewingContext;
class UXTableView;
class UXTableViewCell;
class VXTilehomeWallpaperPause;
class VXToolbar;

inline constexpr std::string_view FLLibraryBooksListSortTypeKey = "FLLibraryBooksListSortTypeKey";

class FLLibraryBooksListViewController : public FLLibraryBooksViewController,
                                         public UXTableViewDataSource,
                                         public UXTableViewDelegate,
                                         public UXTextFieldDelegate,
                                         public FLLibraryTableViewCellDelegate,
                                         public UXViewControllerPreviewingDelegate {
public:
    static constexpr GFFloat kToolbarHeight = 40;
    static constexpr GFFloat kCategoryHeaderHeight = 23;
    static constexpr GFFloat kAccessoryWidth = 34;

    static Ref<FLLibraryBooksListViewController> makeWithCollectionID_library(const std::string& collectionID, FLLibrary* library);
    FLLibraryBooksListViewController() = default;
    ~FLLibraryBooksListViewController() override;

    // Registers the default sort type (titles) in the standard user defaults.
    static void initialize();
    static bool canEditTitleForBook(FLLibraryAsset* book);
    static bool isValidPDFTitle(const std::string& title);
    // A square as high as a row.
    static GFSize coverArtDesiredSizeForTraitCollection(UXTraitCollection* traits);

    UXTableView* tableView() const;
    VXToolbar* sortingToolbar() const noexcept { return _sortingToolbar.get(); }
    UXView* toolbarControl() const noexcept { return _toolbarControl.get(); }
    int32_t sortType() const noexcept { return _sortType; }
    uint64_t fontSeed() const noexcept { return _fontSeed; }
    OBIndexPath* currentlyEditingIndexPath() const noexcept { return _currentlyEditingIndexPath.get(); }
    bool changeIsUserDriven() const noexcept { return _changeIsUserDriven; }
    size_t themedCachedImageCount() const noexcept { return _themedCachedImages.size(); }

    // --- Toolbar and footer ---------------------------------------------------------------------------
    void setToolbarControl(UXView* control);
    void setFooterText(const std::optional<std::string>& text);
    // --- Sorting -------------------------------------------------------------------------------------------
    void sortingChanged(OBObject* sender);
    void resetSortType();
    void setSortType_persistChoice(int32_t type, bool persist);
    bool isSectioned() const { return _sortType >= 1 && _sortType <= 3; }
    void updateSectionNameForSortTypeChange();
    std::string genreTextForBook(FLLibraryAsset* book) const;
    // --- Rows -----------------------------------------------------------------------------------------------
    Ref<FLLibraryAsset> assetAtIndexPath(OBIndexPath* indexPath);
    // Sent through the runtime, so that the accessibility layer can extend it (and the change below).
    void configureCell_atIndexPath(UXTableViewCell* cell, OBIndexPath* indexPath);
    int32_t p_bannerForDownloadedBook(FLLibraryAsset* book);
    void _setupImageForBook_cell_atIndexPath(FLLibraryAsset* book, FLLibraryTableViewCell* cell, OBIndexPath* indexPath);
    void _configureColorsForCell(FLLibraryTableViewCell* cell);
    FLLibraryRadialProgressView* progressButtonForCell(UXTableViewCell* cell);
    void downloadProgressButtonTapped(OBObject* sender);
    void cloudButtonTapped(OBObject* sender);
    // The image of the key as the current theme draws it: made by the producer once per theme.
    Ref<UXImage> _themeCachedImageForKey_producer(const std::string& key, const std::function<Ref<UXImage>()>& producer);
    Ref<UXImage> themedImageForKey(const std::string& key);
    // --- Transitions ---------------------------------------------------------------------------------------------
    UXLayer* backgroundLayerForStoreTransition();
    UXLayer* contentLayerForStoreTransition();
    // The sorting bar in a series collection, which the book's opening moves with the cover; else none.
    std::vector<Ref<UXView>> bookOpenTransitionAdditionalViews();
    // Closes a title being edited before the books go.
    void willDeletdEdora(const std::vector<Ref<FLLibraryAsset>>& books);
    void i_minifiedAssetPresentersChangedNotification(OBNotification* note);

    // --- Covers for the open and close animations ------------------------------------------------------------
    Ref<UXImage> impl_coverImageForObject(FLLibraryAsset* book);
    GFRect impl_coverRectForObject_generic(FLLibraryAsset* book, bool* generic);
    Ref<VXCollectionChangeParameters> impl_collectionChangeParametersForObject_visibleOnly(FLLibraryAsset* book, bool visibleOnly);
    bool impl_isBookFullyVisible(FLLibraryAsset* book);
    void impl_scrollToMakeObjectVisible(FLLibraryAsset* book);

    // --- Table ----------------------------------------------------------------------------------------------------
    int64_t numberOfSectionsInTableView(UXTableView* table) override;
    int64_t tableView_numberOfRowsInSection(UXTableView* table, int64_t section) override;
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    std::string tableView_titleForHeaderInSection(UXTableView* table, int64_t section) override;
    Ref<UXView> tableView_viewForHeaderInSection(UXTableView* table, int64_t section) override;
    GFFloat tableView_heightForHeaderInSection(UXTableView* table, int64_t section) override;
    int64_t tableView_sectionForSectionIndexTitle_atIndex(UXTableView* table, const std::string& title, int64_t index) override;
    bool tableView_canEditRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    UXTableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(UXTableView*, OBIndexPath*) override {
        return UXTableViewCellEditingStyleNone;
    }
    bool tableView_shouldIndentWhileEditingRowAtIndexPath(UXTableView*, OBIndexPath*) override { return true; }
    bool tableView_canMoveRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    void tableView_moveRowAtIndexPath_toIndexPath(UXTableView* table, OBIndexPath* from, OBIndexPath* to) override;
    void tableView_commitEditingStyle_forRowAtIndexPath(UXTableView* table, UXTableViewCellEditingStyle style,
                                                       OBIndexPath* indexPath) override;
    bool tableView_shouldHighlightRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    Ref<OBIndexPath> tableView_willSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    void tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    void tableView_didDeselectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    int64_t positionForBar(OBObject* bar);

    // --- Peek previews --------------------------------------------------------------------------------------------------
    Ref<UXViewController> previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) override;
    void previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* controller) override;
    void willPresentPreviewViewController_forLocation_inSourceView(UXViewController* preview, GFPoint location, UXView* source) override;
    void didDismissPreviewViewController_committing(UXViewController* preview, bool committing) override;
    OBObject* previewPresenter() const noexcept { return _previewPresenter.get(); }
    UXPreviewingContext* previewer() const noexcept { return _previewer.get(); }

    // --- Title editing --------------------------------------------------------------------------------------------------
    void libraryTableViewCell_didBeginEditingTitle(FLLibraryTableViewCell* cell, const std::string& title) override;
    void libraryTableViewCell_didEndEditingTitle(FLLibraryTableViewCell* cell, const std::string& title) override;
    bool textFieldShouldReturn(UXTextField* field) override;
    void keyboardWillShow(OBNotification* note);
    void keyboardWillHide(OBNotification* note);
    void keyboardDidShowWithInfo(OBNotification* note);

    // --- The data source's batches --------------------------------------------------------------------------------------
    void dataSourceWillChangeContent(FLLibraryTableDataSource* source) override;
    void dataSource_didChangeSectionAtIndex_forChangeType(FLLibraryTableDataSource* source, uint64_t section, int32_t type) override;
    void dataSource_didChangeObject_atIndexPath_forChangeType_newIndexPath(FLLibraryTableDataSource* source, FLLibraryAsset* book,
                                                                          OBIndexPath* from, int32_t type, OBIndexPath* to) override;
    void dataSourceDidChangeContent(FLLibraryTableDataSource* source) override;
    void dataSourceDidReload(FLLibraryTableDataSource* source) override;

    static void obRegister(OBRegistry&);

protected:
    // One row change of a batch, kept until the batch ends.
    struct RowChange {
        int32_t type;
        Ref<OBIndexPath> from, to;
    };
    // Whether the batch fits the table: every old row it names is in the table as it was, every new
    // one in the table as it will be, and the counts add up.
    bool batchFitsTable(const std::vector<RowChange>& changes) const;

private:
    void impl_configureCell_atIndexPath(UXTableViewCell* cell, OBIndexPath* indexPath);
    void impl_dataSource_didChangeObject_atIndexPath_forChangeType_newIndexPath(FLLibraryTableDataSource* source, FLLibraryAsset* book,
                                                                               OBIndexPath* from, int32_t type, OBIndexPath* to);
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewDidDisappear(bool animated);
    void impl_viewDidLayoutSubviews();
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    void impl_traitCollectionDidChange(UXTraitCollection* previous);
    void impl_releaseViews();
    void impl_setEditing(bool editing, bool animated);
    void impl_repopulateDisplayAnimated(bool animated);
    void impl_updateForShowingSeries();
    void impl_setEmptySpot_forObject(bool empty, FLLibraryAsset* book);
    void impl_resetSpotForObject(FLLibraryAsset* book);
    void impl_themeDidChange();
    void impl_scrollViewWillBeginDragging(UXScrollView* scrollView);
    void impl_scrollViewDidEndDragging(UXScrollView* scrollView, bool decelerate);
    void impl_scrollViewDidEndDecelerating(UXScrollView* scrollView);
    int64_t impl_type() { return 1; }
    UXScrollView* impl_i_libraryScrollView();
    void impl_i_updateContentInsets(GFEdgeInsets insets);
    UXView* impl_topToolbarAttachmentView();
    GFFloat impl_topToolbarAttachmentVerticalOffset();
    bool impl_prefersStatusBarHidden();
    uint64_t impl_supportedInterfaceOrientations() { return 30; }

    void _updateFrames();
    void _updateToolbarHeight();
    void _setToolbarControl(UXView* control);
    void _updateThemeAppearance();
    void _tableView_didChangeSelectionOfRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath);
    void _imageCachedChangedNotification(OBNotification* note);
    void p_preferredContentSizeChanged(OBNotification* note);
    void reloadVisibleRowsOfAssets(const std::set<std::string>& first, const std::set<std::string>& second);
    Ref<OBIndexPath> rowUnderCentreOf(OBObject* sender);
    bool rowMaySelect(OBIndexPath* indexPath);
    UXTableViewCell* visibleCellForObject(FLLibraryAsset* book);
    void releaseWallpaperPause();
    void stopObservingAppearance();
    void applyRowChange(const RowChange& change);
    void reconfigureRowOf(FLLibraryAsset* book);
    // Rows (Part of the rows file).
    Ref<UXView> accessoryForBook(FLLibraryAsset* book, FLLibraryTableViewCell* cell, OBIndexPath* indexPath);
    Ref<OBObject> audiobookStatusForBook(FLLibraryAsset* book);

    Ref<FLTintedTableView> _tableView;
    Ref<VXToolbar> _sortingToolbar;
    bool _changeIsUserDriven = false;
    Ref<OBIndexPath> _currentlyEditingIndexPath;
    Ref<UXView> _toolbarControl;
    std::map<std::string, Ref<UXImage>> _themedCachedImages;
    bool _needsSearchViewFramesAndOffsetUpdate = false;
    int32_t _sortType = -1;
    uint64_t _fontSeed = 0;
    Ref<VXTilehomeWallpaperPause> _wallpaperPause;
    Ref<UXPreviewingContext> _previewer;
    Ref<OBObject> _uploadingAssetsObserver;
    Ref<OBObject> _previewPresenter;
    std::vector<Ref<OBObject>> _appearanceObservers;
    Ref<OBObject> _textSizeObserver;
    // The batch being received, applied as a whole when it ends.
    std::optional<std::vector<RowChange>> _batch;
    std::vector<Ref<FLLibraryAsset>> _updatedBooks;
    int64_t _rowsBeforeBatch = 0;
};
