/*
 * Checks one book's media item against library rows: the timeline its segments make, the trip of a
 * position from book time into the parts' rows and back, the older reading rule, play counts and a
 * real playback. Position writes are queued, so a test settles before it looks at a row, while a
 * read through the item waits on the same queue by itself. Which rule a read follows depends on
 * the first-appearance date, so the fixture clears that date before each test.
 */
#include "DXAudiobookQueryMediaItem.h"

#include "DXAudiobookHelper.h"
#include "DXAudiobookTesting.h"

#include "app/mediacore/media/VXMediaPlayer.h"
#include "app/mediacore/media/VXMediaProtocols.h"
#include "app/mediacore/media/VXPlayerManifest.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/media/OBMediaTestFiles.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <cmath>

namespace {

struct QueryMediaItem : DXAudiobookLibraryFixture {
    void SetUp() override {
        DXAudiobookLibraryFixture::SetUp();
        // The date is held in the process as well as in the defaults. Removing the key alone could
        // leave an earlier test's date in force.
        DXAudiobookQueryMediaItem::resetFirstAppearanceForTesting();
        OBUserDefaults::standardUserDefaults()->removeObjectForKey(DXAudiobookFirstAppearanceDefaultsKey);
    }
    void TearDown() override {
        // The faked clock outlives a test, so it is taken back even where a test set none.
        OBDate::setNowForTesting(std::nullopt);
        DXAudiobookQueryMediaItem::resetFirstAppearanceForTesting();
        DXAudiobookLibraryFixture::TearDown();
    }
    // Segments are built when the item is made, so addBook has to come first. Bookmarks are read
    // later, at each call.
    Ref<DXAudiobookQueryMediaItem> book(const std::string& album) {
        return DXAudiobookQueryMediaItem::makeWithMediaQuery(DXAudiobookHelper::mediaQueryForAlbumTitle(album));
    }
    // Waits for the writes queued before.
    static void settle() { obDispatchSync(DXAudiobookQueryMediaItem::bookmarkQueue(), [] {}); }
};

// Pairs of start and duration in seconds, not start and end: {250, 350} covers 250 to 600.
std::vector<std::pair<double, double>> starts(const DXAudiobookQueryMediaItem& item) {
    std::vector<std::pair<double, double>> found;
    for (const auto& s : item.segments()) found.emplace_back(s->mediaTimeRange().start.seconds(), s->mediaTimeRange().duration.seconds());
    return found;
}

TEST_F(QueryMediaItem, PartsAndChaptersMakeOneTimeline) {
    addBook("Two", {{"Two - One", 600}, {"Two - Two", 900}});
    Ref<DXAudiobookQueryMediaItem> two = book("Two");
    EXPECT_EQ(starts(*two), (std::vector<std::pair<double, double>>{{0, 600}, {600, 900}}));
    EXPECT_EQ(two->duration(), 1500);
    // The part is named "Two - Two"; the leading book title and its dash are dropped, which leaves
    // "Two".
    EXPECT_EQ(two->segments()[1]->customTitle(), "Two");
    // The chaptered player finds every message it sends by name.
    EXPECT_TRUE(VXUnansweredRequiredMessages(two.get(), VXMediaItemProtocol).empty());
    EXPECT_TRUE(VXUnansweredRequiredMessages(two->segments()[0].get(), VXMediaChapterProtocol).empty());

    // Chapter durations, not part lengths, make the timeline; a chapter past its part is cut; a part
    // without a file adds nothing.
    addBook("Marked", {{"Marked 1", 600, {titleChapter("Marked - Start", 0, 250), titleChapter("Marked - End", 250, 400)}},
                       {"Marked 2", 300, {}, "../outside.m4b"},
                       {"Marked 3", 900}});
    Ref<DXAudiobookQueryMediaItem> marked = book("Marked");
    // The second chapter asks for 250 to 650 in a part of 600, so 350 is left of its 400. The 300
    // of the part without a file are skipped, and the third part starts at 600 instead of 900.
    EXPECT_EQ(starts(*marked), (std::vector<std::pair<double, double>>{{0, 250}, {250, 350}, {600, 900}}));
    EXPECT_EQ(marked->duration(), 1500);
    // Part and chapter titles each lose the book's name: "Marked 1" gives "1" and "Marked - Start"
    // gives "Start".
    EXPECT_EQ(marked->segments()[0]->customTitle(), "1: Start");

    Ref<DXAudiobookQueryMediaItem> none = DXAudiobookQueryMediaItem::makeWithMediaQuery(nullptr);
    EXPECT_TRUE(none->segments().empty());
    EXPECT_EQ(none->duration(), 0);
    EXPECT_EQ(none->bookmarkTime(), 0);
    EXPECT_FALSE(none->hasBeenPlayed());
}

// The cases run in order on one item, so each starts from the rows the case before it left. The
// refused NAN and INFINITY therefore expect just what the write of -20 stored.
TEST_F(QueryMediaItem, ThePositionIsKeptInThePartItLiesIn) {
    const auto pids = addBook("Two", {{"One", 600}, {"Two", 900}});
    Ref<DXAudiobookQueryMediaItem> item = book("Two");
    EXPECT_FALSE(item->hasBeenPlayed());
    // Fixed ahead of the writes, so the access dates they leave are not earlier than it and reads
    // use the per-part rule.
    DXAudiobookQueryMediaItem::firstAppearanceOfNewBookmarkAlgorithm();  // this device kept positions per part from now
    struct Case {
        double write;
        double bookmark1, bookmark2;
        bool played1, played2;
        // 700 lies 100 into part two, as part one takes 600. At the seam, 600 is the full length
        // of part one and also 0 in part two, and both readings give 600. Going back to 100 must
        // clear the played flag of part two, or a read would still pick that part.
        double read;
    } cases[] = {{700, 0, 100, true, true, 700}, {600, 600, 0, true, true, 600}, {100, 100, 0, true, false, 100},
                 {-20, 0, 0, true, false, 0},     {NAN, 0, 0, true, false, 0},     {INFINITY, 0, 0, true, false, 0}};
    for (const auto& c : cases) {
        item->setBookmarkTime(c.write);
        settle();
        EXPECT_EQ(part(pids[0]).bookmarkTime, c.bookmark1) << c.write;
        EXPECT_EQ(part(pids[1]).bookmarkTime, c.bookmark2) << c.write;
        EXPECT_EQ(part(pids[0]).hasBeenPlayed, c.played1) << c.write;
        EXPECT_EQ(part(pids[1]).hasBeenPlayed, c.played2) << c.write;
        EXPECT_EQ(item->bookmarkTime(), c.read) << c.write;
    }
    EXPECT_TRUE(item->hasBeenPlayed());
    EXPECT_GT(part(pids[0]).dateAccessed, 0);
}

TEST_F(QueryMediaItem, OutsideBookmarksCountAsZero) {
    const auto single = addBook("One", {{"One", 600}});
    struct Case {
        double stored, read;
    } cases[] = {{120, 120}, {601, 0}, {-5, 0}, {NAN, 0}, {INFINITY, 0}};
    for (const auto& c : cases) {
        store->setItemValues(single[0], {{"bookmarkTime", OBValue(c.stored)}}, nullptr);
        EXPECT_EQ(book("One")->bookmarkTime(), c.read) << c.stored;
    }
}

TEST_F(QueryMediaItem, AnOlderListeningReadsFromThePartLastAccessed) {
    const auto pids = addBook("Old", {{"One", 600}, {"Two", 900}, {"Three", 300}});
    OBUserDefaults::standardUserDefaults()->setObject(OBValue(OBDate::withTimeIntervalSinceReferenceDate(10000)),
                                                      DXAudiobookFirstAppearanceDefaultsKey);
    // The access dates are seconds since the reference date, like the first appearance they are
    // compared with. Part three is flagged as played but has no access date, which tells the two
    // rules apart.
    store->setItemValues(pids[0], {{"dateAccessed", OBValue(3000.0)}, {"bookmarkTime", OBValue(50.0)}, {"hasBeenPlayed", OBValue(true)}}, nullptr);
    store->setItemValues(pids[1], {{"dateAccessed", OBValue(5000.0)}, {"bookmarkTime", OBValue(200.0)}}, nullptr);
    store->setItemValues(pids[2], {{"hasBeenPlayed", OBValue(true)}, {"bookmarkTime", OBValue(10.0)}}, nullptr);
    EXPECT_EQ(book("Old")->bookmarkTime(), 800);  // part two, accessed last, before the per-part scheme
    // The read has to keep the stored date and not replace it with the present one.
    EXPECT_EQ(DXAudiobookQueryMediaItem::firstAppearanceOfNewBookmarkAlgorithm().timeIntervalSinceReferenceDate(), 10000);

    // Accessed after the scheme began: the last part flagged as played holds it.
    DXAudiobookQueryMediaItem::resetFirstAppearanceForTesting();
    OBUserDefaults::standardUserDefaults()->setObject(OBValue(OBDate::withTimeIntervalSinceReferenceDate(1000)),
                                                      DXAudiobookFirstAppearanceDefaultsKey);
    // The latest access, 5000, now lies after 1000, so part three counts: 600 + 900 + 10 = 1510.
    EXPECT_EQ(book("Old")->bookmarkTime(), 1510);
}

TEST_F(QueryMediaItem, TheFirstAppearanceIsKeptOnce) {
    OBDate::setNowForTesting(OBDate::withTimeIntervalSinceReferenceDate(777));
    EXPECT_EQ(DXAudiobookQueryMediaItem::firstAppearanceOfNewBookmarkAlgorithm().timeIntervalSinceReferenceDate(), 777);
    // The clock moves on, yet the second call must still answer 777, as must the stored default.
    OBDate::setNowForTesting(OBDate::withTimeIntervalSinceReferenceDate(999));
    EXPECT_EQ(DXAudiobookQueryMediaItem::firstAppearanceOfNewBookmarkAlgorithm().timeIntervalSinceReferenceDate(), 777);
    EXPECT_EQ(OBUserDefaults::standardUserDefaults()->objectForKey(DXAudiobookFirstAppearanceDefaultsKey).date().timeIntervalSinceReferenceDate(), 777);
}

TEST_F(QueryMediaItem, ReadingOnTheBookmarkQueueDoesNotWaitForItself) {
    const auto pids = addBook("One", {{"One", 600}});
    store->setItemValues(pids[0], {{"bookmarkTime", OBValue(42.0)}}, nullptr);
    Ref<DXAudiobookQueryMediaItem> item = book("One");
    // No bookmark reads as -1, so a changed value shows that the block ran.
    double read = -1;
    // The block occupies the serial queue. A read that waited for that queue here would never
    // return.
    obDispatchSync(DXAudiobookQueryMediaItem::bookmarkQueue(), [&] { read = item->bookmarkTime(); });
    EXPECT_EQ(read, 42);
}

TEST_F(QueryMediaItem, FinishingCountsThePlayOfThatPart) {
    const auto pids = addBook("Two", {{"One", 600}, {"Two", 900}});
    Ref<DXAudiobookQueryMediaItem> item = book("Two");
    // The URL of part two picks the row to count. The rows are checked without settling, so the
    // count has to be stored by the time the call returns.
    item->playbackFinished(item->segments()[1]->assetURL().get());
    EXPECT_EQ(part(pids[0]).playCount, 0);
    EXPECT_EQ(part(pids[1]).playCount, 1);
    EXPECT_TRUE(part(pids[1]).hasBeenPlayed);
    EXPECT_EQ(item->userInfo()["hasBeenPlayed"].boolValue(), true);
}

}  // namespace

namespace {

// Hears which chapters the player starts.
struct TChapterListener : OBObject, VXMediaPlayerDelegate {
    std::vector<std::string> started;
    void mediaPlayer_chapterStarted(VXMediaPlayer*, OBObject* chapter) override {
        // The chapter arrives as a plain object; one of another class is left out of the list.
        if (auto* segment = dynamic_cast<DXAudiobookChapterSegment*>(chapter)) started.push_back(segment->customTitle());
    }
    static void registerClass() {
        // A static initializer runs once per process, so repeated calls do not register the class
        // again.
        static bool once = [] {
            OBRegistry::shared()
                .def<TChapterListener, OBObject>("TChapterListener")
                .adopts("VXMediaPlayerDelegate")
                .exposed("mediaPlayer:chapterStarted:", &TChapterListener::mediaPlayer_chapterStarted);
            return true;
        }();
        (void)once;
    }
};

TEST_F(QueryMediaItem, ABookOfTwoFilesPlaysOnGStreamerAcrossItsChapterAndPart) {
    TChapterListener::registerClass();
    // Playback goes to a fake sink, so the test needs no sound device.
    setenv("VYN_MEDIA_SINK", "fake", 1);
    const std::string folder = OBDeviceRoot::hostPath("/var/mobile/Media/Purchases");
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(OBMediaTestFiles::chapteredAudio(folder + "/part1.m4b", 2, 2));
    ASSERT_TRUE(OBMediaTestFiles::sineWAV(folder + "/part2.wav", 1.5));
    const auto pids = addBook("Book", {{"Book - Part 1", 2, {titleChapter("Book - One", 0, 1), titleChapter("Book - Two", 1, 1)}, "part1.m4b"},
                                       {"Book - Part 2", 1.5, {}, "part2.wav"}});
    ASSERT_EQ(pids.size(), 2u);
    Ref<DXAudiobookQueryMediaItem> item = book("Book");
    // Two chapters of part one and the whole of part two. The test must stop here on a mismatch,
    // as index 2 is used below.
    ASSERT_EQ(item->segments().size(), 3u);
    DXAudiobookQueryMediaItem::firstAppearanceOfNewBookmarkAlgorithm();  // this device keeps positions per part
    Ref<TChapterListener> listener = adopt(new TChapterListener);
    Ref<VXMediaPlayer> player = VXMediaPlayer::make();
    player->setMediaDelegate(listener.get());
    player->setManifest(VXPlayerManifest::manifestWithItems({item}));
    player->play();
    const Ref<OBURL> second = item->segments()[2]->assetURL();
    double reached = 0;
    EXPECT_TRUE(OBTestPump::runUntil(
        [&] {
            Ref<OBURL> url = player->assetURL();
            // Time counts only while the second file is the one playing. Part two starts at 2 in
            // book time, so passing 2.3 means about 0.3 into it.
            if (url && url->isEqual(second.get()) && player->isPlaying()) reached = std::max(reached, player->currentMediaTime());
            return reached > 2.3;
        },
        20));
    // Where it stopped lands in the second part's row.
    item->setBookmarkTime(player->currentMediaTime());
    player->stop();
    settle();
    EXPECT_EQ(listener->started, (std::vector<std::string>{"Part 1: One", "Part 1: Two", "Part 2"}));
    // Somewhat below the 0.3 that was reached, which leaves room for the exact moment of the read.
    EXPECT_GT(part(pids[1]).bookmarkTime, 0.2);
    EXPECT_TRUE(part(pids[1]).hasBeenPlayed);
    EXPECT_EQ(part(pids[0]).bookmarkTime, 0);  // a part behind the position keeps 0, played
    EXPECT_TRUE(part(pids[0]).hasBeenPlayed);
    // The same position in book time: the 2 seconds of part one plus more than 0.2.
    EXPECT_GT(item->bookmarkTime(), 2.2);
    unsetenv("VYN_MEDIA_SINK");
}

}  // namespace
