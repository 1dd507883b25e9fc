/*
 * Drives the search screen against a search controller working on a book package written for the
 * tests, and checks what the lists show and what the book is told. The fixture builds window,
 * presenter, package, controller and screen afresh for each test; a test then usually loads the
 * index, presents the screen and calls its delegate methods as the toolkit would. Searches finish
 * in the background and animations follow a manual clock, so results are waited for through the
 * pump before they are read. TBook keeps its calls in one ordered list, which lets a test check
 * their order as well as their presence.
 */
#include "app/textbook/search/HXSearchViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/controls/BESearchResultLabel.h"
#include "app/reader/shell/controls/BESearchResultTableViewCell.h"
#include "app/textbook/model/HXModelNavigableAnchor.h"
#include "app/textbook/search/HXModelSearchResult.h"
#include "app/textbook/search/HXSearchController.h"
#include "app/textbook/search/HXSearchTableViewDataSource.h"
#include "app/textbook/search/testing/HXSearchTestPackage.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXFeedbackLog.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTableViewController.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXURLOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The book view controller as the screen meets it: it notes each call and closes the search at once.
class TBook : public OBObject, public HXSearchViewControllerDelegate {
public:
    void navigateToSearchResult(HXModelNavigableAnchor*) override { heard.push_back("go to hit"); }
    void navigateToAbsolutePageIndex(uint64_t index) override { heard.push_back("go to page " + std::to_string(index)); }
    // Runs the completion before returning, so whatever the screen does after closing lands in
    // heard right behind this entry. Calling an empty std::function throws, hence the test before
    // the call.
    void searchFinished_completion(bool animated, std::function<void()> completion) override {
        heard.push_back(animated ? "finished animated" : "finished");
        if (completion) completion();
    }
    // Returns whatever the test has put in preview, which is null until then, so one test can
    // cover both a book that gives no preview and one that does.
    Ref<UXViewController> previewViewControllerForSearchController_absolutePageIndex(OBObject*, uint64_t index) override {
        heard.push_back("preview page " + std::to_string(index));
        return preview;
    }
    Ref<UXViewController> previewViewControllerForSearchController_storageAnchor(OBObject*, HXModelNavigableAnchor*) override {
        heard.push_back("preview hit");
        return preview;
    }
    // Entry point for the functions that SetUp registers by name; they have no override in this
    // class.
    void note(const char* what) { heard.push_back(what); }
    // Holds the calls in the order they came. Nothing but a test empties it, so a test that wants
    // only later calls clears it first.
    std::vector<std::string> heard;
    Ref<UXViewController> preview;
};

class HXSearchViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The registry is shared by the whole process while SetUp runs before each test. The
        // initialiser of a local static runs once, so the class is registered by the first test
        // only.
        static bool once = [] {
            OBRegistry::shared()
                .def<TBook, OBObject>("THXSearchBook")
                .adopts("HXSearchViewControllerDelegate")
                .function("recordOutgoingMajorNavigationJump", +[](OBObject* s, OBSel) { static_cast<TBook*>(s)->note("jump"); })
                .function("recordCurrentLocationInHistory", +[](OBObject* s, OBSel) { static_cast<TBook*>(s)->note("history"); })
                .function("updateNavigationAffordances", +[](OBObject* s, OBSel) { static_cast<TBook*>(s)->note("affordances"); });
            return true;
        }();
        (void)once;
        package.writeSearchBook();
        // The tests present the screen from this controller and anchor the pop-over to its view,
        // so it has to be in the window and laid out first.
        window->setRootViewController(presenter.get());
        window->layoutIfNeeded();
        screen->setTheme(VXTheme::themeWithIdentifier(kVXThemeIdentifierDefaultPageTheme).get());
        screen->setDelegate(book.get());
    }
    // Starts the load and pumps until the controller reports the index ready. A failed ASSERT
    // returns from this helper only, so the test is marked as failed but its body still runs on.
    void loadIndex() {
        controller->loadIndex();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return controller->indexLoaded(); }));
    }
    // Style and anchor are set before presenting. Passing false leaves out the settling, for a
    // test that holds the controller's lock and wants to look at the screen while the load is
    // still held up.
    void presentInPopover(bool settled = true) {
        screen->setModalPresentationStyle(UXModalPresentationStylePopover);
        screen->popoverPresentationController()->setSourceView(presenter->view());
        screen->popoverPresentationController()->setSourceRect({{100, 100}, {40, 40}});
        presenter->presentViewController_animated_completion(screen.get(), false, {});
        if (settled) settle();
    }
    // The first drain lets queued work change the screen, the layout pass applies the change, and
    // the second drain runs whatever that pass has queued in turn.
    void settle() {
        OBTestPump::drain();
        screen->view()->layoutIfNeeded();
        OBTestPump::drain();
    }
    // The main list. The see-all list has a table of its own, reached through
    // detailsViewController.
    UXTableView* table() const { return screen->resultsViewController()->tableView(); }
    // Asks the screen for the cell instead of reading it from the table, so the row need not be
    // scrolled into view.
    std::string textAt(UXTableView* t, int64_t row, int64_t section = 0) const {
        Ref<UXTableViewCell> cell = screen->tableView_cellForRowAtIndexPath(t, OBIndexPath::indexPathForRow_inSection(row, section).get());
        return cell->textLabel()->text();
    }
    // Calls the selection handler directly, which means tableView_willSelectRowAtIndexPath is not
    // consulted; a test of refused rows has to call that itself.
    void select(UXTableView* t, int64_t row, int64_t section = 0) {
        screen->tableView_didSelectRowAtIndexPath(t, OBIndexPath::indexPathForRow_inSection(row, section).get());
    }
    // Waits on the background work, moving the manual clock on whenever only time can move things (animations).
    static bool waitFor(const std::function<bool()>& pred) {
        // Time moves by 0.05 only while the condition fails and nothing else is running, so timers
        // do not overtake background work. The condition can be evaluated twice in a round and
        // must therefore have no side effects.
        return OBTestPump::runUntil([&] {
            if (!pred() && OBTestPump::systemIsIdle()) OBTestPump::runFor(0.05);
            return pred();
        });
    }
    // Both signs are needed: the recents change before the list does, and results mode may be left
    // over from an earlier search. The data source is checked for null before its mode is read.
    bool resultsShow(const std::string& query) {
        return waitFor([&] {
            // The search's completion records it among the recents before the list reloads.
            return controller->recentSearchQueryAtIndex(0) == query && screen->resultsDataSource() &&
                   screen->resultsDataSource()->searchViewMode() == HXSearchViewModeResults;
        });
    }

    // Members are built in this order and destroyed in reverse, so the device is set before the
    // window and screen exist, and the package outlives the controller that takes its root. The
    // controller is made before SetUp writes the book, so the index must not be loaded until SetUp
    // has run.
    PSDeviceModelScope tablet{PSDeviceModel::tablet()};
    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
    Ref<UXViewController> presenter = UXViewController::make();
    HXSearchTestPackage package;
    Ref<HXSearchController> controller = HXSearchController::makeWithDocumentRoot(package.root.get());
    Ref<HXSearchViewController> screen = HXSearchViewController::makeWithSearchController(controller.get());
    Ref<TBook> book = adopt(new TBook());
};

}  // namespace

TEST_F(HXSearchViewControllerTest, ASearchAskedWhileTheIndexLoadsWaitsOnTheLoadingScreenThenShowsItsResultsWithoutTheKeyboard) {
    // Set before presenting, for a search whose text comes from code and not from typing.
    // loadIndex is not called in this test, so it also depends on the screen starting the load by
    // itself.
    screen->setSearchingForPredeterminedString(true);
    {
        // The load cannot finish while the test holds the controller's lock.
        std::lock_guard hold(controller->searchRefTextLock());
        presentInPopover(false);
        ASSERT_EQ(screen->topViewController(), screen->noIndexViewController());
        EXPECT_EQ(screen->noIndexLabel()->text(), "Search Index Loading…");
        screen->view()->layoutIfNeeded();
        EXPECT_EQ(screen->noIndexViewController()->navigationItem()->titleView(), screen->noIndexView()) << "in a pop-over it stands in the bar";
        // With the index not ready, the query is parked in pendingSearchText. Leaving this block
        // releases the lock, and the parked query then has to run without being asked for again.
        screen->searchForString("light");
        EXPECT_EQ(screen->pendingSearchText(), "light");
    }
    ASSERT_TRUE(resultsShow("light"));
    settle();
    EXPECT_EQ(screen->topViewController(), screen->resultsViewController());
    EXPECT_EQ(screen->searchBar()->text(), "light");
    EXPECT_FALSE(screen->searchBar()->searchField()->isFirstResponder());
    EXPECT_GT(screen->preferredContentSize().height, HXSearchViewController::kBarHeight) << "the list shows under the bar";
    EXPECT_EQ(screen->footerView()->alpha(), 1);

    // A glossary hit without a summary: the stand-in text, the query's first place in bold.
    Ref<UXTableViewCell> cell = screen->tableView_cellForRowAtIndexPath(table(), OBIndexPath::indexPathForRow_inSection(0, 0).get());
    auto* hit = dynamic_cast<BESearchResultTableViewCell*>(cell.get());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->textLabel()->text(), "Glossary: light reaction");
    EXPECT_EQ(hit->detailTextLabel()->text(), "(Glossary entry for 'light reaction')");
    // Counting from zero, the opening parenthesis is 0, the quote mark is 20 and the l of light is
    // 21. The query has 5 letters, so the range covers 21 to 25 and leaves out the second word.
    EXPECT_EQ(hit->detailTextLabel()->boldRange(), (OBRange{21, 5}));
    // A paragraph hit: its title (or term), page label and context with the hit in bold.
    Ref<UXTableViewCell> second = screen->tableView_cellForRowAtIndexPath(table(), OBIndexPath::indexPathForRow_inSection(1, 0).get());
    auto* paragraph = dynamic_cast<BESearchResultTableViewCell*>(second.get());
    ASSERT_TRUE(paragraph);
    EXPECT_FALSE(paragraph->detailTextLabel()->text().empty());
    EXPECT_NE(paragraph->detailTextLabel()->boldRange().location, uint64_t(OBNotFound));
    EXPECT_EQ(screen->tableView_heightForRowAtIndexPath(table(), OBIndexPath::indexPathForRow_inSection(1, 0).get()),
              BESearchResultTableViewCell::rowHeight());
}

TEST_F(HXSearchViewControllerTest, TypingAsksForSuggestionsOncePerPauseAndEmptyingTheTextShowsTheRecents) {
    loadIndex();
    presentInPopover();
    EXPECT_EQ(screen->topViewController(), screen->resultsViewController());
    EXPECT_EQ(screen->resultsDataSource()->searchViewMode(), HXSearchViewModeRecents);
    EXPECT_EQ(screen->preferredContentSize().height, HXSearchViewController::kBarHeight) << "no recents: only the bar";

    // The steps bracket the pause. The first change comes at 0 and the second at 0.2; at 0.4
    // nothing has been asked, though the first would have been due had it not been put off. At
    // 0.5, which is 0.3 after the last change, the request goes out.
    screen->searchBar_textDidChange(screen->searchBar(), "li");
    OBTestPump::runFor(0.2);
    screen->searchBar_textDidChange(screen->searchBar(), " lig ");
    OBTestPump::runFor(0.2);
    EXPECT_NE(screen->resultsDataSource(), screen->suggestionsDataSource()) << "the second change put the request off";
    OBTestPump::runFor(0.1);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return screen->resultsDataSource() == screen->suggestionsDataSource(); }));
    // The blanks around the typed text are dropped before the request is made.
    EXPECT_EQ(controller->currentQuery(), "lig");
    EXPECT_EQ(screen->suggestionsDataSource()->suggestions(), controller->suggestionResults());
    EXPECT_FALSE(controller->suggestionResults().empty());
    // The suggestions' pop-over: ten rows, or 440 points when the rows have no height, within the most it may take.
    table()->setRowHeight(0);
    const GFFloat fixed = 2 * HXSearchViewController::kBarHeight - 1;
    // Only the list's share is capped: it gets 440 or what the fixed part leaves of 1000,
    // whichever is less, and the 22 is added outside that limit.
    EXPECT_EQ(screen->p_bestPopoverHeight(), fixed + 22 + std::min<GFFloat>(440, 1000 - fixed));
    table()->setRowHeight(30);
    // Ten rows of 30 points make 300, which now replaces the 440 used for rows without a height.
    EXPECT_EQ(screen->p_bestPopoverHeight(), fixed + 22 + 300);

    // Text made only of blanks counts as empty. No search has been run in this test, so there are
    // no recents either and the pop-over shrinks back to the bar.
    screen->searchBar_textDidChange(screen->searchBar(), "  ");
    settle();
    EXPECT_TRUE(screen->suggestionsDataSource()->suggestions().empty());
    EXPECT_EQ(screen->resultsDataSource()->searchViewMode(), HXSearchViewModeRecents);
    EXPECT_EQ(screen->preferredContentSize().height, HXSearchViewController::kBarHeight);
}

TEST_F(HXSearchViewControllerTest, ChoosingRowsShowsAllOfAKindMovesTheBookOrSearchesAgain) {
    loadIndex();
    presentInPopover();
    screen->searchForString("light");
    ASSERT_TRUE(resultsShow("light"));
    settle();
    // The text section: three top hits and the see-all row under them.
    ASSERT_EQ(screen->tableView_numberOfRowsInSection(table(), 0), 4);
    // The two fours differ in meaning: the section has 3 hits plus this row at index 3, while the
    // text counts all 4 hits found.
    EXPECT_EQ(textAt(table(), 3), "See all 4 text results…");
    // Only the screen's own results mode refuses rows of a section without results.
    Ref<OBIndexPath> none = OBIndexPath::indexPathForRow_inSection(0, 1);
    // Returning the path lets the selection go on, and returning null refuses it.
    EXPECT_EQ(screen->tableView_willSelectRowAtIndexPath(table(), none.get()).get(), none.get());
    // The refusal depends on the screen's own mode and not on the data source's, which is already
    // in results mode here. The test therefore sets the screen's mode by hand and takes it out of
    // results mode again before going on.
    screen->setSearchViewMode(HXSearchViewModeResults);
    EXPECT_EQ(screen->tableView_willSelectRowAtIndexPath(table(), none.get()), nullptr);
    screen->setSearchViewMode(HXSearchViewModeRecents);
    select(table(), 0, 1);  // the media section's no-results row
    EXPECT_EQ(screen->topViewController(), screen->resultsViewController());

    select(table(), 3);
    // The details list is pushed with an animation, so the wait has to move the clock until the
    // navigation is idle again.
    ASSERT_TRUE(waitFor([&] { return screen->navigationState() == HXNavigationViewController::StateIdle; }));
    EXPECT_EQ(screen->topViewController(), screen->detailsViewController());
    EXPECT_EQ(screen->detailsViewController()->navigationItem()->title(), "light");
    EXPECT_TRUE(screen->detailsDataSource()->showTextResults());
    EXPECT_FALSE(screen->detailsDataSource()->showMediaResults());
    UXTableView* details = screen->detailsViewController()->tableView();
    // The screen answers for both tables, and the table passed in decides which list is meant.
    // Here the 4 rows are all hits, with no see-all row.
    EXPECT_EQ(screen->tableView_numberOfRowsInSection(details, 0), 4);
    EXPECT_EQ(details->contentOffset().y, details->rectForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(0, 0).get()).origin.y)
        << "the first hit at the top";

    // A hit: the search closes, then the book records the jump around the move.
    screen->tableView_didSelectRowAtIndexPath(details, OBIndexPath::indexPathForRow_inSection(1, 0).get());
    // The spinner is up as soon as the handler returns. The move is finished by queued work, and
    // once the drain has run it the spinner is gone.
    EXPECT_TRUE(screen->spinner() && screen->spinner()->superview());
    OBTestPump::drain();
    EXPECT_EQ(book->heard, (std::vector<std::string>{"finished animated", "jump", "go to hit", "history", "affordances"}));
    EXPECT_EQ(screen->spinner(), nullptr);
}

TEST_F(HXSearchViewControllerTest, PageSuggestionsGoToTheirPageAndOthersSearch) {
    loadIndex();
    presentInPopover();
    screen->searchBar_textDidChange(screen->searchBar(), "light");
    OBTestPump::runFor(0.3);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return screen->resultsDataSource() == screen->suggestionsDataSource(); }));
    // The rows are replaced by hand to choose the tokens. After the prefix come two parts split by
    // a comma, and the second is the page index: 14,13 leads to page 13, while the negative index
    // in x,-2 leads nowhere. A row without the prefix is an ordinary query.
    screen->suggestionsDataSource()->setSuggestions(
        {"kHXSearchControllerPageNumberToken-14,13", "kHXSearchControllerPageNumberToken-x,-2", "photon"});
    // This row goes first, while heard is still empty, so that its silence can be checked without
    // clearing the list.
    select(table(), 1);
    OBTestPump::drain();
    EXPECT_TRUE(book->heard.empty()) << "a page that is not found does nothing";
    select(table(), 0);
    OBTestPump::drain();
    // Unlike a move to a hit, a move to a page is not followed by the history and affordances
    // calls.
    EXPECT_EQ(book->heard, (std::vector<std::string>{"finished animated", "jump", "go to page 13"}));
    select(table(), 2);
    ASSERT_TRUE(resultsShow("photon"));
    EXPECT_EQ(screen->searchBar()->text(), "photon");
    EXPECT_EQ(controller->recentSearchQueryAtIndex(0), "photon");
}

TEST_F(HXSearchViewControllerTest, PreviewsOfHitsAndPagesCommitWithoutAnimationAndAMissFeelsTheHaptic) {
    loadIndex();
    presentInPopover();
    screen->searchForString("light");
    ASSERT_TRUE(resultsShow("light"));
    settle();
    // The row's rect is read from the table below, so the table's layout must be up to date.
    table()->layoutIfNeeded();
    // The table is the context's source view, so the touch point and the source rect are in the
    // same coordinates as the row's rect.
    Ref<UXPreviewingContext> context = UXPreviewingContext::make(screen.get(), screen.get(), table());
    const GFRect row = table()->rectForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(1, 0).get());
    const GFPoint inRow{row.origin.x + 10, row.origin.y + row.size.height / 2};

    // The log is shared by the whole process. Without this, entries left by earlier tests would
    // spoil the count of one.
    UXFeedbackLog::shared()->clear();
    EXPECT_EQ(screen->previewingContext_viewControllerForLocation(context.get(), inRow), nullptr) << "the book gave none";
    ASSERT_EQ(UXFeedbackLog::shared()->entries().size(), 1u);
    EXPECT_EQ(UXFeedbackLog::shared()->entries()[0].value, 2);

    book->preview = UXViewController::make();
    // The first try has already left a preview entry, so the list is emptied to hold only the
    // second try and its commit.
    book->heard.clear();
    Ref<UXViewController> preview = screen->previewingContext_viewControllerForLocation(context.get(), inRow);
    ASSERT_EQ(preview, book->preview);
    EXPECT_EQ(context->sourceRect(), row);
    screen->previewingContext_commitViewController(context.get(), preview.get());
    EXPECT_EQ(book->heard, (std::vector<std::string>{"preview hit", "finished", "jump", "go to hit", "history", "affordances"}));
}

TEST_F(HXSearchViewControllerTest, FullScreenTheScreensCarryCancelAndTheHeaderSitsUnderTheStatusBar) {
    // This scope lies inside the fixture's tablet scope and lasts to the end of the test. The
    // window and the screen were already built under the tablet.
    PSDeviceModelScope phone{PSDeviceModel::phone()};
    loadIndex();
    presenter->presentViewController_animated_completion(screen.get(), false, {});
    settle();
    ASSERT_TRUE(screen->isFullScreen());
    EXPECT_TRUE(screen->shouldAutorotate());
    UXBarButtonItem* cancel = screen->resultsViewController()->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(screen->detailsViewController()->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(screen->headerView()->frame().origin.y, screen->topPadding());
    EXPECT_EQ(screen->detailsViewController()->tableView()->estimatedRowHeight(), 77);
    // Fires the button by sending its action to its target, with the button itself as sender.
    // Cancelling closes the search and nothing more, so no jump may follow in heard.
    obSend<void>(cancel->target(), cancel->action(), static_cast<OBObject*>(cancel));
    EXPECT_EQ(book->heard, (std::vector<std::string>{"finished animated"}));
}

TEST_F(HXSearchViewControllerTest, TheWebSearchesSendTheWholeQueryPercentEncoded) {
    // Left as they are, & and = would read as separators, # would start a fragment and + may be
    // read as a blank, so each must be escaped: & becomes %26 and # becomes %23. Letters outside
    // ASCII are escaped by UTF-8 byte, which turns the one letter é into %C3%A9.
    struct Case {
        std::string query, url;
    } cases[] = {
        {"photon", "x-web-search://?photon"},
        {"a&b#c+d=e", "x-web-search://?a%26b%23c%2Bd%3De"},
        {"light reaction?", "x-web-search://?light%20reaction%3F"},
        {"Café", "x-web-search://?Caf%C3%A9"},
    };
    for (const Case& c : cases) {
        Ref<OBURL> url = HXSearchViewController::webSearchURLForQuery(HXSearchViewController::kWebSearchURL, c.query);
        ASSERT_TRUE(url) << c.query;
        EXPECT_EQ(url->absoluteString(), c.url);
    }
    // An empty query gives a null URL, not an address with nothing after the question mark.
    EXPECT_FALSE(HXSearchViewController::webSearchURLForQuery(HXSearchViewController::kWebSearchURL, ""));

    // The opener is shared too, so addresses opened by earlier tests are forgotten first.
    UXURLOpener::shared()->reset();
    loadIndex();
    presentInPopover();
    EXPECT_EQ(screen->webSearchButton()->titleForState(UXControlStateNormal), "Search Web");
    EXPECT_EQ(screen->encyclopediaSearchButton()->titleForState(UXControlStateNormal), "Search Wikipedia");
    // No search is asked for here, so the buttons have to take their query from the bar's text.
    screen->searchBar()->setText("a&b");
    screen->webSearchButton()->sendActionsForControlEvents(UXControlEventTouchUpInside);
    screen->encyclopediaSearchButton()->sendActionsForControlEvents(UXControlEventTouchUpInside);
    OBTestPump::drain();
    EXPECT_EQ(UXURLOpener::shared()->openedURLs(),
              (std::vector<std::string>{"x-web-search://?a%26b", "x-web-search://wikipedia?a%26b"}));
}

// The keyboard moving while the suggestions show (a turn of the screen) fits the pop-over to them again.
TEST_F(HXSearchViewControllerTest, AKeyboardFrameChangeFitsThePopoverToItsListAgain) {
    loadIndex();
    presentInPopover();
    screen->searchBar_textDidChange(screen->searchBar(), "lig");
    OBTestPump::runFor(0.3);  // the pause after typing
    ASSERT_TRUE(OBTestPump::runUntil([&] { return screen->resultsDataSource() == screen->suggestionsDataSource(); }));
    settle();
    ASSERT_TRUE(UXKeyboard::sharedKeyboard()->isVisible()) << "the search bar holds the keyboard";
    table()->setRowHeight(30);
    const GFFloat best = screen->p_bestPopoverHeight();
    // Changing the row height alone does not resize the pop-over. If the two heights were already
    // equal, the check after the turn would pass even with no refit.
    ASSERT_NE(screen->preferredContentSize().height, best) << "the list's rows changed under the pop-over";
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationLandscapeLeft);
    OBTestPump::drain();  // heard on the main queue
    EXPECT_EQ(screen->preferredContentSize(), (GFSize{HXSearchViewController::kKeyboardPopoverWidth, best}));
    // The main screen outlives the fixture, so it is turned back for later tests. The check above
    // is an EXPECT, so this line is reached even when it fails.
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
}
