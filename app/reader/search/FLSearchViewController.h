#pragma once
// The in-book search screen of the EPUB and PDF readers: the search bar, a
// table of an optional row that turns to the page the query names, the
// results and a status row that also loads more, and a footer whose buttons
// hand the query to a web search and to the encyclopedia. It owns the search
// controller and is its delegate; it asks its own delegate (the book view
// controller, by name) to reveal a result, turn to a page or a location, and
// for previews.

#include "app/reader/search/FLSearchBackgroundView.h"
#include "app/reader/search/FLSearchController.h"
#include "app/reader/search/FLSearchControllerDelegate.h"
#include "app/reader/search/FLSearchLoadingTableViewCell.h"

#include "app/reader/shell/base/FLViewController.h"
#include "app/reader/shell/controls/BEHairlineDividerView.h"
#include "app/reader/shell/controls/BESearchResultTableViewCell.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXSearchBar.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXToolbar.h"
#include "platform/ui/UXViewControllerPreviewingDelegate.h"

#include <optional>
#include <string>
#include <vector>

class FLLocation;
class FLSearchResult;
class UXButton;
class UXPreviewingContext;

class FLSearchViewController : public FLViewController,
                               public FLSearchControllerDelegate,
                               public UXSearchBarDelegate,
                               public UXTableViewDataSource,
                               public UXTableViewDelegate,
                               public UXToolbarDelegate,
                               public UXViewControllerPreviewingDelegate {
public:
    static constexpr int64_t kPageNumberSection = 0, kResultsSection = 1;
    static constexpr GFFloat kTopToolbarHeight = 44;

    FLSearchViewController() = default;
    ~FLSearchViewController() override;
    static Ref<FLSearchViewController> make() { return makeController<FLSearchViewController>(); }

    // --- Rules of the screen, plain functions of their inputs ---------------------------------------
    // The query names page n: exactly n in decimal, 1 ≤ n ≤ pageCount.
    static std::optional<int64_t> pageNumberForQuery(const std::string& query, uint64_t pageCount);
    // The printed page whose "name" equals the query ignoring case.
    static std::optional<OBDictionary> physicalPageForQuery(const OBArray& map, const std::string& query);
    // "Search_NoResults", "Search_1Results" or "Search_ManyResults_Format" with the count.
    static std::string resultCountText(uint64_t count);
    struct Status {
        bool animating = false;
        std::string title, detail;
    };
    static Status statusOf(const FLSearchController* controller);
    // The web-search and encyclopedia addresses; none when one cannot be made.
    static Ref<OBURL> webSearchURLForQuery(const std::string& query);
    static Ref<OBURL> wikipediaURLForQuery_languages(const std::string& query, const std::vector<std::string>& languages);

    // --- The screen ------------------------------------------------------------------------------
    FLSearchController* searchController();
    std::string searchString() const;
    void setSearchString(const std::string& query);
    bool showPhysicalPages() const noexcept { return _showPhysicalPages; }
    void setShowPhysicalPages(bool on);
    Ref<OBObject> searchDelegate() const { return _searchDelegate.lock(); }
    void setSearchDelegate(OBObject* delegate) { _searchDelegate = Weak<OBObject>(delegate); }
    // The reader's pagination controller, asked by name for page numbers and chapter titles.
    OBObject* paginationController() const noexcept { return _paginationController.get(); }
    void setPaginationController(OBObject* controller);
    void paginationDataLoaded();
    void revealSearchResult(FLSearchResult* result) { revealSearchResult_animated(result, true); }
    void revealSearchResult_animated(FLSearchResult* result, bool animated);
    void searchGoogle(OBObject* sender);
    void searchWikipedia(OBObject* sender);
    bool isModalSheet() const;
    bool sizeChangesRequireBookRepagination() const { return isModalSheet(); }
    bool maxContentHeightWasReached() const noexcept { return _maxContentHeightWasReached; }

    UXSearchBar* searchField() const noexcept { return _searchField.get(); }
    UXTableView* resultsTable() const noexcept { return _resultsTable.get(); }
    UXToolbar* footer() const noexcept { return _footer.get(); }
    UXButton* googleButton() const noexcept { return _googleButton.get(); }
    UXButton* wikipediaButton() const noexcept { return _wikipediaButton.get(); }
    UXButton* cancelButton() const noexcept { return _cancelButton.get(); }

    // The texts a result row shows: the chapter title (or page-name format), the page number, the excerpt.
    struct ResultTexts {
        std::string title, pageNumber, detail;
        OBRange bold{OBNotFound, 0};
    };
    ResultTexts textsForResult(FLSearchResult* result);
    // The page-number row's text.
    std::string pageNumberRowText();

    GFFloat _topPadding() const;
    void _updateFrames();
    GFSize _preferredContentSizeIsMinimum(bool* isMinimum);
    void _updateContentSize(bool animated);
    bool _shouldShowSearchResultsView();
    bool _hasPageNumberRow();
    Ref<UXTableViewCell> _loadingCellForTableView(UXTableView* table);
    void _updateLoadingCell(FLSearchLoadingTableViewCell* cell);
    void _configureResultsCell_forRow_inTableView(BESearchResultTableViewCell* cell, int64_t row, UXTableView* table);

    // The search controller.
    void searchControllerResultsChanged(FLSearchController*) override { reloadForSearch(); }
    void searchControllerWillBeginSearching(FLSearchController*) override;
    void searchControllerDidFinishSearching(FLSearchController*) override { reloadForSearch(); }
    void searchControllerFinishedSearchingChapter(FLSearchController*) override;

    // The search bar.
    void searchBar_textDidChange(UXSearchBar*, const std::string& text) override;
    void searchBarSearchButtonClicked(UXSearchBar*) override;
    void searchBarCancelButtonClicked(UXSearchBar*) override;
    void cancelPressed(OBObject*) { searchBarCancelButtonClicked(_searchField.get()); }

    // The table.
    int64_t numberOfSectionsInTableView(UXTableView*) override { return 2; }
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t section) override;
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    GFFloat tableView_heightForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    GFFloat tableView_heightForHeaderInSection(UXTableView*, int64_t section) override;
    Ref<UXView> tableView_viewForHeaderInSection(UXTableView*, int64_t section) override;
    Ref<OBIndexPath> tableView_willSelectRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) override;
    void tableView_didSelectRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) override;
    void scrollViewWillBeginDragging(UXScrollView*) override;

    // Peek and pop.
    Ref<UXViewController> previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) override;
    void previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* controller) override;

    static void obRegister(OBRegistry&);

private:
    // Sent through the runtime, so the accessibility layer's category reaches every caller.
    void impl_revealSearchResult_animated(FLSearchResult* result, bool animated);
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_didReceiveMemoryWarning();
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    void impl_themeDidChange();
    void impl_releaseViews();
    uint64_t impl_supportedInterfaceOrientations();
    void stylizeForTheme();
    void reloadForSearch();
    void updateWebButtons();
    void selectRow(OBIndexPath* indexPath, bool animated);
    bool isStatusRow(const OBIndexPath* indexPath);
    Ref<FLLocation> pageNumberRowLocation();
    int64_t pageNumberOfResult(FLSearchResult* result, std::string* chapterTitle);
    void openURL(OBURL* url);
    void stopObservingPagination();
    int64_t paginationPageTotal();
    int64_t paginationFirstPageOfDocument(int64_t ordinal);
    std::string paginationChapterTitle(int64_t page);
    OBValue sendDelegate(std::string_view selector, std::vector<OBValue> arguments);

    Ref<UXSearchBar> _searchField;
    Ref<UXTableView> _resultsTable;
    Ref<UXView> _container;
    Ref<UXToolbar> _footer;
    Ref<UXButton> _googleButton, _wikipediaButton, _cancelButton;
    Ref<FLSearchBackgroundView> _backgroundView;
    Ref<BEHairlineDividerView> _headerDividerView, _footerDividerView;
    Ref<BESearchResultTableViewCell> _dummySearchResultsCell;
    Ref<UXPreviewingContext> _previewContext;
    // The row of the preview last shown, for its commit.
    Weak<UXViewController> _previewController;
    Ref<OBIndexPath> _previewIndexPath;
    Ref<FLSearchController> _searchController;
    Weak<OBObject> _searchDelegate;
    Ref<OBObject> _paginationController;
    Ref<OBObject> _paginationObserver;
    bool _showPhysicalPages = false;
    bool _maxContentHeightWasReached = false;
    bool _resizeAnimationInProgress = false;
    bool _resizeRequestPending = false;
};
