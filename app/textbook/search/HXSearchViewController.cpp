/*
 * Runs the reader's search screen, as a pop-over or full screen. Typing waits on a timer and then
 * asks the search controller for suggestions, while the search button runs a full search; each
 * answer swaps the data source behind the root table and reloads it. A second table lists one kind
 * of result in full. Until the index is loaded a waiting screen covers the root table, and a
 * string handed in meanwhile is kept and searched for later. Choosing a hit first has the delegate
 * close the search and then move the book.
 */
#include "app/textbook/search/HXSearchViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/controls/BEHairlineDividerView.h"
#include "app/reader/shell/controls/BESearchHeaderView.h"
#include "app/reader/shell/controls/BESearchResultLabel.h"
#include "app/reader/shell/controls/BESearchResultTableViewCell.h"
#include "app/reader/shell/controls/BESearchViewController.h"
#include "app/reader/shell/controls/BETableViewCellPageNumberLabel.h"
#include "app/reader/shell/controls/UXTableView+BESearchViewController.h"
#include "app/textbook/model/HXModelNavigableAnchor.h"
#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/model/additions/UXView+HXAdditions.h"
#include "app/textbook/search/HXModelSearchResult.h"
#include "app/textbook/search/HXSearchController.h"
#include "app/textbook/search/HXSearchTableViewDataSource.h"
#include "app/textbook/search/HXSearchTableViewNoResultsCell.h"
#include "app/textbook/search/HXSearchView.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringCompare.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXNotificationFeedbackBehavior.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTableViewController.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXURLOpener.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXSearchViewController);

namespace {

constexpr std::string_view kNoResultsCell = "noResultsCell", kSeeAllResultsCell = "seeAllResultsCell", kTextCell = "textCell";
constexpr GFFloat kSpinnerSquare = 60, kSpinnerCorner = 7, kWrapWidth = 1024;
constexpr GFFloat kFullScreenEstimatedRowHeight = 77, kPopoverEstimatedRowHeight = 97;
constexpr double kShowBottomSeconds = 0.3, kSpinnerDelay = 0.5, kSpinnerFadeSeconds = 0.2;
// What a preview carries to its commit.
constexpr char kPagePreviewKey = 0, kResultPreviewKey = 0;

std::string trimmed(const std::string& text) {
    return obStringByTrimmingCharactersInSet(text, *OBCharacterSet::whitespaceAndNewlineCharacterSet());
}

// With no theme the view keeps its default background, so a selected row gets no colour of its own
// from here.
Ref<UXView> emptyBackground(VXTheme* theme) {
    Ref<UXView> background = UXView::make();
    if (theme) background->setBackgroundColor(theme->tableViewCellSelectedColor());
    return background;
}

// One device pixel in points: a scale of 2 gives 0.5, a scale of 3 about 0.33. Without a screen,
// or with a scale of zero or less, it falls back to a whole point, which also avoids dividing by
// zero.
GFFloat hairline() {
    const GFFloat scale = UXScreen::mainScreen() ? UXScreen::mainScreen()->scale() : 1;
    return scale > 0 ? 1 / scale : 1;
}

}  // namespace

Ref<HXSearchViewController> HXSearchViewController::makeWithSearchController(HXSearchController* controller) {
    Ref<HXSearchViewController> c = adopt(new HXSearchViewController());
    c->initWithSearchController(controller);
    return c;
}

// The search controller is held weakly, so its owner has to keep it for as long as searching
// should work.
void HXSearchViewController::initWithSearchController(HXSearchController* controller) {
    initWithNibName_bundle({}, nullptr);
    _searchController = Weak<OBObject>(controller);
}

// Removing the tokens ends the notification blocks, and cancelling the timer ends a suggestion
// request that hasn't gone out yet. Both hold this screen weakly, so a call already on its way
// finds nothing to act on.
HXSearchViewController::~HXSearchViewController() {
    for (auto& [name, token] : _observers) OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    _observers.clear();
    p_cancelDelayedRequests();
}

// Gives null once the controller has gone. The reference taken by the lock ends with this call, so
// the bare pointer doesn't keep the controller alive: use it at once and don't store it. The cast
// relies on initWithSearchController having stored an HXSearchController.
HXSearchController* HXSearchViewController::searchController() const noexcept {
    return static_cast<HXSearchController*>(_searchController.lock().get());
}

// --- Views -----------------------------------------------------------------------------------------------------

// The screen's own layout in place of an interface file: the search view holding header, content and footer.
void HXSearchViewController::impl_loadView() {
    // The height here is a starting value: p_layoutFrames places the parts again from the real
    // bounds, and in a pop-over p_showBottomView_animated chooses the preferred height.
    _searchView = HXSearchView::make({{0, 0}, {kKeyboardPopoverWidth, 480}});
    _searchView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    Ref<UXView> header = UXView::make(), footer = UXView::make(), content = UXView::make();
    Ref<UXNavigationBar> bar = UXNavigationBar::make();
    header->addSubview(bar.get());
    _dividerView = BEHairlineDividerView::make();
    _dividerView->setHorizontal(true);
    // The order of adding is the stacking order: the content lies lowest, the hairline over it,
    // and the header and footer on top.
    for (UXView* v : {content.get(), static_cast<UXView*>(_dividerView.get()), header.get(), footer.get()}) _searchView->addSubview(v);
    setHeaderView(header.get());
    setFooterView(footer.get());
    setContentContainerView(content.get());
    setNavigationBar(bar.get());
    // The buttons are added to footerView(), so this must come after setFooterView.
    p_makeFooterButtons();
    // The waiting view is made here but not yet placed. impl_viewWillLayoutSubviews gives it its
    // place, which differs between a pop-over and full screen.
    _noIndexView = UXView::make({{0, 0}, {kKeyboardPopoverWidth, kBarHeight}});
    _noIndexLabel = UXLabel::make();
    _noIndexActivityIndicator = UXActivityIndicatorView::makeWithActivityIndicatorStyle(UXActivityIndicatorViewStyleGray);
    _noIndexView->addSubview(_noIndexActivityIndicator.get());
    _noIndexView->addSubview(_noIndexLabel.get());
    setView(_searchView.get());
}

void HXSearchViewController::p_makeFooterButtons() {
    auto make = [&](const char* title, const char* action) {
        Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeSystem);
        button->setTitle_forState(HXLocalizedString(title), UXControlStateNormal);
        // The action is looked up by name when the button is tapped, so the string must match a
        // name given in obRegister. Renaming one without the other breaks the button without any
        // complaint from the compiler.
        button->addTarget_action_forControlEvents(this, obSel(action), UXControlEventTouchUpInside);
        footerView()->addSubview(button.get());
        return button;
    };
    _webSearchButton = make("Search Web", "searchWeb:");
    _encyclopediaSearchButton = make("Search Wikipedia", "searchEncyclopedia:");
}

// Builds both table screens and their sources, then picks the first screen by whether the index is
// loaded. The steps depend on each other: the tables must exist before they are configured, and
// the root must be pushed before the search bar's place in the navigation bar can be measured.
void HXSearchViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<HXNavigationViewController>(), OB_SEL("viewDidLoad"));
    p_layoutFrames();
    // A pop-over starts closed, just the height of the header bar, until there is something to
    // list; full screen keeps its content visible.
    p_showBottomView_animated(false, false);
    _resultsViewController = UXTableViewController::makeWithStyle(UXTableViewStylePlain);
    _detailsViewController = UXTableViewController::makeWithStyle(UXTableViewStylePlain);
    _searchBar = BESearchViewController::p_standardSearchBar();
    _searchBar->setDelegate(this);
    _resultsViewController->navigationItem()->setTitle(HXLocalizedString("Search"));
    _searchBarWrapView = UXView::make({{0, 0}, {kWrapWidth, kBarHeight}});
    _searchBarWrapView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _searchBar->setFrame({{0, 0}, {kWrapWidth, kBarHeight}});
    _searchBar->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    _searchBarWrapView->addSubview(_searchBar.get());
    _resultsViewController->navigationItem()->setTitleView(_searchBarWrapView);
    HXSearchController* search = searchController();
    // The root table changes between recents, suggestions and results by having _resultsDataSource
    // replaced, while the details table keeps this one source. The suggestions source is held
    // apart, because p_bestPopoverHeight recognises suggestions by comparing the two pointers.
    _resultsDataSource = HXSearchTableViewDataSource::makeWithSearchController_searchViewMode(search, HXSearchViewModeRecents);
    _detailsDataSource = HXSearchTableViewDataSource::makeWithSearchController_searchViewMode(search, HXSearchViewModeResults);
    _suggestionsDataSource = HXSearchTableViewDataSource::makeWithSearchController_searchViewMode(search, HXSearchViewModeSuggestions);
    p_configureTableViewController(_resultsViewController.get());
    p_configureTableViewController(_detailsViewController.get());
    headerView()->setBackgroundColor(UXColor::whiteColor());
    footerView()->setBackgroundColor(UXColor::whiteColor());
    _dividerView->setDividerColor(_theme ? _theme->dividerColor() : UXColor::clearColor());
    pushViewController_animated(_resultsViewController.get(), false);
    UXNavigationBar* bar = navigationBar();
    // The layout is forced here because the insets below are read from the frame the bar gives the
    // wrapper.
    bar->layoutIfNeeded();
    const GFRect wrap = _searchBarWrapView->frame(), b = bar->bounds();
    // Top, left, bottom, right: the margins the bar left around the wrapper, put back by
    // p_configureAnimated when full screen. In a bar 320 by 44, a wrapper at (8, 0) sized 304 by
    // 44 gives left 8, right 320 - 312 = 8, and 0 above and below.
    _searchBarWrapInsets = {wrap.origin.y, wrap.origin.x, b.size.height - (wrap.origin.y + wrap.size.height),
                            b.size.width - (wrap.origin.x + wrap.size.width)};
    // The bar draws nothing of its own: the header's colour shows through.
    bar->setBarTintColor(UXColor::clearColor());
    // The waiting screen is pushed on top of the root, so showing recents or running a kept search
    // later uncovers the table by popping back to the root.
    if (search && !search->indexLoaded()) {
        p_prepareNoIndexScreen();
        pushViewController_animated(_noIndexViewController.get(), false);
        // Both observers stand before loadIndex() is called, so a load that finishes at once is
        // still heard.
        p_observe(HXSearchControllerDidLoadIndex, search, &HXSearchViewController::p_searchIndexLoaded);
        p_observe(HXSearchControllerDidUpdatePaginationResults, search, &HXSearchViewController::p_searchPaginationResultsUpdated);
        search->loadIndex();
    } else if (search) {
        p_observe(HXSearchControllerDidUpdatePaginationResults, search, &HXSearchViewController::p_searchPaginationResultsUpdated);
    }
    // A null sender takes these notifications from anyone, since the keyboard doesn't belong to
    // this screen.
    p_observe(UXKeyboardWillShowNotification, nullptr, &HXSearchViewController::keyboardWillShowOrDock);
    p_observe(UXKeyboardWillHideNotification, nullptr, &HXSearchViewController::keyboardWillHideOrUndock);
    p_observe(UXKeyboardWillChangeFrameNotification, nullptr, &HXSearchViewController::keyboardWillChangeFrame);
    contentContainerView()->setClipsToBounds(true);
    // The content is a point wider than the screen on each side, so clipping here hides the side
    // borders of the tables.
    view()->setClipsToBounds(true);
    // The two contexts are kept because releaseViews has to hand them back to unregister them.
    _resultsPreviewingContext = registerForPreviewingWithDelegate_sourceView(this, _resultsViewController->tableView());
    _detailsPreviewingContext = registerForPreviewingWithDelegate_sourceView(this, _detailsViewController->tableView());
}

// Centres the spinner and the label as one group. With a view 320 wide, a spinner of 20 and a
// label of 172, the group is 20 + 8 + 172 = 200 wide, so the spinner starts at 60 and the label at
// 88.
void HXSearchViewController::p_prepareNoIndexScreen() {
    if (!_noIndexViewController) _noIndexViewController = UXViewController::make();
    _noIndexLabel->setText(HXLocalizedString("Search Index Loading…"));
    _noIndexLabel->sizeToFit();
    const GFSize label = _noIndexLabel->frame().size, spinner = _noIndexActivityIndicator->frame().size;
    const GFFloat gap = 8, width = spinner.width + gap + label.width;
    // A translation too long for the view would give a negative start; the group then begins at
    // the left edge and runs over on the right.
    const GFFloat x = std::max<GFFloat>(0, (_noIndexView->bounds().size.width - width) / 2);
    _noIndexActivityIndicator->setFrame({{x, (kBarHeight - spinner.height) / 2}, spinner});
    _noIndexLabel->setFrame({{x + spinner.width + gap, (kBarHeight - label.height) / 2}, label});
    _noIndexActivityIndicator->startAnimating();
}

// The search controller announces a finished load from its loading thread: every handler here runs on the main one.
void HXSearchViewController::p_observe(std::string_view name, OBObject* sender, void (HXSearchViewController::*handler)(OBNotification*)) {
    // The block holds the screen weakly. A strong reference would let the notification centre keep
    // the screen alive, and its destructor, which removes the tokens, would not run. While a
    // handler runs, the locked reference keeps the screen in place.
    Weak<HXSearchViewController> weak(this);
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        name, sender, OBOperationQueue::mainQueue(), [weak, handler](OBNotification* n) {
            if (Ref<HXSearchViewController> self = weak.lock()) ((*self).*handler)(n);
        });
    // The name is stored beside the token so that p_stopObserving can find it again; the
    // destructor goes through the same list.
    _observers.emplace_back(std::string(name), token);
}

// Drops each observer registered under this name, whichever sender it was for. The token is handed
// back inside the test, just before its entry is erased, so none is lost while still registered. A
// name that isn't in the list changes nothing.
void HXSearchViewController::p_stopObserving(std::string_view name) {
    std::erase_if(_observers, [&](const auto& o) {
        if (o.first != name) return false;
        OBNotificationCenter::defaultCenter()->removeObserver(o.second.get());
        return true;
    });
}

// Runs once on loading and again on each restyling, so whatever is set here must bear being set
// twice. A null controller is passed over.
void HXSearchViewController::p_configureTableViewController(UXTableViewController* controller) {
    UXTableView* table = controller ? controller->tableView() : nullptr;
    if (!table) return;
    if (_theme) _theme->stylizeTableView(table);
    table->layer()->setBorderWidth(hairline());
    table->layer()->setBorderColor((_theme ? _theme->dividerColor() : UXColor::clearColor())->gfColor());
    table->setSectionHeaderHeight(kHeaderHeight);
    if (_theme) table->setBackgroundColor(_theme->popoverBackgroundColor());
    table->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    const GFSize room = contentContainerView() ? contentContainerView()->bounds().size : GFSize{};
    table->setFrame({{0, 0}, room});
    // The table asks this screen for its rows, and p_dataSourceForTable passes the question to the
    // present source. That is why replacing _resultsDataSource changes the list without touching
    // the table, as long as reloadData() follows.
    table->setDataSource(this);
    table->setDelegate(this);
}

// Header and footer 44 points at the top (below the status bar when full screen) and the foot; the content, a
// point wider on each side, between them under the hairline.
void HXSearchViewController::p_layoutFrames() {
    // Asking for the view only if it is loaded keeps a layout call from loading it. With a height
    // of 480 and no padding, the header fills 0 to 44, the footer starts at 436, and the content
    // runs from 45 for 391 points.
    UXView* root = viewIfLoaded();
    if (!root || !headerView()) return;
    const GFSize size = root->bounds().size;
    headerView()->setFrame({{0, _topPadding}, {size.width, kBarHeight}});
    navigationBar()->setFrame(headerView()->bounds());
    // In a closed pop-over 44 points high, the footer would start at 0 and cover the header; the
    // larger value puts it at 44, outside the view. The content height would be 44 - 45 = -1 and
    // is held at 0.
    const GFFloat headerBottom = _topPadding + kBarHeight, footerTop = std::max(headerBottom, size.height - kBarHeight);
    footerView()->setFrame({{0, footerTop}, {size.width, kBarHeight}});
    const GFFloat contentTop = headerBottom + 1;
    contentContainerView()->setFrame({{-1, contentTop}, {size.width + 2, std::max<GFFloat>(0, footerTop - contentTop)}});
    _dividerView->setFrame({{0, headerBottom}, {size.width, hairline()}});
    const GFFloat half = size.width / 2;
    _webSearchButton->setFrame({{0, 0}, {half, kBarHeight}});
    _encyclopediaSearchButton->setFrame({{half, 0}, {size.width - half, kBarHeight}});
}

// Lets go of everything the loading steps made. Links that point back to this screen are cut
// before their owners are dropped, and the base class releases its own views last. The
// notification observers stay registered, so code they reach must cope with the tables and the
// search bar being null.
void HXSearchViewController::releaseViews() {
    for (UXPreviewingContext* context : {_resultsPreviewingContext.get(), _detailsPreviewingContext.get()})
        if (context) unregisterForPreviewingWithContext(context);
    _resultsPreviewingContext = _detailsPreviewingContext = nullptr;
    // The buttons hold this screen as their target; an empty selector with all events takes away
    // each action they were given.
    for (UXButton* button : {_webSearchButton.get(), _encyclopediaSearchButton.get()})
        if (button) button->removeTarget_action_forControlEvents(this, OBSel(), UXControlEventAllEvents);
    _webSearchButton = _encyclopediaSearchButton = nullptr;
    _dividerView = nullptr;
    _pendingSearchText.clear();
    p_removeSpinner();
    for (UXTableViewController* c : {_resultsViewController.get(), _detailsViewController.get()})
        if (c && c->tableView()) {
            // A table still held elsewhere would go on asking this screen for rows, so both links
            // are cut before the controllers are dropped.
            c->tableView()->setDataSource(nullptr);
            c->tableView()->setDelegate(nullptr);
        }
    _resultsViewController = _detailsViewController = nullptr;
    _resultsDataSource = _detailsDataSource = _suggestionsDataSource = nullptr;
    _noIndexViewController = nullptr;
    if (_searchBar) _searchBar->setDelegate(nullptr);
    _searchBar = nullptr;
    _searchBarWrapView = nullptr;
    _noIndexView = nullptr;
    _noIndexLabel = nullptr;
    _noIndexActivityIndicator = nullptr;
    _dummySearchResultsCell = nullptr;
    _pendingWillAppearAnimated.reset();
    _searchView = nullptr;
    HXNavigationViewController::releaseViews();
}

// --- Theme and status bar ----------------------------------------------------------------------------------------

void HXSearchViewController::setTheme(VXTheme* theme) {
    // Setting the same theme object again does nothing, so a theme changed in place needs a direct
    // call to stylizeForTheme.
    if (_theme.get() == theme) return;
    _theme = Ref<VXTheme>(theme);
    stylizeForTheme();
}

void HXSearchViewController::stylizeForTheme() {
    // A theme can be set before the view exists, or while it is still loading and has no search
    // bar. Nothing is lost then, because impl_viewWillAppear calls this again.
    if (!isViewLoaded() || !_searchBar) return;
    VXTheme* theme = _theme.get();
    if (theme) view()->setTintColor(theme->searchPopoverTintColor());
    p_configureTableViewController(_resultsViewController.get());
    p_configureTableViewController(_detailsViewController.get());
    if (theme) {
        theme->stylizeKeyboard(_searchBar->searchField());
        Ref<UXColor> background = theme->popoverBackgroundColor();
        for (UXView* v : {view(), static_cast<UXView*>(_searchView.get()), contentContainerView(), footerView(), headerView()})
            if (v) v->setBackgroundColor(background);
        // The presentation controller is asked for only while the screen is presented.
        if (UXPopoverPresentationController* popover = presentingViewController() ? popoverPresentationController() : nullptr)
            popover->setBackgroundColor(background);
        _searchBar->setBarTintColor(background);
        _searchBar->setBarStyle(theme->isNight() ? UXBarStyleBlack : UXBarStyleDefault);
        if (Ref<UXColor> title = theme->buttonTitleColor(); title && navigationBar()->titleLabel())
            navigationBar()->titleLabel()->setTextColor(title);
        _dividerView->setDividerColor(theme->dividerColor());
    }
    // Set apart from the theme block: the field's tint is the same blue under each theme and
    // without one.
    _searchBar->searchField()->setTintColor(UXColor::colorWithRed_green_blue_alpha(0.078, 0.435, 0.882, 1));
    // Rows take their colours when they are filled, so those on show must be made again to follow
    // the theme.
    p_reloadTables();
}

// Also tells the status bar's owner to hide its background, so the answer and the background stay
// in step. impl_viewWillLayoutSubviews calls it on full-screen layout passes, which means it must
// stay cheap and harmless to repeat.
bool HXSearchViewController::prefersStatusBarHidden() {
    Ref<UXTraitCollection> traits = traitCollection();
    const bool hidden = traits && traits->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
    if (auto owner = _statusBarOwner.lock()) owner->setStatusBarBackgroundHidden(hidden);
    return hidden;
}

// The two styles come from the theme: one for compact width, the other for regular or unknown
// width. With no theme the platform's default applies.
UXStatusBarStyle HXSearchViewController::preferredStatusBarStyle() {
    if (!_theme) return UXStatusBarStyleDefault;
    Ref<UXTraitCollection> traits = traitCollection();
    const bool compact = traits && traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact;
    return UXStatusBarStyle(compact ? _theme->compactSearchStatusBarStyle() : _theme->statusBarStyle());
}

bool HXSearchViewController::isFullScreen() { return !isInPopoverPresentation(); }

bool HXSearchViewController::shouldAutorotate() { return presentingViewController() && isFullScreen(); }

void HXSearchViewController::impl_didReceiveMemoryWarning() {
    // The base class gets the warning only when the view is off screen, so nothing it may drop is
    // being looked at.
    if (isViewLoaded() && view()->window()) return;
    obSendSuper<void>(this, obClassOf<HXNavigationViewController>(), OB_SEL("didReceiveMemoryWarning"));
}

// --- Appearance and layout ------------------------------------------------------------------------------------------

void HXSearchViewController::impl_viewWillAppear(bool animated) {
    // Only the restyling happens here. How the screen should look depends on its size class, which
    // may not be known yet, so the animated flag is stored and the first layout pass that knows
    // the class does the rest.
    obSendSuper<void>(this, obClassOf<HXNavigationViewController>(), OB_SEL("viewWillAppear:"), animated);
    _pendingWillAppearAnimated = animated;
    stylizeForTheme();
}

// Adapts the screen to a pop-over or full screen on each layout pass. Since it runs often, each
// step sets a state outright and doesn't build on the one before.
void HXSearchViewController::impl_viewWillLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<HXNavigationViewController>(), OB_SEL("viewWillLayoutSubviews"));
    const bool full = isFullScreen();
    if (full) view()->setBackgroundColor(_theme ? _theme->popoverBackgroundColor() : UXColor::colorWithWhite_alpha(241.0 / 255, 1));
    else view()->setBackgroundColor(UXColor::clearColor());
    // Row estimates differ because the same text wraps onto more lines in the narrow pop-over.
    p_updateCancelItems();
    if (UXTableView* details = _detailsViewController ? _detailsViewController->tableView() : nullptr)
        details->setEstimatedRowHeight(full ? kFullScreenEstimatedRowHeight : kPopoverEstimatedRowHeight);
    // The one waiting view has two homes. Full screen it is the waiting screen's own view; a
    // closed pop-over shows just the bar, so there it stands in the bar as the title view, with
    // the back button hidden to leave it room.
    if (_noIndexViewController) {
        UXNavigationItem* item = _noIndexViewController->navigationItem();
        if (full) {
            _noIndexViewController->setView(_noIndexView.get());
            _noIndexViewController->setPreferredContentSize(_noIndexView->frame().size);
            item->setTitleView(nullptr);
            item->setHidesBackButton(false);
        } else {
            item->setTitleView(_noIndexView);
            item->setHidesBackButton(true);
        }
    }
    UXApplication* app = UXApplication::sharedApplication();
    // Must be set before p_layoutFrames, which starts the header at this offset. A status bar 20
    // high puts the header at 20 to 64; a pop-over or a hidden status bar gives 0.
    _topPadding = full && !prefersStatusBarHidden() && app ? app->statusBarFrame().size.height : 0;
    p_layoutFrames();
    Ref<UXTraitCollection> traits = traitCollection();
    // The stored flag has a value only between viewWillAppear and the first pass with a known
    // width class, so this runs once for each appearance.
    if (_pendingWillAppearAnimated && traits && traits->horizontalSizeClass() != UXUserInterfaceSizeClassUnspecified)
        p_deferredViewWillAppear();
}

void HXSearchViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<HXNavigationViewController>(), OB_SEL("viewDidLayoutSubviews"));
    // Placed a second time so that these frames have the last word over the base class's own
    // layout.
    p_layoutFrames();
}

// Full screen both table screens carry a Cancel item that closes the search; a pop-over closes by a tap outside.
void HXSearchViewController::p_updateCancelItems() {
    // An item already in place is kept, so repeated layout passes don't replace a button that may
    // be under the user's finger. Going back to a pop-over takes it away.
    const bool full = isFullScreen();
    for (UXTableViewController* c : {_resultsViewController.get(), _detailsViewController.get()}) {
        if (!c) continue;
        UXNavigationItem* item = c->navigationItem();
        if (!full) item->setRightBarButtonItem_animated(nullptr, false);
        else if (!item->rightBarButtonItem())
            item->setRightBarButtonItem_animated(
                UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemCancel, this, OB_SEL("p_dismissSearchView:")), false);
    }
}

// The screen doesn't close itself: the delegate does that, and without a delegate nothing happens.
// The completion is empty because there is nowhere to go afterwards.
void HXSearchViewController::p_dismissSearchView(OBObject*) {
    if (auto d = _delegate.lock()) d->searchFinished_completion(true, {});
}

void HXSearchViewController::p_deferredViewWillAppear() {
    const bool animated = _pendingWillAppearAnimated.value_or(false);
    // Cleared before the work starts, so a layout pass that the work sets off can't begin it
    // again.
    _pendingWillAppearAnimated.reset();
    p_configureAnimated(animated);
}

// Brings the screen in line with the search controller. With no query and nothing waiting it shows
// the recent searches; with a query it puts the text back in the bar and opens the list, unless
// the string was set beforehand by the caller. With the index not loaded, the pop-over stays
// closed.
void HXSearchViewController::p_configureAnimated(bool animated) {
    HXSearchController* search = searchController();
    bool show = false, showedRecents = false;
    if (search && search->indexLoaded()) {
        if (!_settingSearchForString && search->currentQuery().empty() && _pendingSearchText.empty()) {
            p_showRecents();
            showedRecents = true;
        } else if (!search->currentQuery().empty()) {
            // While the flag is up, searchBar_textDidChange ignores the change. Otherwise it would
            // be taken for typing, which clears the results and starts a suggestion request.
            _textSetBySearch = true;
            _searchBar->setText(search->currentQuery());
            _textSetBySearch = false;
            show = !_searchingForPredeterminedString;
        }
    }
    // Applies the margins measured in impl_viewDidLoad to the bar's present size: with 8 on each
    // side, a bar 375 wide gives a wrapper starting at 8 and 359 wide.
    if (_searchBarWrapView && isFullScreen()) {
        const GFRect b = navigationBar()->bounds();
        const GFEdgeInsets& in = _searchBarWrapInsets;
        _searchBarWrapView->setFrame({{b.origin.x + in.left, b.origin.y + in.top},
                                      {b.size.width - in.left - in.right, b.size.height - in.top - in.bottom}});
    }
    // p_showRecents opens or closes the list itself once its pop has ended, so doing it here too
    // would work against it.
    if (!showedRecents) p_showBottomView_animated(show, animated);
}

void HXSearchViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<HXNavigationViewController>(), OB_SEL("viewDidAppear:"), animated);
    // The keyboard comes up for a user who is about to type, but not when a string was handed in
    // or a list of results is on top. The flag counts for one appearance and is then cleared.
    if (!_searchingForString && _searchBar) {
        HXSearchTableViewDataSource* top = p_dataSourceForTable(p_topTable());
        if (!top || top->searchViewMode() != HXSearchViewModeResults) _searchBar->searchField()->becomeFirstResponder();
    }
    _searchingForString = false;
}

void HXSearchViewController::impl_viewWillDisappear(bool animated) {
    // The keyboard is sent away before the base class goes on, so it doesn't outlast the screen.
    if (_searchBar) _searchBar->searchField()->resignFirstResponder();
    obSendSuper<void>(this, obClassOf<HXNavigationViewController>(), OB_SEL("viewWillDisappear:"), animated);
}

void HXSearchViewController::impl_willTransitionToTraitCollection(UXTraitCollection* traits, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<HXNavigationViewController>(), OB_SEL("willTransitionToTraitCollection:withTransitionCoordinator:"),
                      traits, coordinator);
    // The new arrangement is animated along with the transition. When there is no coordinator, or
    // it declines the block, the same work is done at once; the null context does no harm because
    // the block doesn't read it.
    Weak<HXSearchViewController> weak(this);
    auto configure = [weak](UXViewControllerTransitionCoordinatorContext*) {
        if (Ref<HXSearchViewController> self = weak.lock()) self->p_configureAnimated(true);
    };
    auto* c = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
    if (!c || !c->animateAlongsideTransition_completion(configure, {})) configure(nullptr);
}

void HXSearchViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<HXNavigationViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size,
                      coordinator);
    Weak<HXSearchViewController> weak(this);
    // Here the reload goes in the completion place, not alongside the animation, so the rows are
    // asked for again once the new size has settled.
    auto reload = [weak](UXViewControllerTransitionCoordinatorContext*) {
        if (Ref<HXSearchViewController> self = weak.lock())
            if (UXTableView* table = self->p_topTable()) table->reloadData();
    };
    auto* c = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
    if (!c || !c->animateAlongsideTransition_completion({}, reload)) reload(nullptr);
}

void HXSearchViewController::impl_didPresentViewController(UXViewController*) {
    // A closed pop-over is left alone; an open one is measured again now that it has been
    // presented.
    if (p_isBottomViewVisible()) p_changeToSize_animated(p_bestPopoverHeight(), true);
}

// --- Pop-over height -----------------------------------------------------------------------------------------------

bool HXSearchViewController::p_isBottomViewVisible() {
    // Closed means no taller than the bar. Both heights are tested because the preferred one
    // changes first: a pop-over told to close counts as closed even while its view is still tall.
    UXView* v = viewIfLoaded();
    return v && v->bounds().size.height > kBarHeight && preferredContentSize().height > kBarHeight;
}

// The height the pop-over would like for the table on top. The fixed part is header plus footer
// less one point, 44 + 44 - 1 = 87, and the list gets what is left below the maximum.
GFFloat HXSearchViewController::p_bestPopoverHeight() {
    UXTableView* table = p_topTable();
    // The waiting screen isn't a table screen, so a pop-over that shows it stays at the height of
    // the bar.
    if (!table) return kBarHeight;
    const GFFloat fixed = headerView()->frame().size.height + footerView()->frame().size.height - 1;
    const GFFloat room = kMaxPopoverHeight - fixed;
    if (_resultsDataSource != _suggestionsDataSource) return fixed + preferredContentHeightWithMax(table, room);
    // For suggestions the height allows for ten rows, however many there are, so it doesn't change
    // from one letter to the next. A table without a fixed row height counts as 440.
    const GFFloat rows = table->rowHeight() > 0 ? 10 * table->rowHeight() : 440;
    return fixed + kHeaderHeight + std::min(rows, room);
}

// Opens or closes the part below the header. Full screen has nothing to close, so both views are
// simply made visible; in a pop-over the preferred size and the fading go together.
void HXSearchViewController::p_showBottomView_animated(bool show, bool animated) {
    UXView* content = contentContainerView();
    UXView* footer = footerView();
    if (!content || !footer) return;
    if (isFullScreen()) {
        content->setAlpha(1);
        footer->setAlpha(1);
        return;
    }
    const GFFloat width = view()->bounds().size.width;
    const GFSize target{width, show ? p_bestPopoverHeight() : kBarHeight};
    const GFFloat alpha = show ? 1 : 0;
    // Nothing is touched when size, preferred size and fading already match, which spares a
    // needless animation on repeated calls.
    if (view()->bounds().size.height == target.height && preferredContentSize().height == target.height && footer->alpha() == alpha) return;
    setPreferredContentSize(target);
    // The block holds the two views themselves and not the screen, so it can run even if the
    // screen lets go of them meanwhile.
    Ref<UXView> keepContent(content), keepFooter(footer);
    auto apply = [keepContent, keepFooter, alpha] {
        keepContent->setAlpha(alpha);
        keepFooter->setAlpha(alpha);
    };
    // Opening may fade in, but closing takes effect at once: the target is then the height of the
    // bar, and a fading list would have no room to be seen in.
    if (animated && target.height != kBarHeight) UXView::animateWithDuration_animations(kShowBottomSeconds, apply);
    else performBlockWithActionsAndAnimationsDisabled(apply);
}

void HXSearchViewController::p_changeToSize_animated(GFFloat height, bool) {
    // Resizes an open pop-over and doesn't open a closed one; that is left to
    // p_showBottomView_animated.
    if (isFullScreen() || !p_isBottomViewVisible()) return;
    const GFSize size = view()->bounds().size;
    if (size.width == kKeyboardPopoverWidth && size.height == height) return;
    setPreferredContentSize({kKeyboardPopoverWidth, height});
}

// The three keyboard handlers measure the list anew each time, and p_changeToSize_animated drops
// the request when full screen, closed or already the right size.
void HXSearchViewController::keyboardWillShowOrDock(OBNotification*) { p_changeToSize_animated(p_bestPopoverHeight(), true); }
void HXSearchViewController::keyboardWillHideOrUndock(OBNotification*) { p_changeToSize_animated(p_bestPopoverHeight(), true); }
void HXSearchViewController::keyboardWillChangeFrame(OBNotification*) { p_changeToSize_animated(p_bestPopoverHeight(), false); }

// --- Typing and searching ------------------------------------------------------------------------------------------

void HXSearchViewController::p_cancelDelayedRequests() {
    // The timer is invalidated first, because letting go of the reference alone need not stop one
    // that is scheduled.
    if (_suggestionTimer) _suggestionTimer->invalidate();
    _suggestionTimer = nullptr;
}

// Each change of the text starts the wait again, so a request goes out only after a pause. Typing
// "c", "ca", "cat" faster than the delay asks once, for "cat". Results of the earlier query are
// cleared at the first change.
void HXSearchViewController::searchBar_textDidChange(UXSearchBar*, const std::string& text) {
    if (_textSetBySearch) return;
    p_cancelDelayedRequests();
    if (HXSearchController* search = searchController()) search->clearSearchResults();
    const std::string query = trimmed(text);
    // Spaces alone count as empty. The old suggestions are dropped and p_showRecents runs, which
    // also empties the field, so a single typed space disappears again.
    if (query.empty()) {
        if (_suggestionsDataSource) _suggestionsDataSource->setSuggestions({});
        p_showRecents();
        return;
    }
    Weak<HXSearchViewController> weak(this);
    _suggestionTimer = OBTimer::scheduledTimerWithTimeInterval_repeats_block(kSuggestionDelay, false, [weak, query](OBTimer*) {
        if (Ref<HXSearchViewController> self = weak.lock()) self->p_searchForSuggestion(query);
    });
}

// Called when the timer has fired. The answer may come after the screen or its controller has
// gone, so both are looked up again in the callback, and the suggestions are read from the
// controller at that moment.
void HXSearchViewController::p_searchForSuggestion(const std::string& text) {
    _suggestionTimer = nullptr;
    HXSearchController* search = searchController();
    if (!search) return;
    Weak<HXSearchViewController> weak(this);
    search->suggestionsForSearchString(text, [weak] {
        Ref<HXSearchViewController> self = weak.lock();
        HXSearchController* search = self ? self->searchController() : nullptr;
        if (!search || !self->_suggestionsDataSource) return;
        self->_suggestionsDataSource->setSuggestions(search->suggestionResults());
        // The source must be changed before the pop-over is sized, since p_bestPopoverHeight
        // compares these two pointers to tell suggestions from other lists.
        self->_resultsDataSource = self->_suggestionsDataSource;
        self->p_showBottomView_animated(true, true);
        if (UXTableView* table = self->p_resultsTable()) table->reloadData();
    });
}

// Also called by searchForString after it has filled the bar, so a typed string and one handed in
// take the same path from here. A blank text starts no search.
void HXSearchViewController::searchBarSearchButtonClicked(UXSearchBar* bar) {
    const std::string text = trimmed(bar ? bar->text() : std::string());
    if (!text.empty()) p_runSearch(text);
}

void HXSearchViewController::p_runSearch(const std::string& text) {
    HXSearchController* search = searchController();
    if (!search) return;
    // A suggestion timer still waiting would otherwise fire during the search and put suggestions
    // in place of the results.
    p_cancelDelayedRequests();
    search->clearSearchResults();
    // Changed before the search answers, so any question the table asks meanwhile is already
    // answered in results mode.
    _resultsDataSource = HXSearchTableViewDataSource::makeWithSearchController_searchViewMode(search, HXSearchViewModeResults);
    Weak<HXSearchViewController> weak(this);
    search->searchForString(text, [weak] {
        Ref<HXSearchViewController> self = weak.lock();
        if (!self) return;
        // With the results in, the keyboard goes away to make room for them.
        if (self->_searchBar) self->_searchBar->searchField()->resignFirstResponder();
        self->p_showBottomView_animated(true, true);
        if (UXTableView* table = self->p_resultsTable()) table->reloadData();
    });
}

void HXSearchViewController::p_showRecents() {
    Weak<HXSearchViewController> weak(this);
    // The change is made once the pop has ended, so the root table doesn't change its list while
    // another screen slides away. By then the controller or the search bar may be gone, hence the
    // test.
    popToRootViewControllerAnimated_completion(true, [weak](bool) {
        Ref<HXSearchViewController> self = weak.lock();
        HXSearchController* search = self ? self->searchController() : nullptr;
        if (!search || !self->_searchBar) return;
        self->_resultsDataSource = HXSearchTableViewDataSource::makeWithSearchController_searchViewMode(search, HXSearchViewModeRecents);
        self->_textSetBySearch = true;
        self->_searchBar->setText({});
        self->_textSetBySearch = false;
        // With no recent searches the pop-over closes to the bar instead of showing an empty list.
        self->p_showBottomView_animated(search->recentSearchCount() > 0, true);
        if (UXTableView* table = self->p_resultsTable()) table->reloadData();
    });
}

// The way in for a whole search string, from outside, from a tapped suggestion or from a recent
// search. It fills the bar, goes back to the root table and then acts as if the search button had
// been pressed.
void HXSearchViewController::searchForString(const std::string& text) {
    // Tells impl_viewDidAppear not to raise the keyboard over a search that was asked for.
    _searchingForString = true;
    HXSearchController* search = searchController();
    if (!search || !search->indexLoaded() || !_searchBar) {
        // Without a loaded index or a search bar the text waits here, and p_searchIndexLoaded
        // searches for it. A second string in the meantime replaces the first.
        _pendingSearchText = text;
        return;
    }
    _textSetBySearch = true;
    _searchBar->setText(text);
    _textSetBySearch = false;
    p_cancelDelayedRequests();
    search->clearSearchResults();
    // Marks the time between the cleared query and the new search. During the pop the query is
    // empty, and p_configureAnimated would otherwise take that for a fresh screen, show recents
    // and wipe the text from the bar.
    _settingSearchForString = true;
    // Already at the root, so there is no pop to wait for and the search starts directly.
    if (topViewController() == _resultsViewController.get()) {
        _settingSearchForString = false;
        searchBarSearchButtonClicked(_searchBar.get());
        return;
    }
    Weak<HXSearchViewController> weak(this);
    popToRootViewControllerAnimated_completion(true, [weak](bool) {
        Ref<HXSearchViewController> self = weak.lock();
        if (!self) return;
        self->_settingSearchForString = false;
        self->searchBarSearchButtonClicked(self->_searchBar.get());
    });
}

void HXSearchViewController::p_searchIndexLoaded(OBNotification*) {
    // Loading is announced for one purpose, the first change of screen, so the observer goes
    // before anything else and the work below runs once.
    p_stopObserving(HXSearchControllerDidLoadIndex);
    Weak<HXSearchViewController> weak(this);
    // Left to the main run loop's default mode, so the screens don't change while the user is in
    // the middle of a scroll or another tracked touch.
    OBRunLoop::mainRunLoop()->performInModes({std::string(OBDefaultRunLoopMode)}, [weak] {
        Ref<HXSearchViewController> self = weak.lock();
        if (!self) return;
        if (!self->_pendingSearchText.empty()) {
            // The kept text is emptied before the search starts, so it can't be searched for twice
            // and p_configureAnimated doesn't see it as still waiting.
            const std::string text = std::exchange(self->_pendingSearchText, {});
            self->searchForString(text);
        } else if (!self->_settingSearchForString) {
            // Showing recents also removes the waiting screen, since it pops to the root. It is
            // skipped when a search is just being set up, as that does its own pop.
            self->p_showRecents();
        }
    });
}

// Page numbers stand in the result rows, so new pagination means filling them again.
void HXSearchViewController::p_searchPaginationResultsUpdated(OBNotification*) { p_reloadTables(); }

void HXSearchViewController::p_reloadTables() {
    for (UXTableViewController* c : {_resultsViewController.get(), _detailsViewController.get()})
        if (c && c->tableView()) c->tableView()->reloadData();
}

// Shows one kind of result in the details table, which is kept and used again for each kind. The
// source is switched first, then the table reloaded, then the screen pushed.
void HXSearchViewController::showAllResultsWithKind(int64_t kind) {
    if (!_detailsDataSource || !_detailsViewController) return;
    _detailsDataSource->updateForResultsKind(kind);
    UXTableView* table = _detailsViewController->tableView();
    table->reloadData();
    // The table may still be scrolled down from an earlier list, so it goes back to the first row.
    // The test comes first because an empty list has no row to scroll to.
    if (table->numberOfSections() > 0 && table->numberOfRowsInSection(0) > 0)
        table->scrollToRowAtIndexPath_atScrollPosition_animated(OBIndexPath::indexPathForRow_inSection(0, 0).get(),
                                                                UXTableViewScrollPositionTop, false);
    HXSearchController* search = searchController();
    _detailsViewController->navigationItem()->setTitle(search ? search->currentQuery() : std::string());
    pushViewController_animated(_detailsViewController.get(), true);
}

// --- Web search ------------------------------------------------------------------------------------------------------

Ref<OBURL> HXSearchViewController::webSearchURLForQuery(std::string_view base, const std::string& query) {
    // An empty query gives no address, and p_openSearchURL then does nothing.
    if (query.empty()) return nullptr;
    // Whole: the query's own "&", "#", "+" and "=" must not read as the address's separators.
    static const Ref<OBCharacterSet> allowed = [] {
        // The platform's set is copied before characters are taken out, so other users of it
        // aren't affected. The result is built once and kept for later calls.
        Ref<OBCharacterSet> set = OBCharacterSet::URLQueryAllowedCharacterSet()->mutableCopy();
        set->removeCharactersInString("&#+=?/;");
        return set;
    }();
    // A query of "R&D" is added as "R%26D" and "a+b" as "a%2Bb"; only the query is encoded, while
    // the base goes in unchanged.
    return OBURL::URLWithString(std::string(base) + obStringByAddingPercentEncodingWithAllowedCharacters(query, *allowed));
}

void HXSearchViewController::p_openSearchURL(std::string_view base) {
    Ref<OBURL> url = webSearchURLForQuery(base, _searchBar ? _searchBar->text() : std::string());
    if (!url) return;
    // A tool shows the screen without an application: the system's opener takes the address itself.
    if (UXApplication* app = UXApplication::sharedApplication()) app->openURL_options_completionHandler(url.get(), {}, {});
    else UXURLOpener::shared()->openURL(url.get());
}

void HXSearchViewController::searchWeb(OBObject*) { p_openSearchURL(kWebSearchURL); }
void HXSearchViewController::searchEncyclopedia(OBObject*) { p_openSearchURL(kEncyclopediaSearchURL); }

// --- Tables ------------------------------------------------------------------------------------------------------------

HXSearchTableViewDataSource* HXSearchViewController::p_dataSourceForTable(UXTableView* table) const {
    // A table is known by identity, and this is the one place where tables and sources are
    // matched. An unknown table, or one from before releaseViews, gives null, which the callers
    // turn into no rows or a plain cell.
    if (!table) return nullptr;
    if (_resultsViewController && table == _resultsViewController->tableView()) return _resultsDataSource.get();
    if (_detailsViewController && table == _detailsViewController->tableView()) return _detailsDataSource.get();
    return nullptr;
}

UXTableView* HXSearchViewController::p_resultsTable() const {
    return _resultsViewController ? _resultsViewController->tableView() : nullptr;
}

// Null when the screen on top has no table, as with the waiting screen.
UXTableView* HXSearchViewController::p_topTable() const {
    auto* top = dynamic_cast<UXTableViewController*>(topViewController());
    return top ? top->tableView() : nullptr;
}

int64_t HXSearchViewController::numberOfSectionsInTableView(UXTableView* table) {
    HXSearchTableViewDataSource* source = p_dataSourceForTable(table);
    return source ? source->numberOfSectionsInTableView(table) : 0;
}

int64_t HXSearchViewController::tableView_numberOfRowsInSection(UXTableView* table, int64_t section) {
    HXSearchTableViewDataSource* source = p_dataSourceForTable(table);
    return source ? source->tableView_numberOfRowsInSection(table, section) : 0;
}

Ref<UXTableViewCell> HXSearchViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    HXSearchTableViewDataSource* source = p_dataSourceForTable(table);
    // The table must be given some cell, so a bare one stands in when no source answers.
    if (!source) return UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, {});
    return source->tableView_cellForRowAtIndexPath_searchViewController(table, path, this);
}

void HXSearchViewController::tableView_willDisplayCell_forRowAtIndexPath(UXTableView* table, UXTableViewCell* cell, OBIndexPath* path) {
    HXSearchTableViewDataSource* source = p_dataSourceForTable(table);
    auto* resultCell = dynamic_cast<BESearchResultTableViewCell*>(cell);
    // Fills a result row once more just before it shows, so a cell built earlier still gets the
    // present title, page number and colours. Other kinds of row are left as they were made.
    if (!source || !resultCell || source->searchViewMode() != HXSearchViewModeResults) return;
    if (HXModelSearchResult* result = source->searchResultForTableIndexPath(path))
        _configureResultsCell_forSearchResult_inTableView(resultCell, result, table);
}

Ref<UXView> HXSearchViewController::tableView_viewForHeaderInSection(UXTableView* table, int64_t section) {
    HXSearchTableViewDataSource* source = p_dataSourceForTable(table);
    return tableView_viewForHeaderWithTitle(table, source ? source->titleForHeaderInSection(section) : std::string());
}

GFFloat HXSearchViewController::tableView_heightForRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    HXSearchTableViewDataSource* source = p_dataSourceForTable(table);
    // Three heights: rows of recents and suggestions are plain, a row with a result behind it is
    // measured, and in results mode a row without one is either the see-all row, also plain, or
    // the taller notice that nothing was found.
    if (!source || source->searchViewMode() != HXSearchViewModeResults) return kPlainRowHeight;
    if (HXModelSearchResult* result = source->searchResultForTableIndexPath(path)) return p_heightOfResultRow(result, table);
    return source->indexPathCorrespondsToSeeAllResultsRow(path) ? kPlainRowHeight : kNoResultsRowHeight;
}

// One off-screen cell measures every result row.
GFFloat HXSearchViewController::p_heightOfResultRow(HXModelSearchResult* result, UXTableView* table) {
    BESearchResultTableViewCell* cell = dummySearchResultsCell();
    // Filled by the same method as the visible cells, so the text measured is the text shown. A
    // field set for one and not the other would make rows too high or too low.
    _configureResultsCell_forSearchResult_inTableView(cell, result, table);
    return cell->intrinsicContentSize().height;
}

Ref<OBIndexPath> HXSearchViewController::tableView_willSelectRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    HXSearchTableViewDataSource* source = p_dataSourceForTable(table);
    if (_searchViewMode == HXSearchViewModeResults && source && path && source->numberOfResultsInSection(path->section()) == 0)
        return nullptr;
    return Ref<OBIndexPath>(path);
}

// Acts on a tapped row according to the mode of the list it stands in. The row is deselected
// first, so no mark is left behind whichever way the method ends.
void HXSearchViewController::tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    if (!table || !path) return;
    table->deselectRowAtIndexPath_animated(path, false);
    HXSearchTableViewDataSource* source = p_dataSourceForTable(table);
    HXSearchController* search = searchController();
    if (!source || !search) return;
    switch (source->searchViewMode()) {
    case HXSearchViewModeResults: {
        // A section without results still has a row to say so; tapping it does nothing.
        if (source->numberOfResultsInSection(path->section()) == 0) return;
        // The see-all row stands under the section's top list, not under all its results.
        if (source->indexPathCorrespondsToSeeAllResultsRow(path))
            return showAllResultsWithKind(source->p_resultKindForSection(path->section()));
        if (HXModelSearchResult* result = source->searchResultForTableIndexPath(path)) navigateToSearchResult(result);
        return;
    }
    case HXSearchViewModeSuggestions: {
        const auto& suggestions = source->suggestions();
        if (path->row() < 0 || size_t(path->row()) >= suggestions.size()) return;
        // Copied out of the list, so the text stays whole if the search it starts changes the
        // suggestions.
        const std::string suggestion = suggestions[size_t(path->row())];
        // A suggestion is either words to search for or a page number in encoded form. The first
        // runs a search, the second goes straight to the page.
        if (!HXSearchController::isEncodedResultForPageNumber(suggestion)) return searchForString(suggestion);
        const uint64_t index = HXSearchController::absolutePageIndexFromEncodedPageNumberResult(suggestion);
        // The decoder answers OBNotFound for text that names no page; moving there would pass on a
        // meaningless index.
        if (index != uint64_t(OBNotFound)) navigateToAbsolutePageIndex(index);
        return;
    }
    default:
        // The row is checked against the present count, because the list of recent searches may
        // have changed since the table was filled.
        if (path->row() >= 0 && uint64_t(path->row()) < search->recentSearchCount())
            searchForString(search->recentSearchQueryAtIndex(uint64_t(path->row())));
    }
}

void HXSearchViewController::scrollViewWillBeginDragging(UXScrollView*) {
    // Scrolling the list puts the keyboard away, so it doesn't cover the rows being looked for.
    if (_searchBar) _searchBar->searchField()->resignFirstResponder();
}

// --- Cells -------------------------------------------------------------------------------------------------------------

Ref<UXTableViewCell> HXSearchViewController::p_reusedCell(UXTableView* table, std::string_view identifier, int64_t style) {
    // Takes a used cell when the table has one and makes one otherwise. The style counts for new
    // cells only, so an identifier must be used with the same style throughout.
    if (Ref<UXTableViewCell> cell = table ? table->dequeueReusableCellWithIdentifier(std::string(identifier)) : nullptr) return cell;
    Ref<UXTableViewCell> cell;
    if (identifier == kNoResultsCell)
        cell = HXSearchTableViewNoResultsCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyle(style), std::string(identifier));
    else
        cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyle(style), std::string(identifier));
    // A new cell gets a selected background here so that p_styleSelection has a view to colour;
    // without one it does nothing.
    cell->setSelectedBackgroundView(UXView::make());
    return cell;
}

void HXSearchViewController::p_styleSelection(UXTableViewCell* cell) {
    if (_theme && cell->selectedBackgroundView()) cell->selectedBackgroundView()->setBackgroundColor(_theme->tableViewCellSelectedColor());
}

Ref<UXTableViewCell> HXSearchViewController::tableView_cellForSearchResult(UXTableView* table, OBObject* object) {
    auto* result = dynamic_cast<HXModelSearchResult*>(object);
    Ref<UXTableViewCell> reused = table ? table->dequeueReusableCellWithIdentifier(std::string(kBESearchTableViewCellResultsIdentifier)) : nullptr;
    // A used cell of another class becomes null in the cast, and a new one is made in its place.
    Ref<BESearchResultTableViewCell> cell = obCast<BESearchResultTableViewCell>(reused);
    if (!cell)
        cell = BESearchResultTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleSubtitle,
                                                                         std::string(kBESearchTableViewCellResultsIdentifier));
    if (result) _configureResultsCell_forSearchResult_inTableView(cell.get(), result, table);
    return cell;
}

// Fills a result cell, both for the list and for measuring. A glossary hit shows its term with a
// summary, while other hits show the title, page number and surrounding text. As cells are used
// again, each label must be set on both paths.
void HXSearchViewController::_configureResultsCell_forSearchResult_inTableView(BESearchResultTableViewCell* cell, HXModelSearchResult* result,
                                                                               UXTableView*) {
    if (!cell || !result) return;
    cell->setSelectedBackgroundView(emptyBackground(_theme.get()));
    HXSearchController* search = searchController();
    // Titles are looked up when first needed, not for the whole result list. Glossary hits are
    // left out because they show the term.
    if (result->title().empty() && result->rank() != HXSearchRankGlossaryTerm && search) search->resolveTitleForSearchResult(result);
    std::string detail;
    // A range starting at OBNotFound means nothing is bold, which holds until a branch finds a
    // match.
    OBRange bold{OBNotFound, 0};
    if (result->rank() == HXSearchRankGlossaryTerm) {
        cell->textLabel()->setText(obStringWithFormat(HXLocalizedString("Glossary: %@"), result->term()));
        const std::string summary = search ? search->summaryForGlossaryTerm(result->term()) : std::string();
        // A term without a summary still gets a line: for "osmosis" it reads "(Glossary entry for
        // 'osmosis')".
        detail = summary.empty() ? obStringWithFormat("(Glossary entry for '%@')", result->term()) : summary;
        const std::string query = search ? search->currentQuery() : std::string();
        // The match is looked up in the text that will be shown, because a glossary hit brings no
        // range of its own. An empty query is skipped, so nothing turns bold.
        if (!query.empty()) bold = obRangeOfString(detail, query);
        // Cleared outright, or a used cell would show the page number of the hit it held before.
        cell->pageNumberLabel()->setText({});
    } else {
        cell->textLabel()->setText(result->title().empty() ? result->term() : result->title());
        cell->pageNumberLabel()->setText(result->displayPageNumber());
        detail = result->context();
        bold = result->contextRangeForResult();
    }
    cell->detailTextLabel()->setText(detail);
    // The range counts characters of the detail text set just above, so the two must change
    // together.
    cell->detailTextLabel()->setBoldRange(bold);
    if (_theme) {
        cell->textLabel()->setTextColor(_theme->searchPopoverTextColor());
        cell->detailTextLabel()->setTextColor(_theme->searchPopoverTextColor());
    }
    cell->setNeedsLayout();
}

Ref<UXTableViewCell> HXSearchViewController::tableView_noResultsCellWithKind(UXTableView* table, int64_t kind) {
    Ref<UXTableViewCell> cell = p_reusedCell(table, kNoResultsCell, UXTableViewCellStyleSubtitle);
    p_styleSelection(cell.get());
    if (auto* none = dynamic_cast<HXSearchTableViewNoResultsCell*>(cell.get())) none->setSearchKind(kind);
    return cell;
}

Ref<UXTableViewCell> HXSearchViewController::tableView_seeAllResultsCellWithKind_count(UXTableView* table, int64_t kind, int64_t count) {
    const bool made = !table || !table->dequeueReusableCellWithIdentifier(std::string(kSeeAllResultsCell));
    Ref<UXTableViewCell> cell = p_reusedCell(table, kSeeAllResultsCell, UXTableViewCellStyleDefault);
    if (made && _webSearchButton && _webSearchButton->titleLabel()) {
        cell->textLabel()->setFont(_webSearchButton->titleLabel()->font());
        cell->textLabel()->setTextAlignment(UXTextAlignmentLeft);
    }
    p_styleSelection(cell.get());
    if (_theme) cell->textLabel()->setTextColor(_theme->searchPopoverTextColor());
    // The translation is looked up by the text with its placeholder, and the number is filled in
    // afterwards: a count of 12 gives "See all 12 text results…". Any kind other than text reads
    // as media.
    const char* format = kind == HXSearchResultKindText ? "See all %d text results…" : "See all %d media results…";
    cell->textLabel()->setText(obStringWithFormat(HXLocalizedString(format), count));
    return cell;
}

Ref<UXTableViewCell> HXSearchViewController::tableView_cellForPlainString(UXTableView* table, const std::string& text) {
    Ref<UXTableViewCell> cell = p_reusedCell(table, kTextCell, UXTableViewCellStyleDefault);
    // With no highlighted colour the text keeps its normal colour while the row is selected, so it
    // stays readable on the theme's selection colour.
    cell->textLabel()->setHighlightedTextColor(nullptr);
    if (table) cell->setBackgroundColor(table->backgroundColor());
    p_styleSelection(cell.get());
    if (_theme) cell->textLabel()->setTextColor(_theme->searchPopoverTextColor());
    cell->textLabel()->setText(text);
    return cell;
}

Ref<UXView> HXSearchViewController::tableView_viewForHeaderWithTitle(UXTableView* table, const std::string& title) {
    Ref<BESearchHeaderView> header = BESearchHeaderView::make({{0, 0}, {table ? table->bounds().size.width : 0, kHeaderHeight}});
    header->setTheme(_theme);
    header->textLabel()->setText(title);
    return header;
}

BESearchResultTableViewCell* HXSearchViewController::dummySearchResultsCell() {
    // Made on first use and kept, since building a cell for each measured row would be slow. The
    // pointer is borrowed and ends with releaseViews.
    if (!_dummySearchResultsCell) _dummySearchResultsCell = BESearchResultTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleSubtitle, {});
    return _dummySearchResultsCell.get();
}

// --- Going to a hit or a page ------------------------------------------------------------------------------------------

void HXSearchViewController::p_setupSpinner() {
    UXView* container = contentContainerView();
    if (!container) return;
    // An earlier spinner goes first, so two quick taps don't leave one behind that nothing points
    // to any more.
    p_removeSpinner();
    _progressView = UXView::make({{0, 0}, {kSpinnerSquare, kSpinnerSquare}});
    _progressView->setBackgroundColor(UXColor::blackColor());
    _progressView->layer()->setCornerRadius(kSpinnerCorner);
    const GFRect b = container->bounds();
    // Rounded down to whole points so the square and the spinner share a sharp centre: a container
    // 391 high gives 195, not 195.5.
    const GFPoint centre{std::floor(b.origin.x + b.size.width / 2), std::floor(b.origin.y + b.size.height / 2)};
    _progressView->setCenter(centre);
    container->addSubview(_progressView.get());
    _spinner = UXActivityIndicatorView::makeWithActivityIndicatorStyle(UXActivityIndicatorViewStyleWhiteLarge);
    container->addSubview(_spinner.get());
    _spinner->setCenter(centre);
    _progressView->setAlpha(0);
    _spinner->setAlpha(0);
    _spinner->startAnimating();
    // Seen only when the move takes longer than half a second.
    Ref<UXView> square = _progressView;
    // The animation holds both views itself, because p_removeSpinner may already have cleared the
    // fields when the delay ends.
    Ref<UXView> spinner = _spinner;
    UXView::animateWithDuration_delay_options_animations_completion(kSpinnerFadeSeconds, kSpinnerDelay, UXViewAnimationOptionCurveLinear,
                                                                    [square, spinner] {
                                                                        square->setAlpha(0.8);
                                                                        spinner->setAlpha(1);
                                                                    },
                                                                    {});
}

// Calling this with no spinner up does nothing, so the navigation methods can call it without a
// test.
void HXSearchViewController::p_removeSpinner() {
    if (_spinner) _spinner->removeFromSuperview();
    if (_progressView) _progressView->removeFromSuperview();
    _spinner = nullptr;
    _progressView = nullptr;
}

// The move waits for a later turn of the main run loop, so the tap can finish and the spinner is
// in place before the slower work starts. The result is held by the block, as the list it came
// from may be replaced meanwhile.
void HXSearchViewController::navigateToSearchResult(HXModelSearchResult* result) {
    p_setupSpinner();
    Weak<HXSearchViewController> weak(this);
    Ref<HXModelSearchResult> keep(result);
    OBRunLoop::mainRunLoop()->performBlock([weak, keep] {
        if (Ref<HXSearchViewController> self = weak.lock()) self->p_navigateToSearchResult_animated(keep.get(), true);
    });
}

// Works like navigateToSearchResult, but the index is a plain number and needs nothing to keep it
// alive.
void HXSearchViewController::navigateToAbsolutePageIndex(uint64_t index) {
    p_setupSpinner();
    Weak<HXSearchViewController> weak(this);
    OBRunLoop::mainRunLoop()->performBlock([weak, index] {
        if (Ref<HXSearchViewController> self = weak.lock()) self->p_navigateToAbsolutePageIndex_animated(index, true);
    });
}

// These messages are not in the delegate protocol set up in obRegister, so the delegate is asked
// whether it knows each one, and a delegate without it is passed over.
void HXSearchViewController::p_sendBookNavigation(const char* selector) {
    Ref<OBObject> d = _delegate.object();
    const OBSel sel = obSel(selector);
    if (d && obRespondsToSelector(d.get(), sel)) obSend<void>(d.get(), sel);
}

// Closes the search first and moves the book in the completion. The previews use it as well,
// without animation and without a spinner.
void HXSearchViewController::p_navigateToSearchResult_animated(HXModelSearchResult* result, bool animated) {
    p_removeSpinner();
    auto d = _delegate.lock();
    if (!d) return;
    Weak<HXSearchViewController> weak(this);
    Ref<HXModelSearchResult> keep(result);
    // The screen is held weakly through the closing, so the delegate has to keep it until it calls
    // the completion; if the screen or the search controller is gone by then, the book stays where
    // it is.
    d->searchFinished_completion(animated, [weak, keep] {
        Ref<HXSearchViewController> self = weak.lock();
        auto d = self ? self->_delegate.lock() : decltype(self->_delegate.lock()){};
        HXSearchController* search = self ? self->searchController() : nullptr;
        if (!d || !search) return;
        // The place being left is recorded before the move, since afterwards the book would
        // already stand at the new one. The new place goes into the history after the move for the
        // same reason.
        self->p_sendBookNavigation("recordOutgoingMajorNavigationJump");
        Ref<HXModelNavigableAnchor> anchor = search->anchorForSelectedSearchResult(keep.get());
        d->navigateToSearchResult(anchor.get());
        self->p_sendBookNavigation("recordCurrentLocationInHistory");
        self->p_sendBookNavigation("updateNavigationAffordances");
    });
}

void HXSearchViewController::p_navigateToAbsolutePageIndex_animated(uint64_t index, bool animated) {
    p_removeSpinner();
    auto d = _delegate.lock();
    if (!d) return;
    Weak<HXSearchViewController> weak(this);
    // The same order as for a result: the search closes, the old place is recorded, then the book
    // turns. No anchor is needed, so the search controller isn't asked.
    d->searchFinished_completion(animated, [weak, index] {
        Ref<HXSearchViewController> self = weak.lock();
        auto d = self ? self->_delegate.lock() : decltype(self->_delegate.lock()){};
        if (!d) return;
        self->p_sendBookNavigation("recordOutgoingMajorNavigationJump");
        d->navigateToAbsolutePageIndex(index);
    });
}

// --- Previews ----------------------------------------------------------------------------------------------------------

Ref<UXViewController> HXSearchViewController::previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) {
    // Finds the row under the finger and asks the delegate for a preview of it. Suggestions have
    // one only when they stand for a page; recents have none. Whatever fails on the way ends in
    // the same place, with an error signal and null.
    UXTableView* table = context ? dynamic_cast<UXTableView*>(context->sourceView()) : nullptr;
    HXSearchTableViewDataSource* source = p_dataSourceForTable(table);
    Ref<OBIndexPath> path = table ? table->indexPathForRowAtPoint(location) : nullptr;
    auto d = _delegate.lock();
    HXSearchController* search = searchController();
    Ref<UXViewController> preview;
    if (path && source && d && search) {
        if (source->searchViewMode() == HXSearchViewModeSuggestions) {
            const auto& suggestions = source->suggestions();
            const size_t row = size_t(std::max<int64_t>(0, path->row()));
            if (row < suggestions.size() && HXSearchController::isEncodedResultForPageNumber(suggestions[row])) {
                const uint64_t index = HXSearchController::absolutePageIndexFromEncodedPageNumberResult(suggestions[row]);
                preview = d->previewViewControllerForSearchController_absolutePageIndex(this, index);
                // The page is attached to the preview so that the commit can find it without the
                // row. The address of the key tells the two kinds apart, not its value, which is 0
                // for both.
                if (preview) obSetAssociatedObject(preview.get(), &kPagePreviewKey, OBValue(int64_t(index)));
            }
        } else if (source->searchViewMode() == HXSearchViewModeResults) {
            const int64_t n = source->numberOfResultsInSection(path->section());
            // The test on the row leaves out the rows that aren't results. The notice in an empty
            // section has n = 0, and a row at or past the number of results has nothing to
            // preview.
            HXModelSearchResult* result = n > 0 && path->row() < n ? source->searchResultForTableIndexPath(path.get()) : nullptr;
            if (result) {
                Ref<HXModelNavigableAnchor> anchor = search->anchorForSelectedSearchResult(result);
                preview = d->previewViewControllerForSearchController_storageAnchor(this, anchor.get());
                // Attached as a counted reference, so the result lives as long as the preview,
                // even if the list is replaced while the finger is down.
                if (preview) obSetAssociatedObject(preview.get(), &kResultPreviewKey, OBValue(Ref<OBObject>(result)));
            }
        }
    }
    if (!preview) {
        UXNotificationFeedbackBehavior::make()->notificationOccurred(UXNotificationFeedbackTypeError);
        return nullptr;
    }
    // The table and path can't be null here: a preview is made only when both were found. The
    // row's frame tells the platform which part to keep in focus.
    if (UXTableViewCell* cell = table->cellForRowAtIndexPath(path.get())) context->setSourceRect(cell->frame());
    return preview;
}

// Goes to what the preview showed, reading back what was attached when it was made. The mode of
// the list decides which key to look under. The move isn't animated, as the preview is already
// growing to fill the screen.
void HXSearchViewController::previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* controller) {
    UXTableView* table = context ? dynamic_cast<UXTableView*>(context->sourceView()) : nullptr;
    HXSearchTableViewDataSource* source = p_dataSourceForTable(table);
    if (!source || !controller) return;
    UXTransaction::begin();
    if (source->searchViewMode() == HXSearchViewModeSuggestions) {
        const OBValue index = obGetAssociatedObject(controller, &kPagePreviewKey);
        // The test for a number tells page 0 from a preview with nothing attached.
        if (index.isNumber()) p_navigateToAbsolutePageIndex_animated(uint64_t(index.longLongValue()), false);
    } else if (source->searchViewMode() == HXSearchViewModeResults) {
        if (auto* result = dynamic_cast<HXModelSearchResult*>(obGetAssociatedObject(controller, &kResultPreviewKey).object().get()))
            p_navigateToSearchResult_animated(result, false);
    }
    UXTransaction::commit();
}

// --- Registration --------------------------------------------------------------------------------------------------------

void HXSearchViewController::obRegister(OBRegistry& r) {
    using C = HXSearchViewController;
    // Five messages a delegate must answer: two that move the book, one that closes the search and
    // two that make previews. The history messages sent by p_sendBookNavigation are left out on
    // purpose of this list's meaning: they are asked for at run time.
    r.protocol("HXSearchViewControllerDelegate")
        .required<void(HXModelNavigableAnchor*)>("navigateToSearchResult:")
        .required<void(uint64_t)>("navigateToAbsolutePageIndex:")
        .required<void(bool, std::function<void()>)>("searchFinished:completion:")
        .required<Ref<UXViewController>(OBObject*, uint64_t)>("previewViewControllerForSearchController:absolutePageIndex:")
        .required<Ref<UXViewController>(OBObject*, HXModelNavigableAnchor*)>("previewViewControllerForSearchController:storageAnchor:");
    // Other code reaches these methods by the names in the strings, among them the footer buttons
    // and the Cancel item above. A name must stay as it is even when its method is called
    // something else, as with "wikipediaSearchButton". The platform's own life-cycle calls are
    // entered as dispatched, and their methods pass on to the base class where it has a part to
    // play.
    r.def<C, HXNavigationViewController>("HXSearchViewController")
        // The book view makes it by name ("initWithSearchController:" follows): this folder is added after it.
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("UXViewControllerPreviewingDelegate")
        .adopts("UXSearchBarDelegate")
        .adopts("UXTableViewDelegate")
        .adopts("UXTableViewDataSource")
        .adopts("RVKKeyboardObserver")
        .exposed("initWithSearchController:", &C::initWithSearchController)
        .exposed("searchForString:", &C::searchForString)
        .exposed("navigateToSearchResult:", &C::navigateToSearchResult)
        .exposed("navigateToAbsolutePageIndex:", &C::navigateToAbsolutePageIndex)
        .exposed("showAllResultsWithKind:", &C::showAllResultsWithKind)
        .exposed("searchWeb:", &C::searchWeb)
        .exposed("searchEncyclopedia:", &C::searchEncyclopedia)
        .property("theme", &C::theme, &C::setTheme)
        .exposed("stylizeForTheme", &C::stylizeForTheme)
        .exposed("tableView:cellForSearchResult:", &C::tableView_cellForSearchResult)
        .exposed("_configureResultsCell:forSearchResult:inTableView:", &C::_configureResultsCell_forSearchResult_inTableView)
        .exposed("tableView:noResultsCellWithKind:", &C::tableView_noResultsCellWithKind)
        .exposed("tableView:seeAllResultsCellWithKind:count:", &C::tableView_seeAllResultsCellWithKind_count)
        .exposed("tableView:cellForPlainString:", &C::tableView_cellForPlainString)
        .exposed("tableView:viewForHeaderWithTitle:", &C::tableView_viewForHeaderWithTitle)
        .exposed("dummySearchResultsCell", &C::dummySearchResultsCell)
        .exposed("numberOfSectionsInTableView:", &C::numberOfSectionsInTableView)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:canEditRowAtIndexPath:", &C::tableView_canEditRowAtIndexPath)
        .exposed("tableView:canMoveRowAtIndexPath:", &C::tableView_canMoveRowAtIndexPath)
        .exposed("tableView:willDisplayCell:forRowAtIndexPath:", &C::tableView_willDisplayCell_forRowAtIndexPath)
        .exposed("tableView:viewForHeaderInSection:", &C::tableView_viewForHeaderInSection)
        .exposed("tableView:heightForHeaderInSection:", &C::tableView_heightForHeaderInSection)
        .exposed("tableView:heightForRowAtIndexPath:", &C::tableView_heightForRowAtIndexPath)
        .exposed("tableView:willSelectRowAtIndexPath:", &C::tableView_willSelectRowAtIndexPath)
        .exposed("tableView:didSelectRowAtIndexPath:", &C::tableView_didSelectRowAtIndexPath)
        .exposed("scrollViewWillBeginDragging:", &C::scrollViewWillBeginDragging)
        .exposed("searchBar:textDidChange:", &C::searchBar_textDidChange)
        .exposed("searchBarSearchButtonClicked:", &C::searchBarSearchButtonClicked)
        .exposed("previewingContext:viewControllerForLocation:", &C::previewingContext_viewControllerForLocation)
        .exposed("previewingContext:commitViewController:", &C::previewingContext_commitViewController)
        .exposed("keyboardWillShowOrDock:", &C::keyboardWillShowOrDock)
        .exposed("keyboardWillHideOrUndock:", &C::keyboardWillHideOrUndock)
        .exposed("keyboardWillChangeFrame:", &C::keyboardWillChangeFrame)
        .exposed("p_isBottomViewVisible", &C::p_isBottomViewVisible)
        .exposed("p_bestPopoverHeight", &C::p_bestPopoverHeight)
        .exposed("p_showBottomView:animated:", &C::p_showBottomView_animated)
        .exposed("p_changeToSize:animated:", &C::p_changeToSize_animated)
        .exposed("p_dismissSearchView:", &C::p_dismissSearchView)
        .exposed("p_showRecents", &C::p_showRecents)
        .exposed("p_searchForSuggestion:", &C::p_searchForSuggestion)
        .exposed("searchController", &C::searchController)
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("statusBarOwner", &C::statusBarOwner, &C::setStatusBarOwner)
        .property("searchingForPredeterminedString", &C::searchingForPredeterminedString, &C::setSearchingForPredeterminedString)
        .property("searchViewMode", &C::searchViewMode, &C::setSearchViewMode)
        .exposed("searchBar", &C::searchBar)
        .exposed("resultsViewController", &C::resultsViewController)
        .exposed("detailsViewController", &C::detailsViewController)
        .exposed("webSearchButton", &C::webSearchButton)
        .exposed("wikipediaSearchButton", &C::encyclopediaSearchButton)
        .exposed("dividerView", &C::dividerView)
        .exposed("searchView", &C::searchView)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewWillLayoutSubviews", &C::impl_viewWillLayoutSubviews)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("didReceiveMemoryWarning", &C::impl_didReceiveMemoryWarning)
        .dispatched("willTransitionToTraitCollection:withTransitionCoordinator:", &C::impl_willTransitionToTraitCollection)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("didPresentViewController:", &C::impl_didPresentViewController)
        .dispatched("prefersStatusBarHidden", &C::prefersStatusBarHidden)
        .dispatched("preferredStatusBarStyle", &C::preferredStatusBarStyle)
        .dispatched("shouldAutorotate", &C::shouldAutorotate)
        .exposed("releaseViews", &C::releaseViews);
}
