#include "app/textbook/glossary/screen/HXGlossaryViewController.h"

#include "app/textbook/glossary/HXGlossaryLinkResolver.h"
#include "app/textbook/glossary/HXModelGlossaryEntryAnchor.h"
#include "app/textbook/glossary/entry/HXGlossaryPopoverViewController.h"
#include "app/textbook/glossary/screen/HXGlossaryDefinitionsViewController.h"
#include "app/textbook/glossary/screen/HXGlossaryScreenTesting.h"
#include "app/textbook/glossary/terms/HXGlossaryTermsViewController.h"
#include "app/textbook/model/HXModelLink.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBRange.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXKeyboardDriver.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXSearchBar.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXSplitViewController.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The book view controller's part, reached by name: what it is told, in order, and the glossary it presents.
class TBook : public UXViewController {
public:
    // The class has to be registered under its selector names before the screen can reach it, so
    // registration sits here, ahead of the first instance. The static initializer runs once per
    // process however many tests make a book.
    static Ref<TBook> make() {
        static const bool once = [] {
            OBRegistry::shared()
                .def<TBook, UXViewController>("THXGlossaryBook")
                .exposed("recordOutgoingMajorNavigationJump", &TBook::recordOutgoingMajorNavigationJump)
                .exposed("recordCurrentLocationInHistory", &TBook::recordCurrentLocationInHistory)
                .exposed("updateNavigationAffordances", &TBook::updateNavigationAffordances)
                .exposed("followLink:animated:", &TBook::followLink_animated)
                .exposed("followAnchor:pulse:", &TBook::followAnchor_pulse)
                .exposed("hideGlossaryWithDestinationViewController:", &TBook::hideGlossaryWithDestinationViewController)
                .exposed("showGlossaryEntry:", &TBook::showGlossaryEntry);
            return true;
        }();
        (void)once;
        return makeController<TBook>();
    }
    // The four messages of a jump into the book are logged in arrival order. Tests compare the
    // whole vector, so an extra, missing or swapped call fails them.
    void recordOutgoingMajorNavigationJump() { told.push_back("record jump"); }
    void recordCurrentLocationInHistory() { told.push_back("record location"); }
    void updateNavigationAffordances() { told.push_back("update"); }
    // The comma expression logs the call and then answers true, as a book that managed to follow
    // the link would.
    bool followLink_animated(OBObject*, bool) { return told.push_back("follow link"), true; }
    bool followAnchor_pulse(OBObject*, bool) { return told.push_back("follow anchor"), true; }
    // Only logs the request and dismisses nothing, so the glossary stays presented after Done is
    // pressed.
    void hideGlossaryWithDestinationViewController(OBObject*) { told.push_back("hide"); }
    // The book's glossary opens at the entry: the test's screen is presented and shows it.
    void showGlossaryEntry(OBObject* entry) {
        // Logged even when no glossary is set, so a test can still see that the request arrived.
        told.push_back("show glossary");
        if (!glossary) return;
        // The screen is presented before it is given the entry. An object that is not a glossary
        // entry makes the cast yield null, and showEntry then receives null.
        presentViewController_animated_completion(glossary.get(), false);
        glossary->showEntry(dynamic_cast<HXModelGlossaryEntry*>(entry));
    }
    std::vector<std::string> told;
    Ref<HXGlossaryViewController> glossary;

protected:
    friend class UXViewController;
    TBook() = default;
};

// The app's plug-in, as the pop-over finds the current book by name.
class TPlugin : public OBObject {
public:
    // Static because the shared plug-in outlives each test. It holds a strong reference, which
    // TearDown clears so that one test's book does not live on into the next.
    static inline Ref<OBObject> book;
    static Ref<OBObject> sharedPlugin() {
        static Ref<OBObject> shared = adopt(new TPlugin());
        return shared;
    }
    Ref<OBObject> currentBook() { return book; }
    static void registerOnce() {
        static const bool once = [] {
            // Leaves a class already registered under this name alone instead of defining it a
            // second time.
            if (obClassNamed("HXOrivanePubAssetPlugin")) return true;
            OBRegistry::shared()
                .def<TPlugin, OBObject>("HXOrivanePubAssetPlugin")
                .classMethod("sharedPlugin", &TPlugin::sharedPlugin)
                .exposed("currentBook", &TPlugin::currentBook);
            return true;
        }();
        (void)once;
    }
};

class HXGlossaryViewControllerTest : public HXGlossaryScreenTest {
protected:
    // Pins the locale so that the term order the tests expect does not vary with the machine's
    // setting.
    HXGlossaryViewControllerTest() { OBLocale::setCurrentLocaleIdentifier("en_US"); }
    // The device model is shared by the whole process, so the one captured at construction is put
    // back here. This runs after TearDown, which means the screen is unloaded while the test's own
    // model is still in force.
    ~HXGlossaryViewControllerTest() override { PSDevice::currentDevice()->setModel(saved); }
    void TearDown() override {
        // Unloading comes first, while the book and the window still exist. The drain that follows
        // lets work queued by it run before the references go.
        if (screen) screen->unload();
        OBTestPump::drain();
        // The book holds the screen strongly, as the fixture does. Both references are dropped
        // before the second drain, so the screen need not wait for the fixture's destructor to be
        // released.
        if (book) book->glossary = nullptr;
        TPlugin::book = nullptr;
        screen = nullptr;
        OBTestPump::drain();
        HXGlossaryScreenTest::TearDown();
    }
    // Copies the saved model and changes only the idiom and screen size. Each test that needs a
    // tablet calls it before open, so the screen is built with the tablet model already in place.
    void useTablet() {
        PSDeviceModel tablet = saved;
        tablet.idiom = PSDeviceIdiomPad;
        tablet.screenWidth = 768;
        tablet.screenHeight = 1024;
        PSDevice::currentDevice()->setModel(tablet);
    }
    // The book in a window, and the glossary made as the book makes it.
    void open(GFSize size) {
        window = makeVisibleWindow(size);
        // The book is the window's root so that presenting from it puts the glossary in the same
        // window, where touches and keystrokes are sent.
        window->setRootViewController(book.get());
        screen = HXGlossaryViewController::newViewController();
        screen->furtherInitWithGlossaryController(controller.get());
        // The screen keeps only a weak reference to the book; the fixture's member is what keeps
        // the book alive.
        screen->setBookViewController(book.get());
        book->glossary = screen;
    }
    void present() {
        // Unanimated, but the pump still runs for a while so that the appearance callbacks arrive
        // before layout is forced.
        book->presentViewController_animated_completion(screen.get(), false);
        OBTestPump::runFor(1);
        layout();
    }
    void layout() {
        window->layoutIfNeeded();
        screen->view()->layoutIfNeeded();
        OBTestPump::drain();
        // Laid out a second time because work run by the drain may have changed the views after
        // the first pass.
        window->layoutIfNeeded();
    }
    HXGlossaryTermsViewController* terms() const { return screen->termsViewController(); }
    HXGlossaryDefinitionsViewController* definitions() const { return screen->definitionsViewController(); }
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        // Reads the index the list is currently showing, so during a search the result holds the
        // filtered terms only.
        HXGlossaryIndex* index = terms()->glossaryIndex();
        for (uint64_t i = 0; i < index->numberOfEntries(); ++i) out.push_back(index->entryAtIndex(int64_t(i))->term());
        return out;
    }
    void tapTerm(const std::string& term) {
        // A failed assertion here returns from this helper only; the calling test carries on and
        // fails at its own checks.
        ASSERT_TRUE(terms()->viewIfLoaded() && terms()->viewIfLoaded()->window()) << "the terms list is on screen";
        UXTableView* table = terms()->tableView();
        Ref<OBIndexPath> path = terms()->glossaryIndex()->indexPathForEntry(entry(term));
        // The row is scrolled into view and the table laid out before its rectangle is read, since
        // a position taken earlier would be stale and the tap would miss.
        table->scrollToRowAtIndexPath_atScrollPosition_animated(path.get(), UXTableViewScrollPositionTop, false);
        table->layoutIfNeeded();
        // Converting to a null view gives window coordinates, which the window's touch driver
        // expects. The tap lands 100 points in from the row's left edge and halfway down it.
        const GFRect row = table->convertRect_toView(table->rectForRowAtIndexPath(path.get()), nullptr);
        UXTouchDriver::driverForWindow(window.get())->tap({row.origin.x + 100, row.origin.y + row.size.height / 2});
        OBTestPump::runFor(1);
        layout();
    }
    Ref<HXModelLink> link(const std::string& path) const { return HXModelLink::makeWithTarget_context("opub:///0/0/0/" + path, book_context()); }
    // The fixture's own book member hides the base class's member of the same name, so the base
    // one has to be named with its class.
    RVPObjectContext* book_context() const { return this->HXGlossaryScreenTest::book.context.get(); }

    // Initialized when the fixture is constructed, before a test can call useTablet, so it holds
    // the unmodified model.
    PSDeviceModel saved = PSDevice::currentDevice()->model();
    Ref<TBook> book = TBook::make();
    Ref<HXGlossaryViewController> screen;
};

}  // namespace

TEST_F(HXGlossaryViewControllerTest, SideBySideTheMarginsGrowByHalfTheSpareWidth) {
    useTablet();
    open({768, 1024});
    present();
    // The sizes below hold for the side-by-side layout only; a compact screen has a column margin
    // of 15 instead.
    ASSERT_FALSE(screen->p_isCompact());
    struct Case { double width; int64_t orientation; double margin, floatingLeft, padding; };
    // The widths imply a spare width of half of what exceeds 914: 1100 gives 93 and 1000 gives 43.
    // At 960 it would be 23, but orientation 1 never goes below 33. The margin is 45 more than the
    // floating left, so 93 gives 138 and 33 gives 78. Orientations 3 and 4 have no such floor, so
    // width 0 gives 0 and 45. A width that is not a number counts as 0.
    for (const Case& c : {Case{1100, 1, 138, 93, 78}, Case{1000, 1, 88, 43, 78}, Case{960, 1, 78, 33, 78}, Case{448, 1, 78, 33, 78},
                          Case{1100, 3, 45 + 93, 93, 45}, Case{std::numeric_limits<double>::quiet_NaN(), 1, 78, 33, 78},
                          Case{0, 4, 45, 0, 45}}) {
        SCOPED_TRACE(c.width);
        screen->setTargetOrientation(c.orientation);
        // Sets the pane's width directly, with no layout pass before the checks that could replace
        // it with the split view's own.
        definitions()->view()->setFrame({{0, 0}, {GFFloat(c.width), 700}});
        EXPECT_EQ(screen->glossaryEntryLayoutValueForDistance(HXGlossaryEntryDistanceColumnMargin), c.margin);
        EXPECT_EQ(screen->glossaryEntryLayoutValueForDistance(HXGlossaryEntryDistanceFloatingLeft), c.floatingLeft);
        EXPECT_EQ(screen->glossaryEntryLayoutValueForDistance(HXGlossaryEntryDistanceBottomPadding), c.padding);
        EXPECT_EQ(screen->glossaryEntryLayoutValueForDistance(HXGlossaryEntryDistanceStackTop), 0);
        const GFRect frame = screen->glossaryEntryLayoutViewFrame();
        // Matters for the row whose width is not a number: the frame handed to the layouts must
        // still be usable.
        EXPECT_TRUE(std::isfinite(frame.size.width) && frame.size.width >= 0);
        EXPECT_EQ(screen->glossaryEntryLayoutContentSize(), frame.size);
    }
    // The target orientation alone switches the set of sizes; the window stays 768 by 1024
    // throughout.
    screen->setTargetOrientation(3);
    EXPECT_EQ(screen->glossaryEntryLayoutDefaultHeightForPortion(HXGlossaryEntryPortionBody), 330);
    EXPECT_EQ(screen->glossaryEntryLayoutValueForDistance(HXGlossaryEntryDistanceMinimumFooterHeight), 220);
    screen->setTargetOrientation(1);
    EXPECT_EQ(screen->glossaryEntryLayoutDefaultHeightForPortion(HXGlossaryEntryPortionIndex), 125);
    EXPECT_EQ(screen->glossaryEntryLayoutTopMarginForPortion(HXGlossaryEntryPortionRelatedTerms), 71);
    EXPECT_EQ(screen->glossaryEntryLayoutDefaultHeightForPortion(9), 0);
    EXPECT_TRUE(screen->glossaryEntryLayoutHasFooter());
    EXPECT_EQ(screen->glossaryEntryLayoutFloatingStyle(), HXGlossaryEntryFloatingStyleBeside);
    EXPECT_FALSE(screen->p_isCollapsed());
    // The definitions carry the split's display-mode button beside their back button; both panes stop at their bars.
    EXPECT_EQ(definitions()->navigationItem()->leftBarButtonItem(), screen->glossarySplitViewController()->displayModeButtonItem());
    EXPECT_TRUE(definitions()->navigationItem()->leftItemsSupplementBackButton());
    for (UXViewController* pane : {static_cast<UXViewController*>(terms()), static_cast<UXViewController*>(definitions())}) {
        EXPECT_EQ(pane->edgesForExtendedLayout(), UXRectEdgeLeft | UXRectEdgeBottom | UXRectEdgeRight);
        EXPECT_EQ(pane->additionalSafeAreaInsets().top, 0) << "not under its bar";
    }
    // The Done button sits on the definitions only.
    EXPECT_FALSE(terms()->navigationItem()->rightBarButtonItem());
    ASSERT_TRUE(definitions()->navigationItem()->rightBarButtonItem());
    // Done reaches the book as a single hide message, with no history recorded, because leaving
    // this way is not a jump to a new place.
    definitions()->navigationItem()->rightBarButtonItem()->sendAction();
    EXPECT_EQ(book->told, (std::vector<std::string>{"hide"}));
}

TEST_F(HXGlossaryViewControllerTest, OnANarrowScreenSelectingATermPushesTheDefinitionsOnce) {
    open({320, 480});
    present();
    ASSERT_TRUE(screen->p_isCollapsed());
    EXPECT_TRUE(screen->p_isCompact());
    EXPECT_EQ(screen->glossaryEntryLayoutValueForDistance(HXGlossaryEntryDistanceColumnMargin), 15);
    EXPECT_EQ(screen->glossaryEntryLayoutValueForDistance(HXGlossaryEntryDistanceStackSpacing), 8);
    EXPECT_EQ(screen->glossaryEntryLayoutFloatingStyle(), HXGlossaryEntryFloatingStyleStacked);
    EXPECT_TRUE(terms()->navigationItem()->rightBarButtonItem()) << "Done on both panes when collapsed";
    EXPECT_FALSE(screen->shouldAnimateShowEntry());

    // Collapsing put the definitions on top; back to the list.
    UXNavigationController* master = screen->masterNavigationController();
    // The whole detail navigation controller is pushed onto the master's stack, not the
    // definitions controller inside it, so that is what the top must be compared with.
    EXPECT_EQ(master->topViewController(), screen->detailNavigationController());
    master->popViewControllerAnimated(false);
    layout();
    ASSERT_EQ(master->topViewController(), terms());
    tapTerm("Fig");
    EXPECT_EQ(master->topViewController(), screen->detailNavigationController());
    EXPECT_EQ(screen->lastDisplayedEntry(), entry("Fig"));
    // Taken with the definitions already on top, so the next display should change the entry shown
    // and leave the stack as deep as it was.
    const size_t depth = master->viewControllers().size();
    screen->displayEntry_whenCollapsed(entry("Kale"), true);
    EXPECT_EQ(master->viewControllers().size(), depth) << "already on top: nothing pushed";
}

TEST_F(HXGlossaryViewControllerTest, WhileSearchingTheDefinitionsPageThroughTheFilteredTerms) {
    useTablet();
    open({768, 1024});
    present();
    terms()->searchBar()->searchField()->becomeFirstResponder();
    UXKeyboardDriver::driverForWindow(window.get())->typeText("wa");
    layout();
    // Matching ignores case and finds text inside a term: "wa" hits the second word of "Cell Wall"
    // as well as the start of "Water".
    EXPECT_EQ(listed(), (std::vector<std::string>{"Cell Wall", "Water"}));
    tapTerm("Water");
    ASSERT_TRUE(definitions()->entryIndex());
    // The pager takes over the filtered list, so swiping from Water stays within the two matches.
    EXPECT_EQ(definitions()->entryIndex()->numberOfEntries(), 2u);
    EXPECT_EQ(screen->displayedEntry(), entry("Water"));
    // An entry the filter hides is shown alone.
    screen->displayEntry_whenCollapsed(entry("Fig"), true);
    // Fig does not match "wa", so the pager gets a list of one rather than the two matches or the
    // full glossary.
    EXPECT_EQ(definitions()->entryIndex()->numberOfEntries(), 1u);
    EXPECT_EQ(screen->displayedEntry(), entry("Fig"));
    // Shown from outside: the whole list, the search cleared, the entry selected.
    screen->showEntry(entry("Kale"));
    layout();
    EXPECT_FALSE(terms()->isSearching());
    // The pager is back on the full glossary, because showEntry drops the search before it picks
    // the list.
    EXPECT_EQ(definitions()->entryIndex()->numberOfEntries(), entries.size());
    EXPECT_EQ(screen->displayedEntry(), entry("Kale"));
    EXPECT_EQ(terms()->selectedEntry(), entry("Kale"));
    // Nil clears only the last displayed entry.
    screen->displayEntry_whenCollapsed(nullptr, true);
    EXPECT_FALSE(screen->lastDisplayedEntry());
    EXPECT_EQ(screen->displayedEntry(), entry("Kale"));
}

TEST_F(HXGlossaryViewControllerTest, ALinkToAGlossaryEntryStaysAndAnyOtherLeavesForTheBookRecorded) {
    useTablet();
    open({768, 1024});
    present();
    screen->showEntry(entry("Apple"));
    layout();
    // The path leads to Fig's own page, so the link resolves to an entry and the pager moves there
    // without telling the book.
    EXPECT_TRUE(screen->followLink(link("OPS/glossary/Fig.xhtml").get()));
    layout();
    EXPECT_EQ(screen->displayedEntry(), entry("Fig"));
    EXPECT_TRUE(book->told.empty()) << "moves between entries are not recorded";

    Ref<HXModelLink> chapter = link("OPS/chapter1.xhtml");
    // Sent by selector instead of a direct call, so the name the method is registered under is
    // covered too.
    EXPECT_TRUE(obSend<bool>(screen.get(), obSel("followLink:"), static_cast<OBObject*>(chapter.get())));
    // The jump is recorded before the link is followed and the new location after it, so history
    // gets both the place left and the place reached.
    EXPECT_EQ(book->told, (std::vector<std::string>{"record jump", "follow link", "record location", "update"}));

    book->told.clear();
    // A null anchor is refused outright and does not reach the book, as the empty log checked
    // below confirms.
    EXPECT_FALSE(screen->followAnchor_pulse(nullptr, true));
    Ref<HXModelGlossaryEntryAnchor> anchor = HXModelGlossaryEntryAnchor::glossaryEntryAnchorWithGlossaryEntry(entry("Nut"));
    EXPECT_TRUE(screen->followAnchor_pulse(anchor.get(), true));
    EXPECT_TRUE(book->told.empty());
    // Emptying the same anchor separates the two routes: followGlossaryAnchor asserts and answers
    // false, while followAnchor_pulse passes the anchor on to the book.
    anchor->setGlossaryEntry(nullptr);
    {
        OBAssertionCapture capture;
        EXPECT_FALSE(screen->followGlossaryAnchor(anchor.get()));
        EXPECT_TRUE(capture.contains("Attempt to follow nil glossary anchor."));
    }
    EXPECT_TRUE(screen->followAnchor_pulse(anchor.get(), true)) << "an anchor without an entry goes to the book";
    EXPECT_EQ(book->told, (std::vector<std::string>{"record jump", "follow anchor", "record location", "update"}));
}

// "Glossary Index" in a term's pop-over opens the screen at the entry through the book.
TEST_F(HXGlossaryViewControllerTest, GlossaryIndexInThePopoverOpensTheScreenAtTheEntry) {
    useTablet();
    open({768, 1024});
    TPlugin::registerOnce();
    // The pop-over looks up the current book through the plug-in class by name, so both the
    // registration and this book must be in place before it is asked for the index.
    TPlugin::book = book;
    Ref<HXGlossaryPopoverViewController> popover = HXGlossaryPopoverViewController::makeWithTerm_glossaryController("osmosis", controller.get());
    book->presentViewController_animated_completion(popover.get(), false);
    OBTestPump::runFor(1);
    // The request travels from the pop-over to the book, whose showGlossaryEntry presents the
    // fixture's screen and hands it the entry. The test never calls present itself.
    popover->showGlossaryIndex();
    OBTestPump::runFor(1);
    layout();
    // One message only: opening the glossary from the pop-over records no jump in this book's log.
    EXPECT_EQ(book->told, (std::vector<std::string>{"show glossary"}));
    EXPECT_EQ(book->presentedViewController(), screen.get());
    EXPECT_TRUE(screen->isGlossaryVisible());
    EXPECT_EQ(screen->displayedEntry(), entry("Osmosis"));
    EXPECT_EQ(terms()->selectedEntry(), entry("Osmosis"));
    EXPECT_EQ(screen->lastDisplayedEntry(), entry("Osmosis"));
}

TEST_F(HXGlossaryViewControllerTest, ThePendingFirstEntryShowsWhenTheScreenAppears) {
    useTablet();
    open({768, 1024});
    // Only sets a flag, as the screen is not presented yet. The flag is used up when the screen
    // appears, which is why it reads false below.
    screen->showFirstEntry();
    present();
    EXPECT_FALSE(screen->pendingShowFirstEntry());
    EXPECT_EQ(screen->displayedEntry(), entry("Apple"));
    // Not in the glossary: the list's selection goes and no entry shows.
    screen->showEntryAtPath("/OPS/nowhere.xhtml");
    layout();
    EXPECT_FALSE(terms()->selectedEntry());
    EXPECT_FALSE(screen->displayedEntry());
    // Showing by position still works after the failed path, so an empty pager can be filled
    // again.
    screen->showEntryAtIndex(2);
    layout();
    EXPECT_EQ(screen->displayedEntry(), entry("Cell Wall"));
}
