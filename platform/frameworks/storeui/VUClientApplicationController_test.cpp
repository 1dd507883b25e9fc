// The client controller: a book's download paused and resumed against the
// scripted store daemon (what reaches the daemon for each phase, nothing for a
// book the queue does not hold), and tabs restored from their saved contexts.
#include "platform/frameworks/storeui/VUClientApplicationController.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storeui/VUSection.h"
#include "platform/frameworks/storeui/VUStorePageViewController.h"
#include "platform/frameworks/tradewell/VSDownloadQueue.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTabBarController.h"

#include <gtest/gtest.h>

namespace {

// Stands in for a store book with just the two identifiers the toggle looks at. Either may be
// empty, so a case can choose which one has to find the download.
class TBook : public OBObject {
public:
    TBook(std::string assetID, std::string temporaryAssetID)
        : _assetID(std::move(assetID)), _temporaryAssetID(std::move(temporaryAssetID)) {}
    std::string assetID() const { return _assetID; }
    std::string temporaryAssetID() const { return _temporaryAssetID; }

private:
    std::string _assetID, _temporaryAssetID;
};

Ref<TBook> book(std::string assetID, std::string temporaryAssetID = {}) {
    // The static's initialiser runs the registration on the first call alone, through the comma
    // expression that ends in true. It has to come before the object is made, so that the getters
    // can be reached by selector name on a class the controller's header does not know.
    static bool once = (OBRegistry::shared()
                            .def<TBook, OBObject>("TToggleBook")
                            .exposed("assetID", &TBook::assetID)
                            .exposed("temporaryAssetID", &TBook::temporaryAssetID),
                        true);
    (void)once;
    return adopt(new TBook(std::move(assetID), std::move(temporaryAssetID)));
}

// Builds one download in the shape of the daemon's reply: the id under "0", the properties under
// "1" and an empty dictionary under "2".
OBDictionary record(int64_t id, OBDictionary properties) {
    return OBDictionary{{"0", id}, {"1", std::move(properties)}, {"2", OBDictionary{}}};
}

// Gives each test a queue already filled with three downloads and a controller attached to it, so
// that a test only has to toggle a book and count the messages that reach the daemon.
class VUClientApplicationControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        daemon = VSScriptedDaemon::makeServingMessages({14, 17, 18, 19, 28});
        ASSERT_TRUE(daemon);
        const std::string item(VSDownloadPropertyStoreItemIdentifier), library(VSDownloadPropertyLibraryItemIdentifier),
            phase(VSDownloadPropertyDownloadPhase);
        // Ids 11, 12 and 13 are running, paused and failed. The first two carry a store item
        // number, which a book matches with its assetID as text ("101" for 101). The third has
        // only a library item, so only temporaryAssetID "tmp-3" can find it.
        daemon->answer(14, {{"0", OBArray{OBValue(record(11, {{item, int64_t(101)}, {phase, "VSDownloadPhaseDownloading"}})),
                                          OBValue(record(12, {{item, int64_t(102)}, {phase, std::string(VSDownloadPhasePaused)}})),
                                          OBValue(record(13, {{library, "tmp-3"}, {phase, std::string(VSDownloadPhaseFailed)}}))}}});
        // The control messages the tests count all get a plain success.
        for (int64_t n : {17, 19, 28}) daemon->answer(n, {{"0", true}});
        auto options = VSDownloadManagerOptions::make();
        options->setDownloadKinds({std::string(VSDownloadKindEBook)});
        options->setPrefetchedDownloadProperties({item, library, phase});
        queue = VSDownloadQueue::initWithDownloadManagerOptions(options.get());
        // The queue connects asynchronously. The push below waits until its endpoint is there to
        // receive it, and the controller gets the queue only once all three downloads are loaded;
        // a toggle before that would find no book.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->endpointCount() == 1; }));
        ASSERT_TRUE(daemon->push(0, {}));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return queue->downloads().size() == 3; }));
        controller->setDownloadQueue(queue.get());
    }
    // Undone from the user to the provider: the controller lets go of the queue, the test drops
    // its own reference, and the daemon stops last, while nothing here uses it any more.
    void TearDown() override {
        controller->setDownloadQueue(nullptr);
        queue = nullptr;
        daemon->stop();
    }

    // Declared first, so it is set up before the controller below is made and is destroyed after
    // the other members.
    OBTemporaryDeviceRoot root;
    Ref<VSScriptedDaemon> daemon;
    Ref<VSDownloadQueue> queue;
    Ref<VUClientApplicationController> controller = VUClientApplicationController::initWithClientIdentifier("test");
};

TEST_F(VUClientApplicationControllerTest, TogglesTheBooksDownloadByPhase) {
    struct Case {
        const char* what;
        Ref<TBook> book;
        bool prioritize;
        int64_t number;  // the control message sent
        int64_t id;
        bool prioritized;  // moved above the queue's first download
    };
    // Asking for priority matters only when a paused download resumes. The running one is paused
    // (17) and the failed one resumed (19) with prioritize true, yet neither may send the move
    // message 28. Book 102 appears twice because the test pushes no new phase between cases, so it
    // is still expected to resume.
    const Case cases[] = {
        {"running: paused", book("101"), true, 17, 11, false},
        {"paused: resumed, not first", book("102"), false, 19, 12, false},
        {"paused: resumed first", book("102"), true, 19, 12, true},
        {"failed, by its library item: resumed", book("", "tmp-3"), true, 19, 13, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Requests pile up over the cases, and 19 is sent by three of them, so each case compares
        // with the counts taken just before its toggle.
        const size_t sent = daemon->requestCount(c.number), moved = daemon->requestCount(28);
        controller->toggleDownloadPausedForBook_prioritizeOnResume(c.book.get(), c.prioritize);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(c.number) == sent + 1; }));
        // Pause and resume carry an array of download ids, here with one entry; the move message
        // below carries a bare id.
        EXPECT_EQ(daemon->requests(c.number).back()["1"], OBValue(OBArray{c.id}));
        if (c.prioritized) {
            ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(28) == moved + 1; }));
            EXPECT_EQ(daemon->requests(28).back()["1"], OBValue(c.id));
            // The move names the download to go above: 11, the first in the queue. For book 102
            // the message therefore reads 12 above 11.
            EXPECT_EQ(daemon->requests(28).back()["2"], OBValue(int64_t(11)));
        }
        // A message that must not come can only be ruled out by giving it time to arrive. The
        // count then has to be unchanged, or one higher in the prioritized case, which also
        // catches a move sent twice.
        OBTestPump::runFor(0.2);
        EXPECT_EQ(daemon->requestCount(28), moved + (c.prioritized ? 1 : 0));
    }
}

TEST_F(VUClientApplicationControllerTest, ABookOutsideTheQueueChangesNothing) {
    controller->toggleDownloadPausedForBook_prioritizeOnResume(nullptr, true);
    controller->toggleDownloadPausedForBook_prioritizeOnResume(book("999", "tmp-9").get(), true);
    // Both identifiers are empty here. Downloads 11 and 12 have no library item and 13 has no
    // store item, so an empty identifier must not be taken to match a missing property.
    controller->toggleDownloadPausedForBook_prioritizeOnResume(book("").get(), true);
    controller->setDownloadQueue(nullptr);
    // Book 101 is in the queue, but the controller no longer has that queue, so even a known book
    // sends nothing.
    controller->toggleDownloadPausedForBook_prioritizeOnResume(book("101").get(), true);
    OBTestPump::runFor(0.2);
    // Checked once for all the calls above, after the wait: no pause, no resume and no move.
    for (int64_t n : {17, 19, 28}) EXPECT_EQ(daemon->requestCount(n), 0u) << n;
}

}  // namespace

namespace {

// The controllers on a tab's stack, root first. A tab that is no navigation controller gives an
// empty list, and an index past the last tab throws from at().
std::vector<Ref<UXViewController>> tabStack(VUClientApplicationController* client, size_t tab) {
    auto* navigation = dynamic_cast<UXNavigationController*>(client->tabBarController()->viewControllers().at(tab).get());
    return navigation ? navigation->viewControllers() : std::vector<Ref<UXViewController>>{};
}

// Each call makes a fresh client with the same two tabs, featured at 0 and charts at 1, so
// contexts saved from one client can be restored into another by section identifier.
Ref<VUClientApplicationController> storeWithTabs() {
    Ref<VUClientApplicationController> client = VUClientApplicationController::initWithClientIdentifier("test");
    Ref<VUSection> featured = VUSection::make("featured"), charts = VUSection::make("charts");
    featured->setURLBagKey("vyn-page-featured");
    client->setSections({featured, charts});
    return client;
}

// Saves the tabs of one client and restores them into a second one, comparing type, title and URL
// of what was pushed.
TEST(VUClientApplicationControllerContexts, TabsComeBackAsTheyWereLeft) {
    Ref<VUClientApplicationController> before = storeWithTabs();
    auto* featured = dynamic_cast<UXNavigationController*>(before->tabBarController()->viewControllers().at(0).get());
    ASSERT_TRUE(featured);
    Ref<VUStorePageViewController> page = VUStorePageViewController::initWithSection(nullptr);
    page->setTitle("Emma");
    page->setURLRequestProperties(VSURLRequestProperties::initWithURL("https://store.example/book?id=7").get());
    Ref<VUViewController> plain = VUViewController::initWithSection(nullptr);
    plain->setTitle("Notes");
    featured->pushViewController_animated(page.get(), false);
    featured->pushViewController_animated(plain.get(), false);

    const OBDictionary saved = before->copyArchivedTabContexts();
    // Two pages were pushed over the root, and the root itself is not saved: each section supplies
    // its own again. That is why featured saves 2 entries but restores to a stack of 3, and charts
    // saves none and comes back with 1.
    EXPECT_EQ(saved["featured"].array().size(), 2u);
    EXPECT_TRUE(saved["charts"].array().empty());

    Ref<VUClientApplicationController> after = storeWithTabs();
    after->setArchivedTabContexts(saved);
    const std::vector<Ref<UXViewController>> stack = tabStack(after.get(), 0);
    ASSERT_EQ(stack.size(), 3u);
    auto* restoredPage = dynamic_cast<VUStorePageViewController*>(stack[1].get());
    ASSERT_TRUE(restoredPage);
    EXPECT_EQ(restoredPage->title(), "Emma");
    ASSERT_TRUE(restoredPage->URLRequestProperties());
    EXPECT_EQ(restoredPage->URLRequestProperties()->URL(), "https://store.example/book?id=7");
    // The plain controller must not come back as a store page; its title shows that it is still
    // the one that was pushed.
    EXPECT_FALSE(dynamic_cast<VUStorePageViewController*>(stack[2].get()));
    EXPECT_EQ(stack[2]->title(), "Notes");
    EXPECT_EQ(tabStack(after.get(), 1).size(), 1u);
}

TEST(VUClientApplicationControllerContexts, SavedEntriesThatAreNoContextAreSkippedAndBounded) {
    // Only the last entry is usable. The others are a string instead of a dictionary, a type given
    // as text instead of a number, and a title of 9 * 1024 = 9216 bytes. Each is dropped alone,
    // without losing the entries after it, so the stack is the root plus one page.
    OBArray saved{OBValue("junk"), OBValue(OBDictionary{{"type", "1"}}),
                  OBValue(OBDictionary{{"type", int64_t(1)}, {"title", std::string(9 * 1024, 'x')}}),
                  OBValue(OBDictionary{{"type", int64_t(1)}, {"urlBagKey", "vyn-page-charts"}})};
    Ref<VUClientApplicationController> client = storeWithTabs();
    client->setArchivedTabContexts({{"featured", saved}});
    const std::vector<Ref<UXViewController>> stack = tabStack(client.get(), 0);
    ASSERT_EQ(stack.size(), 2u);
    auto* page = dynamic_cast<VUStorePageViewController*>(stack[1].get());
    ASSERT_TRUE(page && page->URLRequestProperties());
    EXPECT_EQ(page->URLRequestProperties()->URLBagKey(), "vyn-page-charts");

    // Eight entries more than the limit, each valid by itself, so only the limit can shorten the
    // stack. The root is not counted in it, hence the 1 added below.
    OBArray many(VUMaximumRestoredControllersPerTab + 8, OBValue(OBDictionary{{"type", int64_t(0)}, {"title", "t"}}));
    Ref<VUClientApplicationController> deep = storeWithTabs();
    deep->setArchivedTabContexts({{"featured", many}});
    EXPECT_EQ(tabStack(deep.get(), 0).size(), VUMaximumRestoredControllersPerTab + 1);
}

}  // namespace
