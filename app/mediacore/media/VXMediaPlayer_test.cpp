/*
 * Drives a player over a small book and checks where it lands, what it announces and what it
 * publishes. The fixture builds the chapters, items, player and recorder afresh for a test;
 * start() then hands over a manifest and waits for the first file. A test seeks or plays, lets the
 * pump run so that queued and timed work happens, and compares the player's own accessors, the
 * recorder's ordered lines and the now-playing dictionary. Recorder lines are cleared once the
 * setup has settled, so that only the step under test is heard. The last test leaves the fakes and
 * plays real WAV files through to the end.
 */
#include "VXMediaPlayer.h"

#include "app/mediacore/media/VXAVPlayerTestSupport.h"
#include "app/mediacore/media/VXMediaTestItems.h"
#include "app/mediacore/media/VXMediaProtocols.h"
#include "app/mediacore/media/VXPlayerManifest.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBProtocol.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBMethod.h"

#include <algorithm>
#include <cstdlib>
#include "platform/media/OBAudioSession.h"
#include "platform/media/OBMediaTestFiles.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/media/OBMediaItem.h"
#include "platform/media/OBNowPlayingInfoCenter.h"

namespace {

// The book of 1800 s: A and B in file 1, C in file 2.
struct MediaPlayer : FakeMediaFixture {
    // A fake URL is known by its name: registering "file2" again changes what loading it meets,
    // even for chapters that already hold this reference. The failure tests below rely on that.
    Ref<OBURL> file1 = fakeURL("file1", lasting(1200));
    Ref<OBURL> file2 = fakeURL("file2", lasting(600));
    // The arguments are title, start in the item, length, file and start in the file. C starts at
    // media time 1200 but at 0 in file 2, so media time 1300 is 100 s into file 2.
    Ref<TChapter> A = TChapter::make("A", 0, 600, file1, 0);
    Ref<TChapter> B = TChapter::make("B", 600, 600, file1, 600);
    Ref<TChapter> C = TChapter::make("C", 1200, 600, file2, 0);
    // The book names no file of its own and leaves that to its chapters; the other item has a file
    // and no chapters, so both ways of finding a file are used.
    Ref<TItem> book = TItem::make("Book", 1800, {A, B, C});
    Ref<TItem> other = TItem::make("Other", 30, {}, fakeURL("other", lasting(30)));
    Ref<VXMediaPlayer> player = VXMediaPlayer::make();
    Ref<TMediaRecorder> recorder = make<TMediaRecorder>();

    // Classes are registered before the delegate is set, because setting it is when the player
    // asks which of the first six messages the delegate answers.
    MediaPlayer() {
        TMediaRecorder::registerClasses();
        player->setMediaDelegate(recorder.get());
    }
    // The player is null here after the test that releases it.
    ~MediaPlayer() override {
        if (player) player->stop();
    }
    // An empty list stands for the book alone. The delegate is already set by now, so the first
    // item change is recorded too.
    void start(std::vector<Ref<OBObject>> items = {}) {
        if (items.empty()) items = {book};
        player->setManifest(VXPlayerManifest::manifestWithItems(items));
        waitReady(player.get());
    }
    // Waiting for the file is not quite enough before reading a position: the extra 0.01 s gives
    // work still queued at that moment its turn.
    void settle() {
        waitReady(player.get());
        OBTestPump::runFor(0.01);
    }
    // Compares URLs by value and is false while no asset is loaded.
    bool onFile(const Ref<OBURL>& url) const { return player->assetURL() && player->assetURL()->isEqual(url.get()); }
    // Gives -1 when nothing is published, a value no test expects, so an absent dictionary cannot
    // pass for a zero.
    double nowPlaying(std::string_view key) {
        auto info = OBNowPlayingInfoCenter::defaultCenter()->nowPlayingInfo();
        return info ? (*info)[key].doubleValue() : -1;
    }
};

TEST_F(MediaPlayer, EachFileHoldsItsChapterRangeAndObservedTimes) {
    struct Case {
        Ref<OBURL> file;
        uint64_t location, length;
        std::vector<double> times;
    };
    start();
    // The range counts chapters within the whole item, while the observed times are those of the
    // file. File 2 therefore holds one chapter from index 2, observed at 0 and not at 1200.
    const Case cases[] = {{file1, 0, 2, {0, 600}}, {file2, 2, 1, {0}}};
    for (const auto& c : cases) {
        player->loadChaptersInAssetURL(c.file);
        EXPECT_EQ(player->currentChapterRange().location, c.location);
        EXPECT_EQ(player->currentChapterRange().length, c.length);
        std::vector<double> seen;
        for (const auto& t : player->observingTimes()) seen.push_back(t.seconds());
        EXPECT_EQ(seen, c.times);
    }
}

TEST_F(MediaPlayer, AMediaTimeInTheOtherFileLoadsItAtTheChapterOffset) {
    start();
    EXPECT_TRUE(onFile(file1));
    player->setCurrentMediaTime(1300);
    // File and chapter change within the seek itself, so they are checked at once; the position is
    // read only after the new file has settled.
    EXPECT_TRUE(onFile(file2));
    EXPECT_EQ(player->currentChapter(), 2);
    settle();
    EXPECT_DOUBLE_EQ(platformTime(player.get()), 100);
    EXPECT_DOUBLE_EQ(player->currentMediaTime(), 1300);
    EXPECT_DOUBLE_EQ(player->currentTimeInCurrentChapter(), 100);
    EXPECT_DOUBLE_EQ(player->currentChapterDuration(), 600);
    player->play();
    OBTestPump::drain();
    // Now-playing describes the chapter, not the book: 100 s of 600, where the media time is 1300
    // of 1800. The chapter number counts from zero, so the last of three is 2.
    EXPECT_NEAR(nowPlaying(OBNowPlayingInfoPropertyElapsedPlaybackTime), 100, 0.01);
    EXPECT_EQ(nowPlaying(OBMediaItemPropertyPlaybackDuration), 600);
    EXPECT_EQ(nowPlaying(OBNowPlayingInfoPropertyChapterNumber), 2);
    EXPECT_EQ(nowPlaying(OBNowPlayingInfoPropertyChapterCount), 3);
}

TEST_F(MediaPlayer, TargetsPastTheEndsAreClamped) {
    struct Case {
        double target;
        int64_t chapter;
        double offset;
    };
    // Targets of 1800 and 5000 both end at 599.999 in C, a millisecond before the end of the book,
    // so that even the last instant belongs to a chapter. A target of 700 needs no clamping: 700 -
    // 600 is 100 s into B.
    const Case cases[] = {{1800, 2, 599.999}, {5000, 2, 599.999}, {-5, 0, 0}, {700, 1, 100}};
    start();
    player->setScrubbing(true);  // records the target without moving files
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        player->setCurrentMediaTime(c.target);
        EXPECT_EQ(player->seekingChapterIndex(), c.chapter);
        EXPECT_NEAR(player->seekingChapterTimeOffset(), c.offset, 1e-9);
    }
}

TEST_F(MediaPlayer, ChapterStartsAreAnnouncedWhenPlayedThroughAndAfterSeeks) {
    start();
    player->setCurrentMediaTime(590);
    // Settling before the lines are cleared keeps announcements caused by this seek out of the
    // count.
    settle();
    recorder->lines.clear();
    player->play();
    // From 590, the start of B at 600 is passed after 10 s, and 11 s leaves one to spare. B must
    // be heard exactly once.
    OBTestPump::runFor(11);
    EXPECT_EQ(player->currentChapter(), 1);
    EXPECT_EQ(recorder->heard("chapter"), Strings{"chapter B"});
    recorder->lines.clear();
    // The seek lands in the middle of A, where no observed start time is passed, so the
    // announcement has to come from the seek itself.
    player->setCurrentMediaTime(300);
    OBTestPump::runFor(0.5);
    EXPECT_EQ(recorder->heard("chapter"), Strings{"chapter A"});
    EXPECT_EQ(player->currentChapter(), 0);
}

TEST_F(MediaPlayer, TheEndOfAFileMovesToTheNextFileThenTheNextItemThenNone) {
    start({book, other});
    player->setCurrentMediaTime(1195);
    settle();
    player->play();
    // Five seconds of file 1 are left, so it ends within these six. File 2 then has to load before
    // the further second can show that playing went on.
    OBTestPump::runFor(6);
    waitReady(player.get());
    OBTestPump::runFor(1);
    EXPECT_TRUE(onFile(file2));
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->currentChapter(), 2);
    EXPECT_GT(player->currentMediaTime(), 1200);
    EXPECT_LT(player->currentMediaTime(), 1203);
    // Media time 1795 is 595 in file 2, again five seconds before the end of a file, but this time
    // of the whole item.
    player->setCurrentMediaTime(1795);
    OBTestPump::runFor(6);
    waitReady(player.get());
    OBTestPump::runFor(0.1);
    EXPECT_EQ(player->currentMediaItem(), Ref<OBObject>(other));
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->manifest()->currentIndex(), 1u);
    OBTestPump::runFor(31);
    EXPECT_EQ(player->currentMediaItem(), nullptr);
    // The book appears once although two of its files were played: a change of file is not a
    // change of item. Running out of items is announced as none.
    EXPECT_EQ(recorder->heard("item"), (Strings{"item Book", "item Other", "item none"}));
}

TEST_F(MediaPlayer, NextAndPreviousChapterAtTheEnds) {
    start();
    // Going back from the first chapter stays on it and keeps the file.
    player->previousChapter();
    EXPECT_EQ(player->currentChapter(), 0);
    EXPECT_TRUE(onFile(file1));
    player->goToChapter(2);
    settle();
    player->play();
    OBTestPump::drain();
    // Going on from the last chapter stops the player but leaves the index on that chapter.
    // Playing first ensures that the stop is a real change of state.
    player->nextChapter();
    EXPECT_EQ(player->state(), VXAVPlayerStateStopped);
    EXPECT_EQ(player->currentChapter(), 2);
}

TEST_F(MediaPlayer, ScrubbingIntoTheOtherFileWaitsForTheEndOfScrubbing) {
    start();
    player->play();
    OBTestPump::runFor(1);
    player->setScrubbing(true);
    player->setCurrentMediaTime(1300);
    EXPECT_TRUE(onFile(file1));
    // While scrubbing, the target is only held as a chapter and an offset: 1300 - 1200 gives
    // chapter 2 at 100.
    EXPECT_EQ(player->seekingChapterIndex(), 2);
    EXPECT_DOUBLE_EQ(player->seekingChapterTimeOffset(), 100);
    player->setScrubbing(false);
    EXPECT_TRUE(onFile(file1));  // the base resumes playing first
    EXPECT_TRUE(player->isPlaying());
    // The move to the held target is left to the pump, which is why file 1 is still loaded just
    // after scrubbing ends and file 2 only after this drain.
    OBTestPump::drain();
    EXPECT_TRUE(onFile(file2));
    settle();
    EXPECT_NEAR(platformTime(player.get()), 100, 0.05);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(MediaPlayer, AnInterruptionThatAsksToResumeRewindsThreeSeconds) {
    start();
    player->setCurrentMediaTime(1300);
    settle();
    player->play();
    OBTestPump::drain();
    auto* session = OBAudioSession::sharedInstance();
    session->beginInterruption();
    OBTestPump::drain();
    EXPECT_FALSE(player->isPlaying());
    session->endInterruption(true);
    OBTestPump::runFor(0.1);
    EXPECT_TRUE(player->isPlaying());
    // 1300 - 3 is 1297, still within file 2. The tolerance leaves room for the 0.1 s played since
    // resuming.
    EXPECT_NEAR(player->currentMediaTime(), 1297, 0.15);
}

TEST_F(MediaPlayer, NowPlayingReportsADefaultRateOfZeroAsOne) {
    start();
    player->setDefaultRate(0);
    player->play();
    OBTestPump::drain();
    EXPECT_EQ(nowPlaying(OBNowPlayingInfoPropertyDefaultPlaybackRate), 1);
    EXPECT_EQ(nowPlaying(OBNowPlayingInfoPropertyPlaybackQueueCount), 1);
    EXPECT_GT(recorder->nowPlaying, 0);
    auto info = OBNowPlayingInfoCenter::defaultCenter()->nowPlayingInfo();
    ASSERT_TRUE(info);
    // The title is that of the chapter; the item's title goes out as the album title.
    EXPECT_EQ((*info)[OBMediaItemPropertyTitle].stringValue(), "A");
    EXPECT_EQ((*info)[OBMediaItemPropertyAlbumTitle].stringValue(), "Book");
    player->setSuppressUpdatingNowPlaying(true);
    // Only the difference matters, since play may cause several updates. While suppressed, a pause
    // must not reach the delegate as a now-playing change either.
    const int before = recorder->nowPlaying;
    player->pause();
    OBTestPump::drain();
    EXPECT_EQ(recorder->nowPlaying, before);
}

// With no failure recorded there is no place to return to, so neither the position of 1300 nor the
// playing state survives the reset. The 1.1 s run covers the second that the player waits before
// acting.
TEST_F(MediaPlayer, AMediaServicesResetWithNoFailureGoesBackToTheStart) {
    start();
    player->setCurrentMediaTime(1300);
    settle();
    player->play();
    OBTestPump::runFor(1);
    OBAudioSession::sharedInstance()->resetMediaServices();
    OBTestPump::runFor(1.1);
    settle();
    EXPECT_TRUE(onFile(file1));
    EXPECT_EQ(player->currentChapter(), 0);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(player->currentMediaTime(), 0, 0.02);
}

// Also writes down the base player's state changes that reach it forwarded.
class TStateRecorder : public TMediaRecorder {
public:
    void playerStateChanged(VXAVPlayer* p) override { lines.push_back("forwarded " + std::to_string(p->state())); }
    // The base class is registered first because this definition names it as parent. The static
    // runs the definition only once per process, as the registry is shared, and the method is
    // exposed by selector because messages reach the delegate by name.
    static void registerClass() {
        static bool once = [] {
            TMediaRecorder::registerClasses();
            OBRegistry::shared()
                .def<TStateRecorder, TMediaRecorder>("TStateRecorder")
                .exposed("playerStateChanged:", &TStateRecorder::playerStateChanged);
            return true;
        }();
        (void)once;
    }
};

TEST_F(MediaPlayer, AFileSwitchHidesItsStateChangesFromTheMediaDelegateOnly) {
    TStateRecorder::registerClass();
    // The player holds its delegate weakly, so this local reference has to last as long as the
    // test.
    auto states = make<TStateRecorder>();
    player->setMediaDelegate(states.get());
    start();
    player->play();
    OBTestPump::runFor(1);
    states->lines.clear();
    player->setCurrentMediaTime(1300);
    EXPECT_EQ(states->lines, (Strings{"forwarded 0", "chapter C"})) << "the new asset's idle state is forwarded, not announced";
    settle();
    // The media delegate's own state message arrives before the forwarded one for the same change.
    EXPECT_EQ(states->lines, (Strings{"forwarded 0", "chapter C", "mstate", "forwarded 2"})) << "playing on is announced";
}

// File 2 fails as it loads, while the book plays on into it: the failure is recorded (media time and
// state at that moment), reported to the media delegate, and only a failure to load the URL moves on.
TEST_F(MediaPlayer, AFailedFileIsRecordedAndReportedAndALoadingFailureMovesToTheNextItem) {
    struct Case {
        std::string domain;
        const char* itemAfter;
        int32_t stateAfter;
        Strings heard;
    };
    // The two cases differ only in the error's domain. With the URL domain the item change is
    // heard before the error, so the player has already moved on when it reports; with another
    // domain it stays on the book, stopped.
    const Case cases[] = {
        {std::string(OBURLErrorDomain), "Other", VXAVPlayerStatePlaying, {"item Other", "merror 7"}},
        {"T", "Book", VXAVPlayerStateStopped, {"merror 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.domain);
        OBFakeMediaDescription broken = lasting(600, 0.5);
        broken.failure = OBError::make(c.domain, 7, "broken");
        fakeURL("file2", broken);
        // A fresh player for each case starts without a recorded failure, and needs its delegate
        // set again.
        player = VXMediaPlayer::make();
        player->setMediaDelegate(recorder.get());
        start({book, other});
        player->play();
        OBTestPump::runFor(1);
        player->setCurrentMediaTime(1300);
        recorder->lines.clear();
        OBTestPump::runFor(1);
        EXPECT_DOUBLE_EQ(player->mediaTimeOfLastFailure(), 1200) << "chapter C's start: nothing of file 2 was played";
        EXPECT_EQ(player->stateAtLastFailure(), VXAVPlayerStateIdle) << "still loading";
        EXPECT_EQ(static_cast<TItem*>(player->currentMediaItem().get())->title(), c.itemAfter);
        EXPECT_EQ(player->state(), c.stateAfter);
        Strings heard;
        // Items and errors are kept in one list, so their order relative to each other is tested
        // as well.
        for (const auto& line : recorder->lines)
            if (line.starts_with("item") || line.starts_with("merror")) heard.push_back(line);
        EXPECT_EQ(heard, c.heard);
        // The fixture's destructor stops only the player it holds last, so each case stops its
        // own.
        player->stop();
    }
}

// One second after the media services reset, the player goes back to one second before the recorded
// failure, playing when it was playing then, and forgets the failure.
TEST_F(MediaPlayer, AMediaServicesResetAfterAFailureReturnsToJustBeforeIt) {
    struct Case {
        const char* failure;
        double failedAt;  // none: the real failure of file 2 as it loads (at 1200, loading)
        int32_t stateThen;
        bool onFile2;
        int64_t chapter;
        double resumedAt;
        bool playing;
    };
    // A failure at 1200 less one second is 1199, which falls back into B and file 1; it was
    // loading then, so it stays paused. A failure at 1300 gives 1299, which is 99 s into file 2,
    // and playing resumes.
    const Case cases[] = {
        {"file 2 failed loading", -1, 0, false, 1, 1199, false},
        {"recorded while playing", 1300, VXAVPlayerStatePlaying, true, 2, 1299, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        player = VXMediaPlayer::make();
        player->setMediaDelegate(recorder.get());
        start();
        if (c.failedAt < 0) {
            OBFakeMediaDescription broken = lasting(600);
            broken.failure = OBError::make("T", 7, "broken");
            fakeURL("file2", broken);
            player->setCurrentMediaTime(1300);
            OBTestPump::runFor(0.1);
            ASSERT_DOUBLE_EQ(player->mediaTimeOfLastFailure(), 1200);
            fakeURL("file2", lasting(600));  // the services come back whole
        } else {
            // Here nothing really fails and the player sits unplayed in file 1, so ending up in
            // file 2 and playing can come only from these two values.
            player->setMediaTimeOfLastFailure(c.failedAt);
            player->setStateAtLastFailure(c.stateThen);
        }
        OBAudioSession::sharedInstance()->resetMediaServices();
        // Runs of 0.9 s and then 0.2 s bracket the one-second delay: the record must still be
        // there after the first and be used up after the second.
        OBTestPump::runFor(0.9);
        EXPECT_NE(player->mediaTimeOfLastFailure(), 0) << "not before a second";
        OBTestPump::runFor(0.2);
        settle();
        EXPECT_EQ(onFile(file2), c.onFile2);
        EXPECT_EQ(player->currentChapter(), c.chapter);
        EXPECT_NEAR(player->currentMediaTime(), c.resumedAt, 0.15);  // playing on since
        EXPECT_EQ(player->isPlaying(), c.playing);
        EXPECT_EQ(player->mediaTimeOfLastFailure(), 0);
        EXPECT_EQ(player->stateAtLastFailure(), 0);
        player->stop();
    }
}

TEST_F(MediaPlayer, CurrentChapterItemIsSafeForAnyIndex) {
    start();
    EXPECT_EQ(player->currentChapterItem(), Ref<OBObject>(A));
    // With no item, the chapter index has nothing to refer to: the chapter is null and its times
    // are zero.
    player->setCurrentMediaItem(nullptr);
    EXPECT_EQ(player->currentChapterItem(), nullptr);
    EXPECT_EQ(player->currentChapterDuration(), 0);
    EXPECT_EQ(player->currentTimeInCurrentChapter(), 0);
}

TEST_F(MediaPlayer, ReleasingThePlayerTellsTheMediaDelegateNothing) {
    start();
    player->play();
    OBTestPump::runFor(1);
    recorder->lines.clear();
    // Drops the fixture's reference while playing. The second that follows gives delayed work a
    // chance to send something, and the recorder is still alive to hear it.
    player = nullptr;
    OBTestPump::runFor(1);
    EXPECT_TRUE(recorder->lines.empty());
}

namespace {

// A C++ item that claims the protocol in the runtime without answering its messages by name.
class TBareItem : public TItem {};

}  // namespace

TEST_F(MediaPlayer, ItemsAndChaptersThatClaimTheirProtocolsAnswerEveryRequiredMessage) {
    // The protocols list what the accessibility layer validates, among the rest.
    const OBProtocol* item = OBRegistry::shared().protocolNamed(VXMediaItemProtocol);
    const OBProtocol* chapter = OBRegistry::shared().protocolNamed(VXMediaChapterProtocol);
    ASSERT_TRUE(item && chapter);
    // The encoding reads as an object result, then the receiver and the selector, with no further
    // arguments.
    EXPECT_EQ(item->methodDescription(obSel("timeChapters"), true, true).types, "@@:");
    EXPECT_TRUE(chapter->methodDescription(obSel("title"), true, true));
    EXPECT_TRUE(chapter->methodDescription(obSel("customTitle"), true, true));
    EXPECT_TRUE(chapter->methodDescription(obSel("assetTimeRange"), true, true));
    // These totals are pinned: a message added to a protocol changes them, and the item's total
    // also appears in the check of the bare item below.
    EXPECT_EQ(item->methods().size(), 16u);
    EXPECT_EQ(chapter->methods().size(), 19u);

    EXPECT_TRUE(VXUnansweredRequiredMessages(book.get(), VXMediaItemProtocol).empty());
    EXPECT_TRUE(VXUnansweredRequiredMessages(A.get(), VXMediaChapterProtocol).empty());
    start();  // a complete item and chapters: nothing reported

    static bool once = [] {
        // The runtime parent is OBObject and no selector is exposed, so nothing is answered by
        // name although the C++ class inherits every method of TItem. That is why all 16 messages
        // count as unanswered.
        OBRegistry::shared().def<TBareItem, OBObject>("TBareItem").factory(nullptr).adopts("VXMediaItem");
        return true;
    }();
    (void)once;
    Ref<TItem> bare = adopt(static_cast<TItem*>(new TBareItem()));
    EXPECT_EQ(VXUnansweredRequiredMessages(bare.get(), VXMediaItemProtocol).size(), 16u);
    OBAssertionCapture capture;
    EXPECT_TRUE(VXCheckAnswersProtocol(player.get(), VXMediaItemProtocol, "test")) << "claims nothing: nothing to check";
    EXPECT_TRUE(capture.reports().empty());
    player->setCurrentMediaItem(bare);
    // Setting the item gives a single report that lists the unanswered messages, not one report
    // for each.
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].method, "-[VXMediaPlayer setCurrentMediaItem:]");
    EXPECT_NE(capture.reports()[0].message.find("TBareItem claims VXMediaItem but does not answer title, author"), std::string::npos)
        << capture.reports()[0].message;
}

TEST_F(MediaPlayer, RegistersTheValidationMembersWithTheirEncodings) {
    struct Case {
        const char* cls;
        const char* selector;
        const char* encoding;
    };
    // The encodings are d for double, q for a 64-bit integer, @ for an object and B for bool.
    // Changing a return type in C++ or dropping a registration fails here.
    const Case cases[] = {{"VXMediaPlayer", "currentTimeInCurrentChapter", "d"}, {"VXMediaPlayer", "mediaDuration", "d"},
                          {"VXMediaPlayer", "currentChapterDuration", "d"},      {"VXMediaPlayer", "currentMediaItem", "@"},
                          {"VXMediaPlayer", "currentChapter", "q"},              {"VXAVPlayer", "isPlaying", "B"},
                          {"VXPlayerManifest", "currentItem", "@"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selector);
        OBClass* cls = obClassNamed(c.cls);
        ASSERT_NE(cls, nullptr);
        const OBMethod* m = cls->lookupMethod(obSel(c.selector));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->returnEncoding(), c.encoding);
    }
}

}  // namespace

namespace {

// Writes down the chapter number and count of each now-playing update, and the items.
class TNowPlayingRecorder : public TMediaRecorder {
public:
    void mediaPlayer_nowPlayingInfoChanged(VXMediaPlayer*, const OBValue& info) override {
        // An update that clears now-playing is passed over, so the count keeps its last real value
        // for the check made after the item has ended.
        if (info.isNull()) return;
        chapterNumbers.push_back(info[OBNowPlayingInfoPropertyChapterNumber].longLongValue());
        chapterCount = info[OBNowPlayingInfoPropertyChapterCount].longLongValue();
    }
    std::vector<int64_t> chapterNumbers;
    int64_t chapterCount = 0;
};

TEST(MediaPlayerOnGStreamer, TwoFilesPlayAsOneItemOfThreeChapters) {
    TMediaRecorder::registerClasses();
    static bool once = [] {
        OBRegistry::shared()
            .def<TNowPlayingRecorder, TMediaRecorder>("TNowPlayingRecorder")
            .exposed("mediaPlayer:nowPlayingInfoChanged:", &TNowPlayingRecorder::mediaPlayer_nowPlayingInfoChanged);
        return true;
    }();
    (void)once;
    setenv("VYN_MEDIA_SINK", "fake", 1);
    OBTemporaryDeviceRoot root;
    const std::string one = root.path() + "/part1.wav", two = root.path() + "/part2.wav";
    ASSERT_TRUE(OBMediaTestFiles::sineWAV(one, 2));
    ASSERT_TRUE(OBMediaTestFiles::sineWAV(two, 1));
    Ref<OBURL> file1 = OBURL::fileURLWithPath(one), file2 = OBURL::fileURLWithPath(two);
    // Part 1 lasts 2 s and holds A and B; C is the single second of part 2 and starts at media
    // time 2.
    Ref<TItem> book = TItem::make("Book", 3, {TChapter::make("A", 0, 1, file1, 0), TChapter::make("B", 1, 1, file1, 1),
                                              TChapter::make("C", 2, 1, file2, 0)});
    auto recorder = make<TNowPlayingRecorder>();
    {
        // The inner block ends the player's life before the recorder is examined.
        Ref<VXMediaPlayer> player = VXMediaPlayer::make();
        player->setMediaDelegate(recorder.get());
        player->setManifest(VXPlayerManifest::manifestWithItems({book}));
        player->play();
        bool playedOnInFile2 = false;
        EXPECT_TRUE(OBTestPump::runUntil(
            [&] {
                Ref<OBURL> url = player->assetURL();
                // This has to be noticed along the way, because at the end no item is left to ask
                // about. A file time beyond 0.2 shows that part 2 was really playing and not
                // merely loaded.
                if (url && url->isEqual(file2.get()) && player->isPlaying() && player->currentTime() > 0.2) playedOnInFile2 = true;
                return player->currentMediaItem() == nullptr;
            },
            20));
        EXPECT_TRUE(playedOnInFile2);
        player->stop();
    }
    EXPECT_EQ(recorder->heard("chapter"), (Strings{"chapter A", "chapter B", "chapter C"}));
    EXPECT_EQ(recorder->heard("item").back(), "item none");
    EXPECT_EQ(recorder->chapterCount, 3);
    // Looks for the number of C anywhere in the list, since how many updates are sent depends on
    // timing.
    EXPECT_NE(std::find(recorder->chapterNumbers.begin(), recorder->chapterNumbers.end(), 2), recorder->chapterNumbers.end());
    unsetenv("VYN_MEDIA_SINK");
}

}  // namespace
