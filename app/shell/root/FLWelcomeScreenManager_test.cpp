// The launch's welcome sequence over the presenting tests' library: items that want to show and items
// that do not, the screens in turn, where the end sends the app, and the store's welcome page from a
// loopback store daemon's bag.
#include "app/shell/root/FLWelcomeScreenManager.h"

#include "app/library/cloudbooks/FLWelcomeScreenItem.h"
#include "app/shell/flow/FLSlideTransition.h"
#include "app/shell/presenting/FLPresentingTesting.h"
#include "app/shell/root/FLUpgradeViewController.h"
#include "app/shell/root/FLWelcomeNavigationController.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A welcome item: whether it wants to show, how often it was asked, and the completion of its screen.
class TWelcomeItem : public OBObject, public FLWelcomeScreenItem {
public:
    // The count and the stored block let a test see whether the manager asked this item and let it
    // finish the screen by hand.
    explicit TWelcomeItem(bool shows = false) : shows(shows) {}
    static Ref<TWelcomeItem> make(bool shows) { return adopt(new TWelcomeItem(shows)); }
    bool welcomeScreenShouldShow() override {
        ++asked;
        return shows;
    }
    Ref<UXViewController> welcomeScreenViewControllerWithCompletion(std::function<void()> completion) override {
        // The block is kept rather than called, so the sequence stands still until the test calls
        // done.
        done = std::move(completion);
        screen = UXViewController::make();
        return screen;
    }
    bool shows;
    int asked = 0;
    std::function<void()> done;
    Ref<UXViewController> screen;
};

// What the completion reported last, with the number of calls so that a missing or repeated call
// shows.
struct Outcome {
    int calls = 0;
    bool showStore = false;
    Ref<OBURL> url;
};

class FLWelcomeScreenManagerTest : public presentingtest::PresentingTest {
protected:
    void SetUp() override {
        // The registration outlives a single test, so it is done by a static initializer rather
        // than on each SetUp.
        static const bool once = [] {
            OBRegistry::shared().def<TWelcomeItem, OBObject>("TWelcomeItem").adopts("FLWelcomeScreenItem");
            return true;
        }();
        (void)once;
        PresentingTest::SetUp();
    }
    // Wraps the items as the manager's list type, keeping their order, which is the order they are
    // asked in.
    static OBArray itemsOf(const std::vector<Ref<TWelcomeItem>>& items) {
        OBArray list;
        for (const Ref<TWelcomeItem>& item : items) list.push_back(OBValue(item));
        return list;
    }
    // The manager's navigation controller in a window, as the root tab controller presents it.
    Ref<FLWelcomeScreenManager> shown(const std::vector<Ref<TWelcomeItem>>& items) {
        Ref<FLWelcomeScreenManager> manager = FLWelcomeScreenManager::initWithItems(itemsOf(items));
        window = makeVisibleWindow({375, 667});
        window->setRootViewController(manager->navigationController());
        window->layoutIfNeeded();
        return manager;
    }
    static void run(FLWelcomeScreenManager* manager, Outcome& outcome) {
        // The outcome is captured by reference, so it has to live for as long as the manager may
        // still call the completion.
        manager->runWithCompletion([&outcome](bool showStore, Ref<OBURL> url) {
            ++outcome.calls;
            outcome.showStore = showStore;
            outcome.url = url;
        });
    }
};

TEST_F(FLWelcomeScreenManagerTest, ItemsThatDoNotShowFinishAtOnceByWhetherTheLibraryHasBooks) {
    struct Row {
        std::vector<bool> items;
        bool books;
        bool showStore;
    };
    // The rows cover an empty list, one and two items that decline, and the same with a book. In
    // the last row the item is asked once, the count finds the book, and the store flag comes out
    // false.
    const Row rows[] = {{{}, false, true}, {{false}, false, true}, {{false, false}, false, true}, {{false}, true, false}};
    for (const Row& row : rows) {
        // The library is shared by the rows and the book stays in it, so the row with books has to
        // come last.
        if (row.books && !library->libraryAssetOnMainQueueWithAssetID("A")) addBook("A", writeBook("a.epub"));
        std::vector<Ref<TWelcomeItem>> items;
        for (bool shows : row.items) items.push_back(TWelcomeItem::make(shows));
        Ref<FLWelcomeScreenManager> manager = shown(items);
        Outcome outcome;
        // With nothing to show, the completion is called before this returns, so the checks need
        // no pumping of the queue.
        run(manager.get(), outcome);
        SCOPED_TRACE(testing::Message() << row.items.size() << " items, books " << row.books);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.showStore, row.showStore);
        EXPECT_FALSE(outcome.url);
        EXPECT_FALSE(manager->didShowWelcome());
        // No screen was set, so the stack still holds what initWithItems put there.
        EXPECT_TRUE(dynamic_cast<FLUpgradeViewController*>(manager->navigationController()->topViewController()))
            << "the waiting screen stays";
        for (const Ref<TWelcomeItem>& item : items) EXPECT_EQ(item->asked, 1);
        EXPECT_FALSE(manager->completion()) << "the kept completion lets go of itself";
    }
}

TEST_F(FLWelcomeScreenManagerTest, TheScreensShowInTurnTheFirstInPlaceOfTheWaitingScreenTheLaterSlidingIn) {
    // The declining item sits between two that show, so one step of the sequence has to pass over
    // it.
    Ref<TWelcomeItem> first = TWelcomeItem::make(true), skipped = TWelcomeItem::make(false), last = TWelcomeItem::make(true);
    Ref<FLWelcomeScreenManager> manager = shown({first, skipped, last});
    FLWelcomeNavigationController* navigation = manager->navigationController();
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(manager->slideDirection(), 1u);
    Outcome outcome;
    run(manager.get(), outcome);
    // The stack holds this one screen alone, which shows that the waiting screen was replaced and
    // not covered.
    EXPECT_EQ(navigation->viewControllers(), std::vector<Ref<UXViewController>>{first->screen});
    EXPECT_FALSE(navigation->isTransitioning()) << "the first screen replaces the waiting screen at once";
    EXPECT_TRUE(manager->didShowWelcome());
    // The sequence stops at the first screen; the items behind it are asked when it is done, not
    // ahead of time.
    EXPECT_EQ(skipped->asked, 0);
    EXPECT_EQ(outcome.calls, 0);

    // Stands for the user finishing the first screen: the position goes from 1 past the declining
    // item to the last one, and ends at 3.
    first->done();
    EXPECT_EQ(skipped->asked, 1);
    EXPECT_FALSE(skipped->done) << "an item that does not show is never asked for its screen";
    EXPECT_EQ(navigation->topViewController(), last->screen.get());
    EXPECT_TRUE(navigation->isTransitioning()) << "a later screen slides in";
    // The delegate method is called directly here to look at the animator it hands out, whose
    // direction should be the manager's default of 1.
    Ref<FLSlideTransition> slide = obCast<FLSlideTransition>(manager->navigationController_animationControllerForOperation_fromViewController_toViewController(
        navigation, UXNavigationControllerOperationPush, first->screen.get(), last->screen.get()));
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide->direction(), 1u);
    std::optional<bool> finished;
    // Asked during the slide, so there is a coordinator to wait on; with no transition running the
    // block would be called at once.
    manager->_navigationTransitionCompletion([&](bool ok) { finished = ok; });
    EXPECT_FALSE(finished) << "told once the slide ends";
    commit();
    // One second of the test clock lets the slide run to its end, after which the waiting block
    // gets true for a transition that was not cancelled.
    OBTestPump::runFor(1);
    EXPECT_FALSE(navigation->isTransitioning());
    EXPECT_EQ(finished, std::optional<bool>(true));
    EXPECT_EQ(navigation->viewControllers(), std::vector<Ref<UXViewController>>{last->screen});

    last->done();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.showStore) << "no books in the library";
    // The position is already at the end, so this goes straight to the finish again, where the
    // cleared completion leaves nothing to call.
    last->done();
    EXPECT_EQ(outcome.calls, 1) << "a finished sequence does not finish again";
}

TEST_F(FLWelcomeScreenManagerTest, WithoutACompletionNothingRunsAndTheStoreChoiceIsKept) {
    Ref<TWelcomeItem> item = TWelcomeItem::make(true);
    Ref<FLWelcomeScreenManager> manager = shown({item});
    // A null completion returns before the first item is asked, so neither the position nor the
    // screens change.
    manager->runWithCompletion(nullptr);
    EXPECT_EQ(item->asked, 0);
    EXPECT_FALSE(manager->didShowWelcome());

    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    EXPECT_FALSE(defaults->boolForKey(FLWelcomeScreenManagerDidShowScreen));
    Outcome outcome;
    // setCompletion stores the block as it is, without the wrapper of runWithCompletion that
    // clears it after one call. That is why both the store and the library call below reach it.
    manager->setCompletion([&](bool showStore, Ref<OBURL> url) {
        ++outcome.calls;
        outcome.showStore = showStore;
        outcome.url = url;
    });
    Ref<OBURL> page = OBURL::URLWithString("https://bazaro.orivane.com/welcome");
    manager->_showStore(page);
    // The default is already written while the completion is still waiting in the queue.
    EXPECT_TRUE(defaults->boolForKey(FLWelcomeScreenManagerDidShowScreen));
    EXPECT_EQ(outcome.calls, 0) << "on the main queue's next turn";
    OBTestPump::drain();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.showStore);
    EXPECT_EQ(outcome.url, page);
    // This path calls back at once, so the second call is counted without draining the queue. The
    // store flag and the address from the first call must both be overwritten.
    manager->_showLibrary();
    EXPECT_EQ(outcome.calls, 2);
    EXPECT_FALSE(outcome.showStore);
    EXPECT_FALSE(outcome.url);
}

// The store's bag through the store daemon: the welcome page as soon as the bag answers, none for a bag
// without one, and a failure when the bag has not answered within 3 s.
TEST_F(FLWelcomeScreenManagerTest, TheBagsWelcomePageWithinThreeSeconds) {
    struct Row {
        std::optional<OBDictionary> bag;  // none: the daemon never answers
        bool success;
        const char* url;
    };
    // The first three rows are bags that answer, so they succeed even when no usable page comes
    // out: a file address and a bag without the welcome key both give a null address. Only the
    // silent daemon is a failure.
    const Row rows[] = {
        {OBDictionary{{"welcome", OBValue("https://bazaro.orivane.com/welcome")}}, true, "https://bazaro.orivane.com/welcome"},
        {OBDictionary{{"welcome", OBValue("file:///etc/passwd")}}, true, nullptr},
        {OBDictionary{{"featured", OBValue("https://bazaro.orivane.com/featured")}}, true, nullptr},
        {std::nullopt, false, nullptr},
    };
    // One manager serves the rows, since loading the bag uses none of its sequence state, and no
    // items are needed.
    Ref<FLWelcomeScreenManager> manager = FLWelcomeScreenManager::initWithItems({});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url ? row.url : (row.bag ? "no page" : "silent"));
        Ref<VSScriptedDaemon> daemon = VSScriptedDaemon::makeServingMessages({25, 49});
        ASSERT_TRUE(daemon);
        // An ignored message gets no reply, which leaves the deadline as the only thing that can
        // settle the load.
        if (row.bag) daemon->answer(25, {{"0", OBValue(*row.bag)}});
        else daemon->ignore(25);
        // The bag for this context is dropped so that the row's own daemon is asked, instead of an
        // answer from an earlier row being used again.
        VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get())->invalidate();
        // Empty means not answered yet, which has to be told apart from an answer of false with no
        // address.
        std::optional<std::pair<bool, Ref<OBURL>>> answer;
        manager->_loadBag([&](bool success, Ref<OBURL> url) { answer.emplace(success, url); });
        if (row.bag) {
            // The daemon's answer comes in real time, the clock standing still meanwhile.
            OBClock::shared().setAdvancesWhenIdle(false);
            // If the clock moved on while idle, the 3 s deadline could pass before the daemon's
            // real reply had come in.
            ASSERT_TRUE(OBTestPump::runUntil([&] { return answer.has_value(); }));
            OBClock::shared().setAdvancesWhenIdle(true);
        } else {
            // The wait is split around the deadline: nothing at 2.9 s, then the remaining 0.1 s
            // brings the clock to 3 s and the failure arrives.
            OBTestPump::runFor(FLWelcomeScreenManager::kBagTimeout - 0.1);
            EXPECT_FALSE(answer) << "still waiting for the bag";
            OBTestPump::runFor(0.1);
            ASSERT_TRUE(answer) << "the deadline passed";
        }
        EXPECT_EQ(answer->first, row.success);
        // A null address and a row without one are both compared as an empty string, so a page
        // that should not be there fails the check.
        EXPECT_EQ(answer->second ? answer->second->absoluteString() : "", row.url ? row.url : "");
        daemon->stop();
    }
}

}  // namespace
