/*
 * Exercises the car's audiobook tree from chapter entries up to the control socket. The fixture
 * gives each test a manager of its own over a test library. Most tests add books, rebuild, and
 * walk the published root list by position, where entry 0 is the latest book and the sections
 * follow. Builds finish asynchronously, so results are awaited by pumping the main thread, and
 * requests that may wait for a build are sent from a helper thread. The last test holds the media
 * store and moves the dispatch clock by hand to check the time limit of such a wait.
 */
#include "FLPlayableContentManager.h"

#include "FLCarAudioTesting.h"
#include "OBMediaItem+FLDashcastAdditions.h"

#include "app/reader/audiobook/DXAudiobookChapterSegment.h"
#include "app/reader/audiobook/DXAudiobookHelper.h"
#include "app/reader/bookmodel/FLAudioLocation.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBClock.h"
#include "platform/media/OBMediaControlServer.h"
#include "platform/media/OBMediaItem.h"
#include "platform/system/PSUnixSocket.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace {

// The manager is made after the library is set up and let go before the library is taken down,
// because its builds and monitors read that library.
struct FLPlayableContentManagerTest : FLCarAudioLibraryFixture {
    Ref<FLPlayableContentManager> car;
    void SetUp() override {
        FLCarAudioLibraryFixture::SetUp();
        car = FLPlayableContentManager::make();
    }
    void TearDown() override {
        car = nullptr;
        FLCarAudioLibraryFixture::TearDown();
    }
    static Ref<DXAudiobookHelper> helperFor(const std::string& album) {
        std::string query;
        // Only spaces are escaped, so "On part two" becomes "On%20part%20two". Album titles passed
        // here must hold no other character with a meaning in a URL query, such as an ampersand.
        for (char c : album) query += c == ' ' ? std::string("%20") : std::string(1, c);
        return DXAudiobookHelper::makeWithAssetUrl_options(OBURL::URLWithString("audiobook://medialibrary?albumTitle=" + query), {});
    }
    std::vector<Ref<FLContentItem>> rebuild() {
        bool done = false;
        // The completion follows the publish, so the unforced read below already gets the new list
        // and has nothing to wait for.
        car->_reloadAndUpdateOrderedItemsWithCompletion([&] { done = true; });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done; }, 30));
        return car->_orderedItemsWithForcedReload(false).value_or(std::vector<Ref<FLContentItem>>{});
    }
    static std::vector<std::string> identifiers(const std::vector<Ref<FLContentItem>>& items) {
        std::vector<std::string> ids;
        for (const auto& i : items) ids.push_back(i->identifier());
        return ids;
    }
    static std::vector<std::string> titles(const std::vector<Ref<FLContentItem>>& items) {
        std::vector<std::string> t;
        for (const auto& i : items) t.push_back(i->title);
        return t;
    }
    // An empty path is the root. {2, 0, 1} is the second child of the first child of the third
    // root entry.
    static Ref<OBIndexPath> at(std::vector<uint64_t> path) { return OBIndexPath::indexPathWithIndexes(path); }
};

}  // namespace

// A part of one title chapter is one entry; one of three gives three, numbered within the part; the indexes
// run across the parts; a resume entry leads unless the book stands at its very start.
TEST_F(FLPlayableContentManagerTest, ChapterEntriesAndTheResumeEntry) {
    struct Case {
        // Bookmarks are seconds within their own part. With no access date the first part is the
        // current one; a date of 100 on the second part makes that one current. A bookmark of
        // 0.005 s still counts as the very start and 0.02 s does not. "On part two" gets a resume
        // entry even at offset 0, because the book then stands past its first part.
        const char* album;
        double firstBookmark, secondBookmark, secondAccessed;
        bool resume;
        size_t resumeFrom;  // the entry whose title the resume entry names
    } cases[] = {
        {"At the start", 0.005, 0, 0, false, 0},
        {"Just begun", 0.02, 0, 0, true, 0},
        {"On part two", 0, 0, 100, true, 1},
        {"In chapter two", 0, 350, 100, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.album);
        // A part is given as its length, its chapters as start and length, its bookmark, whether
        // it was played, and its access date. Here a 600 s part of one chapter is followed by a
        // 900 s part of three, which makes four chapter entries. In the last case 350 s falls in
        // the chapter from 300 to 600 s, the third entry of the book, so resumeFrom is 2.
        const std::vector<int64_t> pids = addBook(c.album, {{600, {{0, 600}}, c.firstBookmark},
                                                            {900, {{0, 300}, {300, 300}, {600, 300}}, c.secondBookmark, false, c.secondAccessed}});
        ASSERT_EQ(pids.size(), 2u);
        Ref<DXAudiobookHelper> helper = helperFor(c.album);
        ASSERT_TRUE(helper);
        std::vector<Ref<FLContentItem>> entries = car->_chaptersFromHelper(helper.get(), "P");
        ASSERT_EQ(entries.size(), c.resume ? 5u : 4u);
        Ref<FLContentItem> resume = c.resume ? entries.front() : nullptr;
        // With the resume entry taken off, position i in the list equals the chapter index that
        // the loop below expects.
        if (resume) entries.erase(entries.begin());
        // The part with a single chapter gets no chapter suffix. The suffix counts from 1 within
        // its part, while fl_chapterIndex counts from 0 over the book; the two agree here only
        // because exactly one entry comes before the second part.
        EXPECT_EQ(identifiers(entries), (std::vector<std::string>{"P&itemID=" + std::to_string(pids[0]), "P&itemID=" + std::to_string(pids[1]) + "&chapter=1",
                                                                  "P&itemID=" + std::to_string(pids[1]) + "&chapter=2",
                                                                  "P&itemID=" + std::to_string(pids[1]) + "&chapter=3"}));
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i]->fl_chapterIndex, int64_t(i));
            EXPECT_TRUE(entries[i]->isPlayable);
            EXPECT_FALSE(entries[i]->isContainer);
            EXPECT_EQ(entries[i]->fl_assetID, helper->assetID());
        }
        if (!resume) continue;
        EXPECT_EQ(resume->identifier(), "P&action=resume");
        EXPECT_TRUE(resume->fl_resumePrevious);
        // The index says nothing about the saved place: it is 0 even when the title names the
        // third entry. What marks the entry is fl_resumePrevious.
        EXPECT_EQ(resume->fl_chapterIndex, 0);
        EXPECT_EQ(resume->title, "Resume: " + entries[c.resumeFrom]->title);
    }
}

TEST_F(FLPlayableContentManagerTest, TheCurrentPartIsTheOneHeardLastAndTheProgressRunsOverTheWholeBook) {
    // The dates are 50, 80 and 70, so the second part is current although the third has a bookmark
    // too.
    addBook("Three", {{100, {}, 0, false, 50}, {200, {}, 50, true, 80}, {300, {}, 10, false, 70}});
    std::vector<Ref<OBMediaItem>> parts = helperFor("Three")->mediaQuery()->items();
    ASSERT_EQ(parts.size(), 3u);
    // Starts at a value no bookmark has, so an offset that was never written would show.
    double offset = -1;
    EXPECT_EQ(FLPlayableContentManager::_currentMediaItemFromQuery_offset(parts, &offset).get(), parts[1].get()) << "the latest date";
    EXPECT_EQ(offset, 50);
    // The part before the current one counts in full and the current one up to its bookmark: 100 +
    // 50 of 600 s. The played flag on the current part does not make its whole 200 s count.
    EXPECT_DOUBLE_EQ(FLPlayableContentManager::_currentProgressFromQuery(parts), 150.0 / 600) << "the part played counts";
    // Parts without chapters are numbered by their place in the book, from 0.
    EXPECT_EQ(fl_chapterIndex(parts[2].get()), 2);

    // A stop 30 s into the third part, as the book stores it: the parts before it finished (played, at 0) at the
    // same moment. The place is in the third part, for the current track and the progress alike.
    addBook("Stopped", {{100, {}, 0, true, 90}, {200, {}, 0, true, 90}, {300, {}, 30, true, 90}});
    std::vector<Ref<OBMediaItem>> stopped = helperFor("Stopped")->mediaQuery()->items();
    EXPECT_EQ(FLPlayableContentManager::_currentMediaItemFromQuery_offset(stopped, &offset).get(), stopped[2].get()) << "of equal dates the last";
    EXPECT_EQ(offset, 30);
    // 100 + 200 s for the two finished parts and 30 s of the third. Taking the first of the equal
    // dates instead would give 0.
    EXPECT_DOUBLE_EQ(FLPlayableContentManager::_currentProgressFromQuery(stopped), 330.0 / 600);

    addBook("Unheard", {{100}, {0}});
    std::vector<Ref<OBMediaItem>> unheard = helperFor("Unheard")->mediaQuery()->items();
    // The offset is optional: a caller that wants only the part passes null.
    EXPECT_EQ(FLPlayableContentManager::_currentMediaItemFromQuery_offset(unheard, nullptr).get(), unheard[0].get()) << "no dates: the first";
    EXPECT_EQ(FLPlayableContentManager::_currentProgressFromQuery(unheard), 0);
    // A total length of 0 must give 0 and not the result of a division by zero, even when the part
    // is marked as played.
    addBook("Empty", {{0, {}, 0, true}});
    EXPECT_EQ(FLPlayableContentManager::_currentProgressFromQuery(helperFor("Empty")->mediaQuery()->items()), 0) << "no length at all";
    EXPECT_FALSE(FLPlayableContentManager::_currentMediaItemFromQuery_offset({}, &offset));
}

TEST_F(FLPlayableContentManagerTest, AnEmptyLibraryListsOnlyThePlaceholder) {
    settle();
    std::vector<Ref<FLContentItem>> root = rebuild();
    ASSERT_EQ(identifiers(root), std::vector<std::string>{"NO_AUDIO_BOOKS"});
    // Neither playable nor a container: the placeholder is a row that only shows its title.
    EXPECT_FALSE(root[0]->isPlayable);
    EXPECT_FALSE(root[0]->isContainer);
    EXPECT_EQ(root[0]->title, "No Audiobooks");
    EXPECT_EQ(identifiers(car->_reloadWithMOC(nullptr)), std::vector<std::string>{"NO_AUDIO_BOOKS"}) << "no context to read";
}

// The latest book on top, then the sections and collections; one shared entry per book in all of them.
TEST_F(FLPlayableContentManagerTest, TheRootListsTheLatestBookTheSectionsAndTheCollections) {
    addBook("Beta", {{600, {{0, 300}, {300, 300}}}}, "Zed", "Fiction");
    addBook("Alpha 10", {{600}}, "Ann", "Biography");
    addBook("Alpha 9", {{600}}, "Ann");
    settle();
    // By these times the order is Alpha 10, Alpha 9, Beta, which differs from both the order of
    // adding and the order by title, so a section sorted by the wrong key is noticed.
    opened("Beta", 100);
    opened("Alpha 10", 300);
    opened("Alpha 9", 200);
    const std::string latest = assetIDOf("Alpha 10"), beta = assetIDOf("Beta");
    // The third identifier matches no book and is left out of the list. The two collections below
    // end up without a single book, so neither of them appears in the root.
    addCollection("mine", "Mine", {beta, latest, "not-a-book"});
    addCollection("empty", "Empty", {});
    addCollection("strangers", "Strangers", {"not-a-book"});
    std::vector<Ref<FLContentItem>> root = rebuild();
    ASSERT_EQ(identifiers(root), (std::vector<std::string>{latest + "&toplevel=YES", "ALL_AUDIOBOOKS_COLLECTION", "BOOKS_BY_TITLE", "BOOKS_BY_AUTHOR",
                                                           "BOOKS_BY_CATEGORY", "mine"}));
    EXPECT_EQ(titles(root), (std::vector<std::string>{"Alpha 10", "Recent", "Titles", "Authors", "Categories", "Mine"}));
    EXPECT_TRUE(root[0]->isPlayable);
    EXPECT_FALSE(root[0]->isContainer);
    // The top entry plays straight from the saved place, so it has no chapters to open.
    EXPECT_TRUE(root[0]->fl_resumePrevious);
    EXPECT_TRUE(root[0]->fl_subContentItems.empty());
    const auto& recent = root[1]->fl_subContentItems;
    EXPECT_EQ(titles(recent), (std::vector<std::string>{"Alpha 10", "Alpha 9", "Beta"})) << "the latest first";
    // Compared character by character, "Alpha 10" would come before "Alpha 9".
    EXPECT_EQ(titles(root[2]->fl_subContentItems), (std::vector<std::string>{"Alpha 9", "Alpha 10", "Beta"})) << "digits by their value";
    // The books stand directly in this section, ordered by author and then by title: Ann's two,
    // then Zed's. Only the categories add a level of containers between the section and its books.
    EXPECT_EQ(titles(root[3]->fl_subContentItems), (std::vector<std::string>{"Alpha 9", "Alpha 10", "Beta"}));
    EXPECT_EQ(identifiers(root[4]->fl_subContentItems), (std::vector<std::string>{"genre-Biography", "genre-Fiction", "genre-"}));
    EXPECT_EQ(root[4]->fl_subContentItems.back()->title, "Other") << "books without a genre come last";
    EXPECT_EQ(titles(root[5]->fl_subContentItems), (std::vector<std::string>{"Beta", "Alpha 10"})) << "the collection's order";
    // One entry object per book everywhere.
    std::set<FLContentItem*> betas;
    for (const auto& section : root)
        for (const auto& entry : section->fl_subContentItems) {
            // Directly under a section the asset ID is enough. One level deeper the identifier is
            // compared instead, because chapter entries carry the asset ID of their book and would
            // be counted as further entries for Beta.
            if (entry->fl_assetID == beta) betas.insert(entry.get());
            for (const auto& inner : entry->fl_subContentItems)
                if (inner->identifier() == beta) betas.insert(inner.get());
        }
    // Beta is listed in Recent, Titles, Authors, Fiction and Mine. As all five hold the same
    // object, a change to the entry through one list is seen in the others.
    EXPECT_EQ(betas.size(), 1u);
    FLContentItem* betaEntry = *betas.begin();
    EXPECT_TRUE(betaEntry->isContainer) << "a book of chapters opens to them";
    EXPECT_FALSE(betaEntry->isPlayable);
    EXPECT_EQ(betaEntry->fl_subContentItems.size(), 2u) << "at its start: no resume entry";
    EXPECT_EQ(betaEntry->subtitle, "Zed");
    EXPECT_TRUE(recent[0]->isContainer);
    EXPECT_EQ(recent[0]->fl_subContentItems.size(), 1u) << "a part without chapters is one entry";
    EXPECT_NE(recent[0].get(), root[0].get()) << "the top entry is a book of its own";
}

TEST_F(FLPlayableContentManagerTest, TheRecentSectionHoldsFiveBooksAtMost) {
    // The test gives none of the books an open time, and Recent is still filled.
    for (int i = 0; i < 7; ++i) addBook("Book " + std::to_string(i), {{60}});
    settle();
    std::vector<Ref<FLContentItem>> root = rebuild();
    ASSERT_GE(root.size(), 2u);
    // The limit, RecentBooksCount, applies to this section alone; Titles below keeps all seven.
    EXPECT_EQ(root[1]->fl_subContentItems.size(), 5u);
    EXPECT_EQ(root[2]->fl_subContentItems.size(), 7u);
}

// The car's requests: the first waits for the first build (never on the main thread); paths past a list's end
// name nothing; opening a container fills its children's artwork once; the presenter's options.
TEST_F(FLPlayableContentManagerTest, RequestsWalkThePublishedTree) {
    addBook("One", {{600, {{0, 300}, {300, 300}}}});
    addBook("Two", {{600}});
    addBook("Three", {{600}});
    settle();
    // This has to come before anything is published: afterwards the main thread would be given the
    // published list.
    EXPECT_FALSE(car->_orderedItemsWithForcedReload(true)) << "the main thread does not wait";
    int64_t rootCount = -1;
    offMain([&] { rootCount = car->numberOfChildItemsAtIndexPath(at({}).get()); });
    // The latest book, Recent, Titles, Authors and Categories; there are no collections. From here
    // on the tree is published, so the main thread can ask as well.
    ASSERT_EQ(rootCount, 5) << "the first request waited for the first build";
    EXPECT_EQ(car->numberOfChildItemsAtIndexPath(at({1}).get()), 3);
    EXPECT_FALSE(car->contentItemAtIndexPath(at({1, 5}).get()));
    EXPECT_EQ(car->numberOfChildItemsAtIndexPath(at({1, 5}).get()), 0);
    EXPECT_FALSE(car->contentItemAtIndexPath(at({0, 0}).get())) << "the top book has no children";
    // The root has a number of children but no entry of its own.
    EXPECT_FALSE(car->contentItemAtIndexPath(at({}).get()));
    EXPECT_FALSE(car->childItemsDisplayPlaybackProgressAtIndexPath(at({1}).get()));
    // A section of books answers no and a book entry answers yes, here even one without children.
    EXPECT_TRUE(car->childItemsDisplayPlaybackProgressAtIndexPath(at({0}).get()));

    Ref<FLContentItem> section = car->_itemAtPath({2});
    ASSERT_TRUE(section);
    bool loaded = false;
    car->beginLoadingChildItemsAtIndexPath_completionHandler(at({2}).get(), [&](Ref<OBError> e) { loaded = !e; });
    // The completion has run by the time the call returns; nothing is pumped in between.
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(section->fl_artworkLoaded);
    for (const auto& child : section->fl_subContentItems) EXPECT_TRUE(child->fl_artworkLoaded);
    // Clearing one child's flag by hand makes repeated work visible: a second pass over the
    // children would set it again. The section's own flag, still set, is what stops that pass.
    section->fl_subContentItems[0]->fl_artworkLoaded = false;
    car->beginLoadingChildItemsAtIndexPath_completionHandler(at({2}).get(), [](Ref<OBError>) {});
    EXPECT_FALSE(section->fl_subContentItems[0]->fl_artworkLoaded) << "a second opening computes nothing again";

    // The chapter entry opens at its chapter, the resume and top entries at the saved place.
    Ref<FLContentItem> chapter = car->_itemAtPath({2, 0, 1});
    ASSERT_TRUE(chapter);
    // The reference stays in a variable because the cast below yields a plain pointer that does
    // not keep the location alive.
    const auto held = FLPlayableContentManager::playbackLocationForItem(chapter.get());
    auto* location = dynamic_cast<FLAudioLocation*>(held.get());
    ASSERT_TRUE(location);
    // By title the first book is "One". It stands at its start, so no resume entry shifts its
    // children, and child 1 is its second chapter.
    EXPECT_EQ(location->ordinal(), 1);
    // The offset is counted from the start of the chapter: this one begins 300 s into its part,
    // yet the offset is 0.
    EXPECT_EQ(location->offset(), 0);
    EXPECT_FALSE(FLPlayableContentManager::playbackLocationForItem(car->_itemAtPath({0}).get()));
    // While the app is active a single option is passed; opening in the background needs all four
    // listed below.
    EXPECT_EQ(FLPlayableContentManager::playbackOptions(true).size(), 1u);
    const OBDictionary background = FLPlayableContentManager::playbackOptions(false);
    for (const char* key : {"DXAudioBookForceAudiobookPlayIfCurrentAsset", "FLBookPresentWithoutAnimations",
                            "FLBookPresentingForceOpenBeforeWelcomeCompleted", "DXAudiobookOptionsShouldBeginPlaybackInBackground"})
        EXPECT_TRUE(background.find(key) && background.find(key)->boolValue()) << key;

    // Without an application delegate nothing opens.
    OBAssertionCapture capture;
    // Both requests must answer exactly once. A success would be recorded as 0; -1000 is
    // FLPlayableContentManagerErrorNoAppDelegate.
    std::vector<int64_t> codes;
    car->playableContentManager_initiatePlaybackOfContentItemAtIndexPath_completionHandler(nullptr, at({0}).get(),
                                                                                          [&](Ref<OBError> e) { codes.push_back(e ? e->code() : 0); });
    car->playableContentManager_initializePlaybackQueueWithCompletionHandler(nullptr, [&](Ref<OBError> e) { codes.push_back(e ? e->code() : 0); });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return codes.size() == 2; }));
    EXPECT_EQ(codes, (std::vector<int64_t>{-1000, -1000}));
    // Each refused request also raises one assertion report besides its error; the capture takes
    // them in.
    EXPECT_EQ(capture.reports().size(), 2u);
}

// Saves of local audiobooks are coalesced into a rebuild, after which the car is told to reload.
TEST_F(FLPlayableContentManagerTest, SavedBooksRebuildTheTreeAndTheCarReloads) {
    addBook("One", {{600}});
    addBook("Two", {{600}});
    settle();
    ASSERT_EQ(rebuild().size(), 5u);
    int reloads = 0;
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBPlayableContentDidUpdateNotification, nullptr, nullptr, [&](OBNotification*) { ++reloads; });
    // Read after the first full build, so the differences below count only the rebuilds that
    // follow.
    const size_t before = car->rebuildCount();
    opened("Two", 500);
    opened("One", 600);
    // Only a tree that includes the second save has "One" on top, since 600 is later than 500; one
    // built between the saves would show "Two". The notification is awaited too, as the list can
    // be read without it.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        auto root = car->_orderedItemsWithForcedReload(false);
        return root && !root->empty() && root->front()->title == "One" && reloads > 0;
    }, 30));
    // Gives a late rebuild time to run, otherwise the upper bound below could be checked before it
    // is counted.
    OBTestPump::runFor(0.5);
    EXPECT_GE(car->rebuildCount() - before, 1u);
    // Two are allowed because a rebuild may already be under way when the second save arrives, and
    // that save then needs another.
    EXPECT_LE(car->rebuildCount() - before, 2u) << "the two saves share their rebuilds";
    // The block writes to a local variable by reference, so it must be unregistered before the
    // test returns.
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

namespace {

// One line to the process's media control socket and its answer, as vyn-mediactl sends it.
std::string askControlSocket(const std::string& line) {
    // The socket path is derived from the process ID, so the test talks to a server in its own
    // process. When none is listening the connection fails at once, which the check after teardown
    // relies on.
    const int fd = PSUnixSocket::connectTo(OBMediaControlServer::socketPathForProcess(getpid()));
    if (fd < 0) return "no socket";
    PSUnixSocket::writeAll(fd, line + "\n");
    std::string answer;
    // Reads one byte at a time up to the newline, which is dropped, or to the end of the
    // connection. The read blocks, so the requests that expect an answer are sent off the main
    // thread.
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n') answer += c;
    ::close(fd);
    return answer;
}

}  // namespace

// From preWarm on, a car or an accessory reaches the app's own tree and command through the control socket.
TEST_F(FLPlayableContentManagerTest, PreWarmServesTheControlSocketFromTheAppsTree) {
    addBook("Socket Book", {{600}});
    settle();
    // Lets go of the fixture's manager first, so that the one made by preWarm is the data source
    // that answers.
    car = nullptr;
    FLPlayableContentManager::preWarm();
    // Waits for the first published tree, so the answers below do not depend on the timed wait for
    // a build.
    ASSERT_TRUE(OBTestPump::runUntil([] { return FLPlayableContentManager::_sharedController()->rebuildCount() > 0; }, 30));
    std::string root, unknown;
    offMain([&] {
        root = askControlSocket("car browse");
        unknown = askControlSocket("car browse 9");
    });
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(root.rfind("ok [", 0), 0u) << root;
    EXPECT_NE(root.find("\"title\":\"Socket Book\""), std::string::npos) << root;
    EXPECT_NE(root.find("&toplevel=YES"), std::string::npos) << root;
    EXPECT_EQ(unknown, "ok []") << "a path past the end lists nothing";
    // The shared manager itself stays, but its control server goes, and the connection below finds
    // nothing to reach.
    FLPlayableContentManager::teardown();
    EXPECT_EQ(askControlSocket("car browse"), "no socket");
}

// A request from a helper thread waits for a build no longer than the bound, on the dispatch clock: a build that
// does not finish leaves it none before the first publish, and the published list once there is one.
TEST_F(FLPlayableContentManagerTest, AForcedRequestWaitsForABuildThatDoesNotFinishOnlyUpToTheBound) {
    addBook("Held", {{600}});
    settle();
    // A build reads the book's parts from the media library: while a reader holds the store, it cannot finish.
    struct Hold {
        // The lock guards both flags: the holder sets `holding` once it is inside the store, and
        // the test sets `released` to let it out.
        std::mutex lock;
        std::condition_variable changed;
        bool holding = false, released = false;
    } hold;
    auto holdTheStore = [&] {
        return std::thread([&] {
            // The store stays taken for as long as this block has not returned, and the block
            // returns only after a release.
            store->performRead([&](sqlite3*) {
                std::unique_lock g(hold.lock);
                hold.holding = true;
                hold.changed.notify_all();
                hold.changed.wait(g, [&] { return hold.released; });
                // Cleared on the way out, so that untilHeld cannot take the first hold for the
                // second one.
                hold.holding = false;
            });
        });
    };
    auto release = [&](std::thread& holder) {
        {
            std::lock_guard g(hold.lock);
            hold.released = true;
        }
        hold.changed.notify_all();
        holder.join();
        // Reset only after the join. Done earlier, the holder could wake, find the flag false
        // again and wait for ever.
        hold.released = false;
    };
    auto untilHeld = [&] {
        std::unique_lock g(hold.lock);
        return hold.changed.wait_for(g, std::chrono::seconds(30), [&] { return hold.holding; });
    };
    // Time moves on the helper thread alone: the main thread would wait for the held build to settle.
    auto advance = [](double seconds) { std::thread([seconds] { OBClock::shared().advance(seconds); }).join(); };

    std::thread holder = holdTheStore();
    // The store must be held before the request is made, or the build could finish and answer it
    // early.
    ASSERT_TRUE(untilHeld());
    OBClock::shared().useManualTime();
    // From here time moves only through `advance`; a clock that skips ahead when idle would end
    // the wait by itself.
    OBClock::shared().setAdvancesWhenIdle(false);
    const double start = OBClock::shared().now();
    std::atomic<bool> answered{false};
    // Starts as an empty list, so that the missing value checked below must have come from the
    // call.
    std::optional<std::vector<Ref<FLContentItem>>> items = std::vector<Ref<FLContentItem>>{};
    std::thread asker([&] {
        items = car->_orderedItemsWithForcedReload(true);
        answered = true;
    });
    // The request is waiting once its bound is on the clock.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         OBClock::shared().nextDeadline() > start + FLPlayableContentManager::ForcedReloadTimeoutSeconds && std::chrono::steady_clock::now() < until;)
        std::this_thread::yield();
    // 9.9 s leaves the request waiting, and the next 0.2 s brings the clock to 10.1 s, past the
    // bound. Had time moved before the wait was registered, its deadline would lie beyond 10.1 s,
    // hence the loop above.
    advance(FLPlayableContentManager::ForcedReloadTimeoutSeconds - 0.1);
    EXPECT_FALSE(answered.load()) << "answered before the bound";
    advance(0.2);
    // The bound's moment on the clock ends the wait at once (well before the bound in real time).
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5); !answered && std::chrono::steady_clock::now() < until;)
        std::this_thread::yield();
    EXPECT_TRUE(answered.load()) << "the wait did not end at its bound on the dispatch clock";
    // The join also makes `items` readable here, since the other thread wrote it.
    asker.join();
    // No list at all, which is different from the placeholder list of a library without books.
    EXPECT_FALSE(items) << "nothing was published";
    // The clock is shared, so both settings are restored before the pumping below depends on it.
    OBClock::shared().setAdvancesWhenIdle(true);
    OBClock::shared().useRealTime();

    // The build goes on once the store is free and publishes; a request while the next build is held gets that list.
    release(holder);
    // The request gave up but its build did not: once the store is free it completes and is
    // counted.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return car->rebuildCount() == 1; }, 30));
    // The variable can be reused because release has joined the first thread; assigning over a
    // running one would end the process.
    holder = holdTheStore();
    ASSERT_TRUE(untilHeld());
    car->signalReload({});
    // With a list already published, even a forced request returns it without waiting for the held
    // build.
    offMain([&] { items = car->_orderedItemsWithForcedReload(true); });
    ASSERT_TRUE(items);
    ASSERT_FALSE(items->empty());
    EXPECT_EQ((*items)[0]->title, "Held");
    EXPECT_EQ(car->rebuildCount(), 1u) << "the held build has not published";
    release(holder);
    // Waits for the second build as well, so that it is not still running when the fixture is
    // taken down.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return car->rebuildCount() == 2; }, 30));
}
