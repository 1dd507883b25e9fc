// Which collection the screen shows: before a book opens, by swipes, in a series, after cloud sync, and the
// collections list's answers, over a real library.
#include "app/library/screen/FLLibraryScreenTesting.h"

#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/shell/flow/FLTransitioningViewController.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/fllibrary/FLSeriesItem.h"
#include "platform/frameworks/fllibrary/FLSeriesManager.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXSwipeGestureRecognizer.h"

namespace {
OBDictionary fields(std::initializer_list<std::pair<const std::string, OBValue>> f) { return OBDictionary(f); }
const int16_t kPDF = FLAssetContentTypePDF, kAudio = FLAssetContentTypeAudiobook, kContainer = FLAssetContentTypeContainer;

// The fixture adds a host that notes what the screen asks of it in `heard`, and short ways to
// swipe, look up a collection and read the one on show. The tests drive the screen's own handlers
// directly, then call settle() before they read the result.
class FLLibraryCollectionsTest : public FLLibraryScreenTest {
protected:
    void SetUp() override {
        FLLibraryScreenTest::SetUp();
        host = THost::make();
    }
    // Runs after the test body, so both hooks set here outlive that test's locals. The progress
    // hook is reached through a reference and would otherwise keep answering 0.5 in later tests;
    // the lookup may still refer to a vector on the finished test's stack, so it has to be
    // replaced before anything asks again.
    void TearDown() override {
        FLLibraryViewController::bookHighWaterMarkProgress() = [](FLLibraryAsset*) { return 0.0; };
        // The shared manager outlives the test: it goes back to a lookup that has nothing to say.
        FLSeriesManager::sharedManager()->setLookup([](const std::vector<std::string>&, auto done) {
            done({}, OBError::make("FLSeriesManagerErrorDomain", 1, "no store lookup in tests"));
        });
        host = nullptr;
        FLLibraryScreenTest::TearDown();
    }
    // The host is attached only after show(), so the new screen is put up without one. Type 0
    // gives the grid, which is the view that answers swipes.
    void showWithHost(const std::string& collectionID = std::string(kFLCollectionDefaultAll), int64_t type = 0,
                      GFSize size = {375, 667}) {
        show(collectionID, type, size);
        screen->setScreenHost(host.get());
    }
    // No collection reads as an empty string, so a comparison fails with a message and no null
    // pointer is followed.
    std::string current() {
        FLCollection* c = screen->currentCollection();
        return c ? c->collectionID() : std::string();
    }
    // Hands the handler a recogniser that carries nothing but a direction, so no touches are
    // played. settle() comes last so that current() sees the finished move.
    void swipe(uint64_t direction) {
        Ref<UXSwipeGestureRecognizer> g = UXSwipeGestureRecognizer::make();
        g->setDirection(direction);
        screen->_didSwipe(g.get());
        settle();
    }
    // Asks with no error object: a failed lookup is not explained here and shows up only in what
    // the caller does with the result.
    Ref<FLCollection> collection(std::string_view id) {
        return library->collectionProvider()->collectionOnMainQueueWithCollectionID_error(std::string(id), nullptr);
    }
    Ref<THost> host;
};
}  // namespace

// Asks two things of each row: whether the collection on show must change for the book, and which
// screen answers for it. Rows that need no change must also still show the same collection
// afterwards.
TEST_F(FLLibraryCollectionsTest, ABookKeepsACollectionThatAlreadyShowsIt) {
    addBooks(device.get(), {{"plain", {}},
                            {"pdf", fields({{"contentType", kPDF}})},
                            {"audio", fields({{"contentType", kAudio}})},
                            {"sample", fields({{"sample", true}})},
                            {"in-series", fields({{"seriesID", "s1"}})}});
    seriesCollection("s1");
    struct Case { std::string_view collection; const char* book; const char* search; bool needsUpdate; };
    // The two rows with "plain" in the PDFs collection differ only in the search text: with "Book"
    // typed the collection is kept, with nothing typed it has to change. "in-series" needs a
    // change even from all books, because it belongs to a series.
    const Case cases[] = {
        {kFLCollectionDefaultAll, "plain", "", false},
        {kFLCollectionDefaultAll, "in-series", "", true},
        {kFLCollectionDefaultIDPDFs, "plain", "Book", false},
        {kFLCollectionDefaultIDPDFs, "pdf", "", false},
        {kFLCollectionDefaultIDAudioBooks, "audio", "", false},
        {kFLCollectionDefaultIDSamples, "sample", "", false},
        {kFLCollectionDefaultIDAudioBooks, "pdf", "", true},
        {kFLCollectionDefaultIDPDFs, "plain", "", true},
    };
    showWithHost();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.collection) + " " + c.book + " '" + c.search + "'");
        // Every row starts by going to its own collection, as the row before may have moved the
        // screen. The assert stops the test if that start was not reached, since the answers below
        // would then mean nothing.
        screen->setCollection_animated(collection(c.collection).get(), false);
        settle();
        ASSERT_EQ(current(), c.collection);
        screen->setEmbeddedHeaderSearchText(c.search);
        EXPECT_EQ(screen->collectionNeedsUpdateForPresentingBook(asset(c.book).get()), c.needsUpdate);
        EXPECT_EQ(screen->setCollectionForBook(asset(c.book).get()), screen.get());
        settle();
        // For rows that do need a change only the flag and the answering screen are checked here;
        // where one of them lands is checked after the loop.
        if (!c.needsUpdate) {
            EXPECT_EQ(current(), c.collection) << "kept";
        }
        // Cleared so that the next row's switch, and the PDF step after the loop, do not run under
        // this row's search.
        screen->setEmbeddedHeaderSearchText("");
    }
    // A PDF opened from the audiobooks collection shows all books.
    screen->setCollection_animated(collection(kFLCollectionDefaultIDAudioBooks).get(), false);
    settle();
    screen->setCollectionForBook(asset("pdf").get());
    settle();
    EXPECT_EQ(current(), kFLCollectionDefaultAll);
}

// Series "one" has a container and a single book, series "two" a container and two books. The
// container does not count as an item: "one" is treated as a series of one.
TEST_F(FLLibraryCollectionsTest, ASeriesBookPresentsItsSeriesOnlyWhenItIsWorthIt) {
    addBooks(device.get(), {{"stack", fields({{"contentType", kContainer}, {"seriesID", "one"}})},
                            {"one-1", fields({{"seriesID", "one"}})},
                            {"stack2", fields({{"contentType", kContainer}, {"seriesID", "two"}})},
                            {"two-1", fields({{"seriesID", "two"}})},
                            {"two-2", fields({{"seriesID", "two"}})}});
    seriesCollection("one");
    seriesCollection("two");
    showWithHost(std::string(kFLCollectionDefaultIDPDFs));
    // The host gives out this one screen for whichever series is asked for, even "one" further
    // down. The returned pointer therefore only proves that a series screen was used; the
    // container's name in `heard` tells which series it was for.
    host->seriesScreen = FLLibraryViewController::initWithCollectionID_library_viewType(
        FLCollection::seriesCollectionIDForSeriesID("two"), library.get(), 0);

    // A single item read only a little: all books.
    EXPECT_EQ(screen->setCollectionForBook(asset("one-1").get()), screen.get());
    settle();
    EXPECT_EQ(current(), kFLCollectionDefaultAll);
    EXPECT_TRUE(host->heard.empty());
    // Two items: the series screen comes and is the answer.
    EXPECT_EQ(screen->setCollectionForBook(asset("two-1").get()), host->seriesScreen.get());
    EXPECT_EQ(host->heard, (std::vector<std::string>{"series stack2 0"}));
    // Read past the mark, one item is enough.
    host->heard.clear();
    // Applies to every book and stays on to the end of the test. The last step relies on it:
    // "one-1" is still worth its series there, so without a series screen it lands in its own
    // series collection and not in all books as in the first step.
    FLLibraryViewController::bookHighWaterMarkProgress() = [](FLLibraryAsset*) { return 0.5; };
    EXPECT_EQ(screen->setCollectionForBook(asset("one-1").get()), host->seriesScreen.get());
    EXPECT_EQ(host->heard, (std::vector<std::string>{"series stack 0"}));
    // Without a series screen from the flow, the book's own collection shows.
    host->seriesScreen = nullptr;
    // Back to a collection that does not hold the book, so the last step has to choose a new one.
    screen->setCollection_animated(collection(kFLCollectionDefaultIDPDFs).get(), false);
    settle();
    EXPECT_EQ(screen->setCollectionForBook(asset("one-1").get()), screen.get());
    settle();
    EXPECT_EQ(current(), FLCollection::seriesCollectionIDForSeriesID("one"));
}

TEST_F(FLLibraryCollectionsTest, APlainBookFromASeriesLeavesTheSeriesFirst) {
    addBooks(device.get(), {{"plain", {}}, {"s-1", fields({{"seriesID", "s"}})}});
    const std::string series = seriesCollection("s");
    showWithHost(series);
    ASSERT_EQ(current(), series);
    // This screen starts on PDFs, which does not hold "plain". Finding it on all books at the end
    // proves that the request was passed on to it and not just that it was returned.
    Ref<FLLibraryViewController> regular =
        FLLibraryViewController::initWithCollectionID_library_viewType(std::string(kFLCollectionDefaultIDPDFs), library.get(), 0);
    host->revealedScreen = regular;
    EXPECT_EQ(screen->setCollectionForBook(asset("plain").get()), regular.get()) << "the regular screen answers";
    EXPECT_EQ(host->heard, (std::vector<std::string>{"leave series"}));
    EXPECT_EQ(regular->currentCollection()->collectionID(), kFLCollectionDefaultAll);
}

TEST_F(FLLibraryCollectionsTest, SwipesMoveToTheNeighbouringCollectionsInTheGridOnly) {
    addBooks(device.get(), {{"a", {}}});
    const std::string custom = customCollection({"a"});
    showWithHost(custom);
    FLCollectionProvider* provider = library->collectionProvider();
    // The neighbours are read from the provider before any swipe, so the test does not fix their
    // order. A null neighbour means the end of the list, and then the swipe must leave the custom
    // collection in place. Right goes to the one before, left to the one after.
    Ref<FLCollection> before = provider->collectionBeforeCollection(collection(custom).get());
    Ref<FLCollection> after = provider->collectionAfterCollection(collection(custom).get());
    swipe(UXSwipeGestureRecognizerDirectionRight);
    EXPECT_EQ(current(), before ? before->collectionID() : custom);
    if (before) {
        EXPECT_EQ(screen->lastUsedCollectionID(), before->collectionID());
    }
    // Both swipes have to start from the same collection, because `after` was worked out from the
    // custom one.
    screen->setCollection_animated(collection(custom).get(), false);
    settle();
    swipe(UXSwipeGestureRecognizerDirectionLeft);
    EXPECT_EQ(current(), after ? after->collectionID() : custom);

    // At the end of the list nothing moves.
    std::vector<Ref<FLCollection>> all = provider->userCollectionsOnMainQueueWithError(nullptr);
    // back() on an empty vector is undefined, so the test stops here if there are no user
    // collections.
    ASSERT_FALSE(all.empty());
    screen->setCollection_animated(all.back().get(), false);
    settle();
    swipe(UXSwipeGestureRecognizerDirectionLeft);
    EXPECT_EQ(current(), all.back()->collectionID());

    // The list ignores swipes.
    screen->showBooksViewWithType_collectionID_swap(1, custom, FLLibrarySwap::HardCut);
    settle();
    swipe(UXSwipeGestureRecognizerDirectionRight);
    EXPECT_EQ(current(), custom);
}

TEST_F(FLLibraryCollectionsTest, TheShelfsOwnSwipesReachTheScreen) {
    addBooks(device.get(), {{"a", {}}, {"b", {}}});
    customCollection({"a"});
    // Two collections are made so that the second has one before it. The assert below insists on
    // that neighbour, since without it a swipe that did nothing could not be told from one that
    // worked.
    const std::string second = customCollection({"b"});
    showWithHost(second);
    Ref<FLCollection> before = library->collectionProvider()->collectionBeforeCollection(collection(second).get());
    ASSERT_TRUE(before);
    // The screen reader's three-finger scroll sends the shelf its swipe with no recogniser.
    obSend<void>(static_cast<OBObject*>(screen->topViewController()), obSel("rightSwipeGesture:"), static_cast<OBObject*>(nullptr));
    settle();
    EXPECT_EQ(current(), before->collectionID());
}

TEST_F(FLLibraryCollectionsTest, ASwipeRightLeavesASeries) {
    addBooks(device.get(), {{"s-1", fields({{"seriesID", "s"}})}});
    const std::string series = seriesCollection("s");
    showWithHost(series);
    // The left swipe goes first, while `heard` is still empty, so the single entry at the end can
    // only come from the right swipe.
    swipe(UXSwipeGestureRecognizerDirectionLeft);
    EXPECT_TRUE(host->heard.empty());
    EXPECT_EQ(current(), series);
    swipe(UXSwipeGestureRecognizerDirectionRight);
    EXPECT_EQ(host->heard, (std::vector<std::string>{"leave series"})) << "owned items only, as the control shows";
}

TEST_F(FLLibraryCollectionsTest, SeriesPricesArriveOnlyForTheSeriesStillShown) {
    addBooks(device.get(), {{"s-1", fields({{"seriesID", "s"}})}});
    const std::string series = seriesCollection("s");
    // The lookup answers when the test says; the books view may ask too, so each step answers all that wait.
    std::vector<std::function<void()>> waiting;
    // Stores each request instead of answering it. `ids` and `done` are copied into the closure
    // because it runs long after this call has returned, while `waiting` is shared by reference
    // with the test. Asked for "s", it later gives one item "s-book" at "1.99", which is the key
    // and price expected below.
    FLSeriesManager::sharedManager()->setLookup([&](const std::vector<std::string>& ids, auto done) {
        waiting.push_back([ids, done] {
            OBArray items;
            for (const std::string& id : ids)
                items.push_back(OBValue(OBDictionary{{"davuId", id + "-book"}, {"seriesId", id}, {"title", "One"}, {"price", "1.99"}}));
            done(items, nullptr);
        });
    });
    auto answer = [&] {
        // The queue is emptied before its closures run. A request made during an answer then goes
        // into a fresh vector, not the one being walked, and waits for the next answer().
        for (auto& w : std::exchange(waiting, {})) w();
        settle();
    };
    showWithHost();
    screen->setCollection_animated(collection(series).get(), false);
    settle();
    ASSERT_FALSE(waiting.empty());
    answer();
    EXPECT_EQ(screen->seriesPrices()["s-book"], OBValue("1.99"));

    // The first round left a price for "s-book"; it has to go, or the empty check below would fail
    // whatever the late answer did.
    screen->setSeriesPrices({});
    // Going to all books first makes the next line a real change to the series, which is left
    // again at once with no settling between. The assert below makes sure that a request is still
    // open, so there is a late answer to turn away.
    screen->setCollection_animated(collection(kFLCollectionDefaultAll).get(), false);
    screen->setCollection_animated(collection(series).get(), false);
    screen->setCollection_animated(collection(kFLCollectionDefaultAll).get(), false);
    settle();
    ASSERT_FALSE(waiting.empty());
    answer();
    EXPECT_TRUE(screen->seriesPrices().empty()) << "the user left the series before its prices came";

    // An answer after the screen is gone reaches nothing.
    screen->setCollection_animated(collection(series).get(), false);
    settle();
    ASSERT_FALSE(waiting.empty());
    // The window and the fixture both let go of the screen before the stored closures run. Nothing
    // is compared afterwards: the step passes if the late answer completes without touching the
    // screen.
    window->setRootViewController(nullptr);
    screen = nullptr;
    answer();
}

TEST_F(FLLibraryCollectionsTest, TheSeriesControlOffersOwnedAndAllAndHidesTheRest) {
    addBooks(device.get(), {{"s-1", fields({{"seriesID", "s"}})}});
    showWithHost(seriesCollection("s"), 0, {768, 1024});
    UXSegmentedControl* control = screen->_rebuildSeriesSegmentedControl();
    ASSERT_TRUE(control);
    EXPECT_EQ(control, screen->_rebuildSeriesSegmentedControl()) << "made once";
    ASSERT_EQ(control->numberOfSegments(), 2);
    EXPECT_EQ(control->titleForSegmentAtIndex(0), "Purchased");
    EXPECT_EQ(control->titleForSegmentAtIndex(1), "All");
    EXPECT_TRUE(screen->hidingSeriesItems());
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    const GFFloat least = screen->configuration()->minSeriesSegmentedControlWidth();
    // A width of 0 means the segment has none of its own, so its share is half the control's
    // frame. With a least width of 171 a segment, for example, the frame must be at least 342
    // wide.
    for (int64_t i = 0; i < 2; ++i) {
        const GFFloat own = control->widthForSegmentAtIndex(i);
        EXPECT_GE(own > 0 ? own : control->frame().size.width / 2, least);
    }
    // The index is set in code and the handler is then called by hand, as a tap would cause. Index
    // 1 stops the hiding of items, and asking for the control again must keep that choice.
    control->setSelectedSegmentIndex(1);
    screen->_seriesControlValueChanged(control);
    EXPECT_FALSE(screen->hidingSeriesItems());
    EXPECT_EQ(screen->_rebuildSeriesSegmentedControl()->selectedSegmentIndex(), 1);
}

TEST_F(FLLibraryCollectionsTest, DeletingCollectionsFromTheListAndFromSync) {
    addBooks(device.get(), {{"a", {}}, {"b", {}}});
    const std::string custom = customCollection({"a"});
    const std::string other = library->collectionController()->insertNewCollectionWithCollectionID_title("other", "Other");
    showWithHost(custom);

    // The alert's three answers.
    std::vector<std::pair<bool, bool>> answers;
    Ref<UXAlertController> alert = screen->collectionListView_alertControllerForDeletingCollection_completionHandler(
        nullptr, collection(custom).get(), [&](bool remove, bool books) { answers.push_back({remove, books}); });
    ASSERT_EQ(alert->actions().size(), 3u);
    EXPECT_EQ(alert->preferredStyle(), UXAlertControllerStyleAlert);
    EXPECT_EQ(alert->actions()[0]->style(), UXAlertActionStyleDestructive);
    EXPECT_EQ(alert->actions()[2]->style(), UXAlertActionStyleCancel);
    for (const Ref<UXAlertAction>& action : alert->actions()) action->perform();
    EXPECT_EQ(answers, (std::vector<std::pair<bool, bool>>{{true, true}, {true, false}, {false, false}}));
    // The destructive action must also run when the caller passed an empty handler, since calling
    // an empty std::function throws.
    screen->collectionListView_alertControllerForDeletingCollection_completionHandler(nullptr, collection(custom).get(), {})
        ->actions()[0]->perform();

    // Another collection deleted by sync leaves this one on screen.
    library->collectionController()->deleteCollectionWithCollectionID(other);
    // Waits for the library to finish its work, so that the sync notice is not sent while the
    // deletion is still being processed.
    OBTestPump::runUntil([&] { return !library->isProcessing(); }, 30);
    screen->cloudSyncCollectionsChanged(nullptr);
    settle();
    EXPECT_EQ(current(), custom);

    // Another one deleted from the list is the answer; the one on show gives way to all books.
    const std::string third = library->collectionController()->insertNewCollectionWithCollectionID_title("third", "Third");
    // The returned collection tells the two cases apart: deleting one that is not on show gives
    // that same collection back, and deleting the one on show gives all books, which the screen
    // then moves to.
    Ref<FLCollection> answer = screen->collectionListView_collectionDeleted_deletdEdora(nullptr, collection(third).get(), false);
    EXPECT_EQ(answer->collectionID(), third);
    EXPECT_EQ(current(), custom);
    answer = screen->collectionListView_collectionDeleted_deletdEdora(nullptr, collection(custom).get(), false);
    settle();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->collectionID(), kFLCollectionDefaultAll);
    EXPECT_EQ(current(), kFLCollectionDefaultAll);
    EXPECT_TRUE(device->takeDeleted().empty()) << "the books stay";
}

TEST_F(FLLibraryCollectionsTest, TheSeriesControlIsAtLeastTheDisplaysWidthInTheScreensOwnWindow) {
    addBooks(device.get(), {{"s-1", fields({{"seriesID", "s"}})}});
    struct Case {
        GFSize window;
        bool landscape;
        GFFloat least;
    };
    // The least width is for one segment, so with two segments the control needs at least 302, 478
    // and 342 in these windows. The same phone size gives a different least width on its side.
    for (const Case& c : {Case{{375, 667}, false, 151}, Case{{667, 375}, true, 239}, Case{{768, 1024}, false, 171}}) {
        // Set before the screen is shown, so that it is laid out in this orientation from the
        // start. Each round puts up a new screen and so gets a control of its own.
        UXScreen::mainScreen()->setInterfaceOrientation(c.landscape ? UXInterfaceOrientationLandscapeLeft : UXInterfaceOrientationPortrait);
        showWithHost(seriesCollection("s"), 0, c.window);
        SCOPED_TRACE(std::to_string(c.window.width) + "x" + std::to_string(c.window.height));
        EXPECT_EQ(screen->configuration()->minSeriesSegmentedControlWidth(), c.least);
        UXSegmentedControl* control = screen->_rebuildSeriesSegmentedControl();
        ASSERT_TRUE(control);
        for (int64_t i = 0; i < control->numberOfSegments(); ++i) {
            const GFFloat own = control->widthForSegmentAtIndex(i);
            EXPECT_GE(own > 0 ? own : control->frame().size.width / GFFloat(control->numberOfSegments()), c.least);
        }
    }
    // The main screen is shared with other tests, so it is put back to portrait.
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
}
