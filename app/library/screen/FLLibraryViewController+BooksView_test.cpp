// What a tap on an item does, which rows may be swiped away, and the cover-animation source, with a host that
// records what the screen asks of the app around it.
#include "app/library/screen/FLLibraryScreenTesting.h"

#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/library/screen/FLLibraryScreenHost.h"
#include "app/library/screen/FLLibraryViewControllerBookAnimator.h"
#include "platform/net/OBReachability.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/ui/UXBackdropView.h"
#include "platform/ui/UXImage.h"

namespace {
using Names = std::vector<std::string>;
OBDictionary fields(std::initializer_list<std::pair<const std::string, OBValue>> f) { return OBDictionary(f); }

class FLLibraryBooksViewAnswersTest : public FLLibraryScreenTest {
protected:
    // The forced network status is shared by the whole process, so the offline state one test sets
    // must be lifted before the next runs.
    void TearDown() override {
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(std::nullopt);
        FLLibraryScreenTest::TearDown();
    }
    // Sends the tap through the front books view, as a real one would come, with an empty
    // dismissal that the screen has to tolerate.
    bool tap(const std::string& id) {
        return screen->libraryBooksViewController_didSelectObject_modalViewControllerDismissalCompletion(screen->topViewController(),
                                                                                                        asset(id).get(), {});
    }
};
}  // namespace

TEST_F(FLLibraryBooksViewAnswersTest, ATapDoesWhatTheItemCallsFor) {
    // The items are chosen so that their taps part ways: a plain local book, a stack, a store
    // offer of the same series, a download under way and a cloud book with a store ID.
    addBooks(device.get(), {{"local", {}},
                            {"stack", fields({{"contentType", int16_t(FLAssetContentTypeContainer)}, {"seriesID", "s1"}})},
                            {"s1-1", fields({{"seriesID", "s1"}})},
                            {"offer", fields({{"seriesID", "s1"}, {"storeID", "901"}, {"state", int16_t(FLAssetStateSeries)}})},
                            {"loading", fields({{"state", int16_t(FLAssetStateDownloading)}})},
                            {"far", fields({{"state", int16_t(FLAssetStateCloud)}, {"storeID", "902"}})}});
    show();
    Ref<THost> host = THost::make();
    screen->setScreenHost(host.get());

    EXPECT_TRUE(tap("local"));
    EXPECT_TRUE(tap("stack"));
    EXPECT_TRUE(tap("offer"));
    EXPECT_TRUE(tap("loading"));
    // The network goes away just before the last tap, because the cloud case is the one that asks
    // for it.
    OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachabilityStatus(0));
    EXPECT_FALSE(tap("far")) << "a cloud-only book without network";
    // Comparing the whole record checks the order too, and that no tap reached the host twice.
    EXPECT_EQ(host->heard, (Names{"open local", "series stack 0", "store 901", "pause loading", "offline store"}));

    // In edit mode a stack selects its series and a downloading book in the grid still pauses.
    host->heard.clear();
    screen->editButtonPressed(nullptr);
    EXPECT_TRUE(tap("stack"));
    // One is counted, although the stack, s1-1 and the store offer carry the same series ID.
    EXPECT_EQ(screen->countOfBooksSelected(), 1u);
    EXPECT_TRUE(tap("loading"));
    // The tap is taken but does nothing in edit mode, which is why the record below holds just the
    // pause.
    EXPECT_TRUE(tap("offer"));
    EXPECT_EQ(host->heard, (Names{"pause loading"}));
}

TEST_F(FLLibraryBooksViewAnswersTest, AFailedOpenGivesTheCoverItsSpotBackAndRowsDeleteByCollection) {
    addBooks(device.get(), {{"local", {}}, {"far", fields({{"state", int16_t(FLAssetStateCloud)}})}, {"s1-1", fields({{"seriesID", "s1"}})}});
    show();
    Ref<THost> host = THost::make();
    // The host now reports that the book did not open, which sends tryOpenBook down the path that
    // finalizes the cover source.
    host->opens = false;
    screen->setScreenHost(host.get());
    EXPECT_TRUE(tap("local"));
    EXPECT_EQ(host->heard, (Names{"open local"}));
    Ref<OBObject> source = screen->coverAnimationHostSourceForItem(asset("local").get());
    auto* animator = dynamic_cast<FLLibraryViewControllerBookAnimator*>(source.get());
    ASSERT_TRUE(animator);
    EXPECT_EQ(animator->topViewController(), screen->topViewController());
    EXPECT_FALSE(animator->coverAnimationSourceUseLargeCover());
    // No check follows these two calls; they just have to run through in this order, prepare
    // before finalize.
    animator->coverAnimationSourcePrepare();
    animator->coverAnimationSourceFinalize();
    EXPECT_EQ(screen->coverAnimationHostSourceForItem(screen.get()), nullptr) << "only library assets have a source";

    FLLibraryBooksViewController* books = screen->topViewController();
    EXPECT_TRUE(screen->libraryBooksViewController_canDeleteObject(books, asset("local").get()));
    EXPECT_FALSE(screen->libraryBooksViewController_canDeleteObject(books, asset("far").get()));
    EXPECT_FALSE(screen->libraryBooksViewController_canDeleteObject(books, asset("s1-1").get()));
    EXPECT_TRUE(screen->libraryBooksViewControllerIsDisablingMoving(books)) << "no moving in all books";
    // The same cloud book that all books refused goes into a collection of the user's own, where
    // its cloud state is no longer asked about.
    const std::string custom = customCollection({"far"});
    screen->showBooksViewWithType_collectionID_swap(1, custom, FLLibrarySwap::HardCut);
    settle();
    EXPECT_TRUE(screen->libraryBooksViewController_canDeleteObject(screen->topViewController(), asset("far").get()));
    EXPECT_FALSE(screen->libraryBooksViewControllerIsDisablingMoving(screen->topViewController()));
    EXPECT_TRUE(screen->wantsTabBar());

    // Unfurling stops at the header's height (none until the search header is built) and at 0.
    screen->libraryBooksViewController_unfurlEmbeddedHeader(screen->topViewController(), 80);
    // Below the lower limit, as 80 was above the upper one. With no search header built both
    // limits are 0, so either call leaves the backdrop ending at the toolbar's bottom edge.
    screen->libraryBooksViewController_unfurlEmbeddedHeader(screen->topViewController(), -5);
    EXPECT_EQ(screen->topBackdropView()->frame().size.height, screen->bottomOfToolbar());
}

TEST_F(FLLibraryBooksViewAnswersTest, ASeriesShowsItsWayBackAndLeavesThroughTheHost) {
    addBooks(device.get(), {{"s1-1", fields({{"seriesID", "s1"}})}});
    // Made by the same function the screen uses to look up a book's series, so the collection gets
    // the ID the screen would search for.
    const std::string series = FLCollection::seriesCollectionIDForSeriesID("s1");
    // The collection is inserted on the library's worker queue because a managed object context
    // may be used just on its own queue. The call waits, so the captured series ID is still alive
    // inside the block.
    library->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
        Ref<FLCollection> c = OBManagedObject::insertNewObjectInContext<FLCollection>(context);
        c->setValue_forKey(OBValue(series), "collectionID");
        c->setTitle("Series");
        c->setValue_forKey(OBValue(true), "isSeriesCollection");
        c->setValue_forKey(OBValue("s1"), "seriesID");
    });
    // Waits up to 30 seconds for the library to finish its work, since show() below has to find
    // the new collection by its ID.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }, 30));
    show(series);
    Ref<THost> host = THost::make();
    screen->setScreenHost(host.get());
    EXPECT_EQ(screen->toolbarItemNames(), (Names{"back", "title:Series", "Edit"}));
    EXPECT_FALSE(screen->wantsTabBar());
    screen->backButtonPressed(nullptr);
    // This flag is the one thing that changes between the two presses, so it is what turns "leave
    // series" into "leave series all".
    screen->setHidingSeriesItems(false);
    screen->backButtonPressed(nullptr);
    EXPECT_EQ(host->heard, (Names{"leave series", "leave series all"}));
}
