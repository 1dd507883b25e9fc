/*
 * Takes text from the search bar, or from searchForString, to rows in a table and on to a place in
 * the book. Typing and the search button enter through the search bar callbacks, and a weakly held
 * search controller stands behind the searches. Each table then asks this one object for sections,
 * rows, heights and cells, and p_dataSourceForTable finds the list that answers for that table. A
 * chosen row leads to one of the navigate methods, which reach the book through a delegate that is
 * also held weakly. Flags beside the search text record where a search came from, and loading and
 * keyboard changes arrive as notifications.
 */
#pragma once
// The textbook's in-book search screen: a small navigation stack with the search bar in its header, one table
// screen at a time in its content and the two web-search buttons in its footer. The root table lists the recent
// searches, the suggestions while the reader types, or the results in text and media sections; a see-all row
// pushes every result of one kind. While the index loads a loading screen stands over the root and a search
// asked meanwhile waits. In a pop-over the screen is only its header while nothing is listed and grows to fit
// the list; full screen it fills the screen with a Cancel item. Choosing a hit or a page closes the search
// through the delegate (the book view controller) and moves the book there.

#include "app/textbook/navigation/HXNavigationViewController.h"
#include "app/textbook/navigation/HXStatusBarOwner.h"
#include "app/textbook/navigation/HXSearchViewControllerDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXSearchBar.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXViewControllerPreviewingDelegate.h"

#include <optional>
#include <string>

// These types are used here only by pointer or Ref, so their names are enough. Code that calls
// into one of them must include its header itself.
class BEHairlineDividerView;
class BESearchResultTableViewCell;
class HXModelSearchResult;
class HXSearchController;
class HXSearchTableViewDataSource;
class HXSearchView;
class OBNotification;
class OBTimer;
class OBURL;
class UXActivityIndicatorView;
class UXButton;
class UXLabel;
class UXPreviewingContext;
class UXTableViewController;
class VXTheme;

// One object is the data source and delegate of both the root table and the pushed see-all table,
// so every table callback has to go by its table argument and must not assume the root. The view
// getters lend plain pointers while the Ref fields keep the ownership; a caller that wants to hold
// a view for longer needs its own Ref.
class HXSearchViewController : public HXNavigationViewController,
                               public UXSearchBarDelegate,
                               public UXTableViewDataSource,
                               public UXTableViewDelegate,
                               public UXViewControllerPreviewingDelegate {
public:
    // Row and header heights add up to the height of a list: 22 plain rows under one header take
    // 22 * 44 + 22 = 990, which still fits under kMaxPopoverHeight, while a 23rd row brings it to
    // 1034 and past it. A change to any of these values also changes how many rows a pop-over can
    // show before it has to scroll.
    static constexpr GFFloat kBarHeight = 44, kHeaderHeight = 22, kPlainRowHeight = 44, kNoResultsRowHeight = 97;
    static constexpr GFFloat kMaxPopoverHeight = 1000, kKeyboardPopoverWidth = 320;
    static constexpr double kSuggestionDelay = 0.25;
    // The platform's web search; the encyclopedia is its other provider.
    static constexpr std::string_view kWebSearchURL = "x-web-search://?", kEncyclopediaSearchURL = "x-web-search://wikipedia?";

    // "initWithSearchController:".
    static Ref<HXSearchViewController> makeWithSearchController(HXSearchController* controller);
    ~HXSearchViewController() override;

    // Entry point for a search that does not come from the reader's typing. The text may have to
    // wait in _pendingSearchText while the index loads, so a caller can't count on results being
    // there on return.
    void searchForString(const std::string& text);
    // The public navigate methods take no animated argument; their private twins with the
    // _animated suffix do, so the choice of animation stays inside the class.
    void navigateToSearchResult(HXModelSearchResult* result);
    void navigateToAbsolutePageIndex(uint64_t index);
    // The kind is the same int64_t that the no-results and see-all cells take, so a see-all row
    // and the table it pushes have to agree on it.
    void showAllResultsWithKind(int64_t kind);
    void searchWeb(OBObject* sender);           // "searchWeb:"
    void searchEncyclopedia(OBObject* sender);  // "searchEncyclopedia:"
    // The query percent-encoded whole after the search address: none for an empty query.
    static Ref<OBURL> webSearchURLForQuery(std::string_view base, const std::string& query);

    VXTheme* theme() const noexcept { return _theme.get(); }
    // Kept out of line, unlike the plain setters below, because a new theme concerns views that
    // may already exist; stylizeForTheme can also be called by itself to style them again with the
    // theme already set.
    void setTheme(VXTheme* theme);
    void stylizeForTheme();
    bool prefersStatusBarHidden();
    UXStatusBarStyle preferredStatusBarStyle();
    bool shouldAutorotate();
    bool isFullScreen();

    // --- The cells the data source asks for -------------------------------------------------------------
    Ref<UXTableViewCell> tableView_cellForSearchResult(UXTableView* table, OBObject* result);
    // Fills a cell it is handed and returns nothing, so a cell meant for display and the one from
    // dummySearchResultsCell can be given the same content.
    void _configureResultsCell_forSearchResult_inTableView(BESearchResultTableViewCell* cell, HXModelSearchResult* result,
                                                           UXTableView* table);
    Ref<UXTableViewCell> tableView_noResultsCellWithKind(UXTableView* table, int64_t kind);
    Ref<UXTableViewCell> tableView_seeAllResultsCellWithKind_count(UXTableView* table, int64_t kind, int64_t count);
    Ref<UXTableViewCell> tableView_cellForPlainString(UXTableView* table, const std::string& text);
    Ref<UXView> tableView_viewForHeaderWithTitle(UXTableView* table, const std::string& title);
    // The returned cell stays owned by _dummySearchResultsCell. It is for this class's own use and
    // should not be handed to a table as a row, since its content is overwritten for the next
    // result.
    BESearchResultTableViewCell* dummySearchResultsCell();

    // --- Table data source and delegate ------------------------------------------------------------------
    int64_t numberOfSectionsInTableView(UXTableView* table) override;
    int64_t tableView_numberOfRowsInSection(UXTableView* table, int64_t section) override;
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    bool tableView_canEditRowAtIndexPath(UXTableView*, OBIndexPath*) override { return false; }
    bool tableView_canMoveRowAtIndexPath(UXTableView*, OBIndexPath*) override { return false; }
    void tableView_willDisplayCell_forRowAtIndexPath(UXTableView* table, UXTableViewCell* cell, OBIndexPath* path) override;
    Ref<UXView> tableView_viewForHeaderInSection(UXTableView* table, int64_t section) override;
    // The same 22 points are given for every section of either table, whatever
    // tableView_viewForHeaderInSection returns for it.
    GFFloat tableView_heightForHeaderInSection(UXTableView*, int64_t) override { return kHeaderHeight; }
    GFFloat tableView_heightForRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    // Runs before tableView_didSelectRowAtIndexPath and can answer with a null path, in which case
    // the row is not selected and the later call does not come.
    Ref<OBIndexPath> tableView_willSelectRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    void tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    void scrollViewWillBeginDragging(UXScrollView*) override;

    // --- Search bar ---------------------------------------------------------------------------------------
    void searchBar_textDidChange(UXSearchBar* bar, const std::string& text) override;
    void searchBarSearchButtonClicked(UXSearchBar* bar) override;

    // --- Previews -------------------------------------------------------------------------------------------
    Ref<UXViewController> previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) override;
    void previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* controller) override;

    // --- Keyboard ---------------------------------------------------------------------------------------------
    void keyboardWillShowOrDock(OBNotification*);
    void keyboardWillHideOrUndock(OBNotification*);
    void keyboardWillChangeFrame(OBNotification*);

    // --- Pop-over height ---------------------------------------------------------------------------------------
    bool p_isBottomViewVisible();
    // Works out a height and returns it; p_changeToSize_animated is the step that takes a height
    // and applies it. Both deal in height alone, so the width is settled elsewhere.
    GFFloat p_bestPopoverHeight();
    void p_showBottomView_animated(bool show, bool animated);
    void p_changeToSize_animated(GFFloat height, bool animated);

    // --- Accessors -----------------------------------------------------------------------------------------------
    HXSearchController* searchController() const noexcept;
    // The delegate and the status bar owner are held weakly and come back as null once they are
    // gone. Ask again at each use and test the result instead of storing the pointer.
    OBObject* delegate() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    OBObject* statusBarOwner() const { return _statusBarOwner.object().get(); }
    void setStatusBarOwner(OBObject* owner) { _statusBarOwner.set(owner); }
    bool searchingForPredeterminedString() const noexcept { return _searchingForPredeterminedString; }
    // Only stores the flag: no search starts and no view changes. The same goes for
    // setSearchViewMode, so a caller that needs the screen to follow must set these before the
    // step that reads them.
    void setSearchingForPredeterminedString(bool on) { _searchingForPredeterminedString = on; }
    bool searchingForString() const noexcept { return _searchingForString; }
    bool settingSearchForString() const noexcept { return _settingSearchForString; }
    int32_t searchViewMode() const noexcept { return _searchViewMode; }
    void setSearchViewMode(int32_t mode) { _searchViewMode = mode; }
    const std::string& pendingSearchText() const noexcept { return _pendingSearchText; }
    UXSearchBar* searchBar() const noexcept { return _searchBar.get(); }
    UXView* searchBarWrapView() const noexcept { return _searchBarWrapView.get(); }
    UXTableViewController* resultsViewController() const noexcept { return _resultsViewController.get(); }
    UXTableViewController* detailsViewController() const noexcept { return _detailsViewController.get(); }
    UXViewController* noIndexViewController() const noexcept { return _noIndexViewController.get(); }
    HXSearchTableViewDataSource* resultsDataSource() const noexcept { return _resultsDataSource.get(); }
    HXSearchTableViewDataSource* detailsDataSource() const noexcept { return _detailsDataSource.get(); }
    HXSearchTableViewDataSource* suggestionsDataSource() const noexcept { return _suggestionsDataSource.get(); }
    UXButton* webSearchButton() const noexcept { return _webSearchButton.get(); }
    UXButton* encyclopediaSearchButton() const noexcept { return _encyclopediaSearchButton.get(); }
    BEHairlineDividerView* dividerView() const noexcept { return _dividerView.get(); }
    HXSearchView* searchView() const noexcept { return _searchView.get(); }
    UXView* noIndexView() const noexcept { return _noIndexView.get(); }
    UXLabel* noIndexLabel() const noexcept { return _noIndexLabel.get(); }
    UXActivityIndicatorView* noIndexActivityIndicator() const noexcept { return _noIndexActivityIndicator.get(); }
    UXActivityIndicatorView* spinner() const noexcept { return _spinner.get(); }
    UXView* progressView() const noexcept { return _progressView.get(); }
    GFFloat topPadding() const noexcept { return _topPadding; }
    // Tells whether an appearance is waiting, not whether it is animated: a stored false still
    // answers true here.
    bool pendingDeferredViewWillAppear() const noexcept { return _pendingWillAppearAnimated.has_value(); }
    void releaseViews();

    static void obRegister(OBRegistry&);

protected:
    // Gives the base controller access to the private impl_ methods and the protected constructor.
    // Other code obtains an instance from makeWithSearchController, which also runs the
    // initializer that a bare constructor call would skip.
    friend class UXViewController;
    HXSearchViewController() = default;

private:
    void initWithSearchController(HXSearchController* controller);
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewWillLayoutSubviews();
    void impl_viewDidLayoutSubviews();
    void impl_didReceiveMemoryWarning();
    void impl_willTransitionToTraitCollection(UXTraitCollection* traits, OBObject* coordinator);
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    void impl_didPresentViewController(UXViewController* controller);

    void p_makeFooterButtons();
    void p_layoutFrames();
    void p_configureTableViewController(UXTableViewController* controller);
    void p_prepareNoIndexScreen();
    void p_observe(std::string_view name, OBObject* sender, void (HXSearchViewController::*handler)(OBNotification*));
    // Takes only a name, so observations of the same name with different senders can't be ended
    // one at a time through it.
    void p_stopObserving(std::string_view name);
    void p_configureAnimated(bool animated);
    // Has no parameter, so the animated value of the postponed appearance must come from
    // _pendingWillAppearAnimated, and that has to be read before it is cleared.
    void p_deferredViewWillAppear();
    void p_dismissSearchView(OBObject* sender);
    void p_updateCancelItems();
    void p_cancelDelayedRequests();
    void p_searchForSuggestion(const std::string& text);
    void p_runSearch(const std::string& text);
    void p_showRecents();
    void p_searchIndexLoaded(OBNotification*);
    void p_searchPaginationResultsUpdated(OBNotification*);
    void p_reloadTables();
    void p_setupSpinner();
    void p_removeSpinner();
    void p_navigateToSearchResult_animated(HXModelSearchResult* result, bool animated);
    void p_navigateToAbsolutePageIndex_animated(uint64_t index, bool animated);
    void p_sendBookNavigation(const char* selector);
    void p_openSearchURL(std::string_view base);
    // There are three data sources but two tables, so the table alone does not settle the answer:
    // the root table shows suggestions at one time and results at another. Rows must be reloaded
    // when that choice changes, or the table keeps counts from the list it showed before.
    HXSearchTableViewDataSource* p_dataSourceForTable(UXTableView* table) const;
    UXTableView* p_resultsTable() const;
    UXTableView* p_topTable() const;
    GFFloat p_heightOfResultRow(HXModelSearchResult* result, UXTableView* table);
    Ref<UXTableViewCell> p_reusedCell(UXTableView* table, std::string_view identifier, int64_t style);
    void p_styleSelection(UXTableViewCell* cell);

    Ref<UXSearchBar> _searchBar;
    Ref<UXView> _searchBarWrapView;
    GFEdgeInsets _searchBarWrapInsets{};
    Ref<VXTheme> _theme;
    Ref<UXView> _noIndexView;
    Ref<UXLabel> _noIndexLabel;
    Ref<UXActivityIndicatorView> _noIndexActivityIndicator;
    Ref<UXViewController> _noIndexViewController;
    bool _textSetBySearch = false;
    bool _searchingForString = false;
    bool _searchingForPredeterminedString = false;
    bool _settingSearchForString = false;
    int32_t _searchViewMode = 0;
    OBWeakDelegate<HXSearchViewControllerDelegate> _delegate;
    // Does not keep the search controller alive, so something else must own it for as long as the
    // screen searches. The field is typed as a plain object, and searchController() gives it back
    // under its real type.
    Weak<OBObject> _searchController;
    // A plain string with no separate flag, so a waiting empty search can't be told from no
    // waiting search.
    std::string _pendingSearchText;
    Ref<UXActivityIndicatorView> _spinner;
    Ref<UXView> _progressView;
    Ref<BESearchResultTableViewCell> _dummySearchResultsCell;
    GFFloat _topPadding = 0;
    // Three states in one field: empty when no appearance is postponed, otherwise the animated
    // flag to use when it is carried out.
    std::optional<bool> _pendingWillAppearAnimated;
    Ref<UXButton> _webSearchButton, _encyclopediaSearchButton;
    Ref<BEHairlineDividerView> _dividerView;
    Ref<UXTableViewController> _resultsViewController, _detailsViewController;
    Ref<HXSearchTableViewDataSource> _resultsDataSource, _detailsDataSource, _suggestionsDataSource;
    Ref<HXSearchView> _searchView;
    OBWeakDelegate<HXStatusBarOwner> _statusBarOwner;
    Ref<UXPreviewingContext> _resultsPreviewingContext, _detailsPreviewingContext;
    // A single slot, so one delayed suggestion request can be tracked at a time. Cancel the
    // running timer before storing another, or the handle needed to stop it is lost.
    Ref<OBTimer> _suggestionTimer;
    // Pairs each notification name with the object that stands for its registration, which is how
    // p_stopObserving can find an entry from the name alone.
    std::vector<std::pair<std::string, Ref<OBObject>>> _observers;
};
