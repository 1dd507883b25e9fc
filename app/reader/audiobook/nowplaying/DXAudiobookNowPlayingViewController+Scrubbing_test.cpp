/*
 * Drives the now-playing screen's scrubber with a simulated finger and checks playback, the stored
 * position, the heads-up bubble, the labels, the feedback log and the markers. A test adds a book
 * first and then calls show(), which opens that book by its title and puts the laid-out screen in
 * a window. From there touches go through the window, so points come from onTrack() and depend on
 * a current layout. The tests on the fake engine run under a manual clock, which lets them check
 * moments just before and after a delay; the GStreamer test waits on real playback instead.
 * Positions read through stored() are taken only after the bookmark queue has caught up.
 */
#include "DXAudiobookNowPlayingViewController.h"
#include "DXAudiobookScrubberFeedbackStringProducer.h"
#include "DXHUDTrack.h"
#include "DXMarkerTrack.h"

#include "app/mediacore/base/OBDate+VXAdditions.h"
#include "app/mediacore/tables/VXCustomSlider.h"
#include "app/reader/audiobook/DXAudiobookHelper.h"
#include "app/reader/audiobook/DXAudiobookTesting.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBMediaTestFiles.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFeedbackLog.h"
#include "platform/ui/UXImpactFeedbackBehavior.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Moves of the finger along the scrubber: past either end, or a share of the track.
constexpr double kThumb = -0.5, kFarLeft = -1, kFarRight = 2;

// The now-playing screen in a phone's window, over one book of the test's media library: one part of
// 4,000 s cut into "One" (0–100 s), "Tiny" (100–100.3 s, shorter than the end guard) and "Rest".
struct DXAudiobookNowPlayingViewControllerScrubbingTest : DXAudiobookLibraryFixture {
    // Set by addFakeBook() alone, so the GStreamer test runs on real time. As the first member
    // declared here it is destroyed after the others, and it still holds while TearDown() runs.
    std::unique_ptr<OBManualClockScope> clock;
    std::vector<int64_t> pids;
    Ref<DXAudiobookHelper> helper;
    Ref<DXAudiobookNowPlayingViewController> screen;
    Ref<UXWindow> window;
    Ref<UXTouchDriver> finger;

    void SetUp() override {
        // The base fixture comes up first and goes down last, because the steps in between work on
        // the library it provides.
        DXAudiobookLibraryFixture::SetUp();
        DXAudiobookNowPlayingViewController::registerStoryboard();
        DXAudiobookQueryMediaItem::resetFirstAppearanceForTesting();
        DXAudiobookQueryMediaItem::firstAppearanceOfNewBookmarkAlgorithm();
    }
    void TearDown() override {
        // A test may stop before show() has made the window or the screen, so both are checked for
        // null.
        if (window) {
            window->setRootViewController(nullptr);
            window->setHidden(true);
        }
        // The helper is detached and the screen released before the queues are emptied, so work
        // that the release itself puts off is also run before the engine setting and the library
        // are reset.
        if (screen) screen->setHelper(nullptr);
        screen = nullptr;
        settle();
        OBTestPump::drain();
        OBFakePlaybackEngine::forgetDescriptions();
        OBPlaybackEngine::setUsesFakeEngine(false);
        DXAudiobookQueryMediaItem::resetFirstAppearanceForTesting();
        // These defaults outlive a single test in the same process; left in place, they would
        // carry one test's last position over to the next.
        for (const char* key : {"DXAudiobookLastPlaytime", "DXAudiobookLastPlayAssetID"})
            OBUserDefaults::standardUserDefaults()->removeObjectForKey(key);
        DXAudiobookLibraryFixture::TearDown();
    }
    // The book on the fake engine under the manual clock.
    void addFakeBook() {
        clock = std::make_unique<OBManualClockScope>(1000);
        // The engine is switched before show() creates the player; switched later, the screen
        // would already have been built under the other setting.
        OBPlaybackEngine::setUsesFakeEngine(true);
        // Each chapter gives its title, start and length in seconds. They join without gaps and
        // fill the part: 0 + 100 = 100, 100 + 0.3 = 100.3, and 100.3 + 3899.7 = 4000.
        pids = addBook("Book", {{"Book - Part 1", 4000,
                                 {titleChapter("Book - One", 0, 100), titleChapter("Book - Tiny", 100, 0.3),
                                  titleChapter("Book - Rest", 100.3, 3899.7)}}},
                       "An Author");
        // A fatal assertion leaves only the function it stands in, which is why the tests wrap
        // addFakeBook() and show() in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(pids.size(), 1u);
        // The fake engine has no file to measure, so it is told the length under the asset's URL.
        // The 4000 here has to agree with the length given to addBook().
        OBFakeMediaDescription d;
        d.duration = 4000;
        OBFakePlaybackEngine::describe(DXAudiobookQueryMediaItem::makeWithMediaQuery(DXAudiobookHelper::mediaQueryForAlbumTitle("Book"))
                                           ->segments()[0]->assetURL()->absoluteString(),
                                       d);
    }
    // Waits for an empty block on the bookmark queue. Blocks queued earlier have then had their
    // turn, provided the queue runs them in order.
    static void settle() { obDispatchSync(DXAudiobookQueryMediaItem::bookmarkQueue(), [] {}); }

    // The helper's screen, shown in a window; the open animation has ended, nothing plays.
    void show(bool play = false) {
        // The book is looked up by the title "Book", so a test must add one under that title
        // first. Autoplay is off, which leaves the start of playback to the test.
        helper = DXAudiobookHelper::makeWithAssetUrl_options(OBURL::URLWithString("audiobook://medialibrary?albumTitle=Book"),
                                                            {{std::string(DXAudiobookOptionsShouldNotAutoplayKey), OBValue(true)}});
        ASSERT_TRUE(helper);
        bool done = false;
        // The completion writes to locals of show() by reference, so the pump below has to run
        // until it has been called. A controller of another type leaves the screen null, and the
        // assertion after the wait catches that.
        helper->helperViewControllerWithOptions_completion({}, [&](Ref<OBObject> vc, Ref<OBError>) {
            screen = obCast<DXAudiobookNowPlayingViewController>(vc);
            done = true;
        });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done; }, 20));
        ASSERT_TRUE(screen);
        // Playback is requested before the wait for a ready item; only the GStreamer test asks for
        // it.
        if (play) screen->play();
        // The item may not exist yet at the first polls, so it is tested for null before its
        // status is read.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return screen->player()->currentItem() &&
                                                      screen->player()->currentItem()->status() == OBPlayerItemStatusReadyToPlay; },
                                         20));

        // The layout pass has to come before any touch: onTrack() works from the slider's bounds,
        // which mean nothing until the window has sized the screen.
        window = UXWindow::make({{0, 0}, {375, 667}});
        window->makeKeyAndVisible();
        window->setRootViewController(screen.get());
        window->layoutIfNeeded();
        // No reader presents the screen here, so the end of the opening animation is reported by
        // hand.
        screen->assetViewControllerDidOpenAnimated(false);
        finger = UXTouchDriver::driverForWindow(window.get());
        OBTestPump::drain();
    }
    VXCustomSlider* slider() const { return screen->progressSlider(); }
    double bookTime() const { return screen->player()->currentMediaTime(); }
    // Reads the bookmark after settle(), so a write still waiting on the queue is not missed.
    double stored() {
        settle();
        return screen->mediaItem()->bookmarkTime();
    }
    // Waits until the player reports the new time to within 0.05 s, for at most 5 s. A timeout is
    // not reported here; it shows up in the checks that follow the seek.
    void seek(double t) {
        screen->player()->setCurrentMediaTime(t);
        OBTestPump::runUntil([&] { return std::fabs(bookTime() - t) < 0.05; }, 5);
        OBTestPump::drain();
    }
    // A point on the scrubber's track, in the window: the thumb's, a share of the track, or past an end.
    GFPoint onTrack(double at) const {
        // Starts from the thumb's centre and replaces x only for the other kinds of move. kThumb,
        // at -0.5, matches none of the branches below and so keeps the thumb's x.
        const GFRect bounds = slider()->bounds(), track = slider()->trackRectForBounds(bounds);
        GFPoint p{GFRectGetMidX(slider()->thumbRectForBounds_trackRect_value(bounds, track, slider()->value())), GFRectGetMidY(bounds)};
        // The two far values are told apart by exact comparison and must come before the share: 2
        // would otherwise pass as a share and give a point two track widths along. With a track
        // from x = 20 and 300 wide, 0.5 gives 170 and kFarRight gives 520.
        if (at == kFarLeft) p.x = track.origin.x - 200;
        else if (at == kFarRight) p.x = GFRectGetMaxX(track) + 200;
        else if (at >= 0) p.x = track.origin.x + at * track.size.width;
        return slider()->convertPoint_toView(p, nullptr);
    }
    std::string text(UXLabel* label) const { return label->text(); }
    static std::string localized(std::string_view key) {
        return OBBundle::localizedStringForClass(obClassOf<DXAudiobookNowPlayingViewController>(), key);
    }
};

// The cases share one screen, so each first goes to its chapter and sets its own play state, and
// at the end waits for the bubble to go and pauses.
TEST_F(DXAudiobookNowPlayingViewControllerScrubbingTest, AScrubPausesPreviewsWhenTheFingerRestsAndResumesAtTheLift) {
    ASSERT_NO_FATAL_FAILURE(addFakeBook());
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_EQ(slider()->delegate(), screen.get());
    struct Case {
        const char* what;
        bool playing;
        int64_t chapter;
        std::vector<double> moves;
        // For the first case the chapter ends at 100 s and the guard takes off 0.4 s, giving 99.6.
        // For "Tiny" the same sum would be 0.3 - 0.4 = -0.1, before the chapter, so its start is
        // expected.
        double expectedOffset;  // into the chapter after the last move; NaN: the slider's value of the chapter
    } cases[] = {
        {"to the end while playing: 0.4 s before the chapter's end", true, 0, {0.5, kFarRight}, 99.6},
        {"paused, across the chapter: never plays", false, 2, {0.2, 0.6}, NAN},
        {"playing, two stops: a preview after each", true, 2, {0.3, 0.7}, NAN},
        {"a chapter shorter than the guard: its start, not before it", false, 1, {kFarRight}, 0},
        {"to the start", true, 0, {kFarLeft}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->goToChapter(c.chapter);
        OBTestPump::runUntil([&] { return screen->player()->currentChapter() == c.chapter; }, 5);
        // The range belongs to the current chapter, so it is read only after the wait for the
        // chapter change.
        const double start = screen->currentMediaTimeRange().start.seconds(), length = screen->currentMediaTimeRange().duration.seconds();
        // Begins a little way in, yet still inside a very short chapter: "One" starts at 5 s,
        // "Rest" at 105.3 s, and "Tiny" at 100.03 s, since a tenth of 0.3 s is less than 5.
        seek(start + std::min(length / 10, 5.0));
        c.playing ? screen->play() : screen->pause();
        finger->wait(0.3);
        // The thumb has to be laid out at the new time before kThumb is turned into a point, or
        // the touch would land where the thumb used to be.
        window->layoutIfNeeded();
        const double before = stored();
        ASSERT_EQ(screen->isPlaying(), c.playing);

        const size_t touch = finger->touchDown(onTrack(kThumb));
        EXPECT_FALSE(screen->isPlaying());  // the scrub pauses at once
        // The scrub stops playback itself, so the earlier state is kept in wasPlaying(), from
        // which the lift knows whether to resume.
        EXPECT_EQ(screen->wasPlaying(), c.playing);
        EXPECT_TRUE(dynamic_cast<DXAudiobookScrubberFeedbackStringProducer*>(screen->hudFeedbackProducer().get()));
        EXPECT_EQ(screen->hudTrack()->verticalOffset(), -14);
        for (double move : c.moves) {
            finger->touchMove(touch, onTrack(move));
            EXPECT_FALSE(screen->isPlaying());
            EXPECT_FALSE(screen->isPlayingPreview());
            // The preview timer exists only if the book was playing at the touch; a scrub of a
            // paused book must stay silent.
            EXPECT_EQ(bool(screen->sliderPlaybackPreviewTimer()), c.playing);
            // The two waits bracket the preview's delay: still quiet after 0.39 s of rest, playing
            // after 0.41 s. The next move must stop that preview and start the delay over, which
            // the checks at the top of the loop confirm.
            finger->wait(0.39);
            EXPECT_FALSE(screen->isPlaying());
            finger->wait(0.02);
            EXPECT_EQ(screen->isPlaying(), c.playing) << "after the rest at " << move;
            EXPECT_EQ(screen->isPlayingPreview(), c.playing);
            // The heads-up bubble tells where the scrub lands.
            EXPECT_EQ(screen->hudTrack()->alpha(), 1);
            EXPECT_EQ(screen->hudText(), stringWithDuration(screen->player()->currentTimeInCurrentChapter()));
        }
        // NaN compares unequal even to itself, hence isnan(). The slider covers one chapter, not
        // the book, so its value is multiplied by the chapter's length: 0.6 in "Rest" is about
        // 2339.8 s past 100.3.
        const double offset = std::isnan(c.expectedOffset) ? double(slider()->value()) * length : c.expectedOffset;
        // A preview has already played on from the landing point, so the playing cases get a wider
        // margin; a paused book must stand exactly where the finger left it.
        EXPECT_NEAR(bookTime(), start + offset, c.playing ? 0.45 : 0.01);
        EXPECT_NEAR(stored(), before, 0.01);  // nothing stored while scrubbing
        // Taken before the lift, so the stored time is compared with the place the finger chose
        // and not with playback resumed afterwards.
        const double landed = bookTime();
        finger->touchUp(touch);
        EXPECT_EQ(screen->isPlaying(), c.playing);
        EXPECT_FALSE(screen->wasPlaying());
        EXPECT_FALSE(screen->sliderPlaybackPreviewTimer());
        EXPECT_NEAR(stored(), landed, 0.01);  // stored at the lift
        // A second after the lift the bubble fades out and the scrub's producer goes.
        finger->wait(0.9);
        EXPECT_EQ(screen->hudTrack()->alpha(), 1);
        finger->wait(0.4);
        EXPECT_EQ(screen->hudTrack()->alpha(), 0);
        EXPECT_FALSE(screen->hudFeedbackProducer());
        EXPECT_EQ(screen->hudTrack()->verticalOffset(), 0);
        screen->pause();
    }
}

TEST_F(DXAudiobookNowPlayingViewControllerScrubbingTest, FineScrubSpeedsNameTheSpeedHideTheBubbleAndTick) {
    ASSERT_NO_FATAL_FAILURE(addFakeBook());
    ASSERT_NO_FATAL_FAILURE(show());
    slider()->setFineScrubbing(true);
    slider()->setFineScrubbingVerticalRange(220);
    seek(20);
    window->layoutIfNeeded();
    // Cleared before the touch, so that the count further down holds this scrub's feedback and
    // nothing from opening or seeking.
    UXFeedbackLog::shared()->clear();
    const GFPoint down = onTrack(kThumb);
    const size_t touch = finger->touchDown(down);
    finger->touchMove(touch, {down.x + 20, down.y});
    finger->wait(0.3);
    EXPECT_EQ(screen->hudTrack()->alpha(), 1);
    // The finger's distance below the track slows the scrub: 1 − d ÷ 220 above 0.75, 0.35 and 0.1.
    struct Step {
        // With the range of 220 set above, 40 gives 1 - 40 ÷ 220 = 0.82 and full speed, 60 gives
        // 0.73 and speed 1, 150 gives 0.32 and speed 2, and 215 gives 0.02 and speed 3.
        double below;
        int32_t speed;
        // Null where the speed does not change: at 40 the scrub is still at full speed, so no
        // title is announced and no tick is due.
        const char* chapterText;
        double hudAlpha;
    } steps[] = {{40, 0, nullptr, 1}, {60, 1, "Half-Speed Scrubbing", 0}, {150, 2, "Quarter-Speed Scrubbing", 0},
                 {215, 3, "Fine Scrubbing", 0}, {0, 0, "Hi-Speed Scrubbing", 1}};
    size_t ticks = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.below);
        // x stays the same through all steps, so only the distance below the track can change the
        // speed.
        finger->touchMove(touch, {down.x + 20, down.y + GFFloat(step.below)});
        finger->wait(0.3);
        EXPECT_EQ(slider()->speed(), step.speed);
        EXPECT_EQ(screen->hudTrack()->alpha(), step.hudAlpha);
        if (!step.chapterText) continue;
        // Counts the steps that change the speed, including the return to full speed, which is
        // announced and felt like the others.
        ++ticks;
        EXPECT_EQ(text(screen->chapterTitleLabel()), step.chapterText);
        EXPECT_EQ(text(screen->bookTitleLabel()), localized("Book_Title_Scrubbing"));
        EXPECT_EQ(text(screen->bookAuthorLabel()), "");
    }
    // Copied before the next move, which changes the speed once more and would add a tick that the
    // steps did not count.
    const std::vector<UXFeedbackLog::Entry> log = UXFeedbackLog::shared()->entries();
    EXPECT_EQ(log.size(), ticks);  // one tick per change of speed
    // The entry's own time is put into the expected value, so the comparison really covers only
    // the kind and the style.
    for (const auto& entry : log) EXPECT_EQ(entry, (UXFeedbackLog::Entry{"impact", UXImpactFeedbackStyleMedium, entry.time}));
    // At 100 the value is 1 - 100 ÷ 220 = 0.55, so the finger lifts at a reduced speed and the
    // reset below has something to undo.
    finger->touchMove(touch, {down.x + 20, down.y + 100});
    finger->touchUp(touch);
    // The lift sets the speed back without a word and the titles are the book's again.
    EXPECT_EQ(slider()->speed(), 0);
    EXPECT_FALSE(screen->scrubberImpactBehavior());
    EXPECT_EQ(text(screen->chapterTitleLabel()), "Part 1: One");
    EXPECT_NE(text(screen->bookTitleLabel()), localized("Book_Title_Scrubbing"));
}

TEST_F(DXAudiobookNowPlayingViewControllerScrubbingTest, TimeLabelsAndTheChapterListsPromptAtThePlaybackRate) {
    ASSERT_NO_FATAL_FAILURE(addFakeBook());
    ASSERT_NO_FATAL_FAILURE(show());
    VXMediaPlayer* player = screen->player().get();
    // The book's remaining listening time, in whole minutes rounded up from whole seconds.
    struct Remaining {
        double seconds;
        float rate;
        const char* text;
    } remaining[] = {{59.4, 1, "1 minute left"},   {60.6, 1, "2 minutes left"}, {0.4, 1, "No time left"},
                     {3600, 1, "1 hour left"},     {3661, 1, "1 hour 2 minutes left"}, {3600, 2, "30 minutes left"},
                     {59.4, 2, "1 minute left"},   {1800, 0, "30 minutes left"}};
    for (const Remaining& r : remaining) {
        // The seconds are rounded to the nearest whole before the minutes are rounded up: 60.6
        // becomes 61 and so 2 minutes, while 0.4 becomes 0 and no time. Rate 2 halves 3600 s to 30
        // minutes, and rate 0 counts as normal speed instead of dividing by zero.
        seek(4000 - r.seconds);
        player->setPlaybackRate(r.rate);
        EXPECT_EQ(screen->_timeRemainingStringForTOCWithPlayer(player), r.text) << r.seconds << " at " << r.rate;
    }
    // Elapsed and remaining chapter times at the rate; what is no finite number reads 0:00.
    struct Times {
        // Both times are divided by the rate, and fractions are cut off here: 3799.7 - 60 = 3739.7
        // s reads 1:02:19, and at rate 2 the 1869.85 s left read 31:09. With nothing left the
        // minus sign goes too.
        double elapsed, duration;
        float rate;
        const char* played;
        const char* toPlay;
    } times[] = {{60, 3799.7, 1, "1:00", "-1:02:19"}, {60, 3799.7, 2, "0:30", "-31:09"}, {NAN, 100, 1, "0:00", "0:00"},
                 {INFINITY, INFINITY, 1, "0:00", "0:00"}, {90, 90, 1, "1:30", "0:00"}};
    for (const Times& t : times) {
        player->setPlaybackRate(t.rate);
        screen->_updateLabelsWithPlayer_elapsed_duration(player, t.elapsed, t.duration);
        EXPECT_EQ(text(screen->playedLabel()), t.played) << t.elapsed << " of " << t.duration << " at " << t.rate;
        EXPECT_EQ(text(screen->toPlayLabel()), t.toPlay) << t.elapsed << " of " << t.duration << " at " << t.rate;
    }
    // The chapter list on top gets the remaining time as its prompt with each update.
    player->setPlaybackRate(1);
    // 3400 s lies in the third chapter, so this seek also decides the chapter title checked at the
    // end.
    seek(4000 - 600);
    screen->onTOC(nullptr);
    finger->wait(1);
    auto* navigation = dynamic_cast<UXNavigationController*>(screen->presentedViewController());
    ASSERT_TRUE(navigation);
    // Elapsed and duration are passed as 0, so the ten minutes in the prompt can only come from
    // the player's own position.
    screen->mediaPlayerPeriodicUpdate_elapsed_duration_isFinished(player, 0, 0, false);
    EXPECT_EQ(navigation->topViewController()->navigationItem()->prompt(), "10 minutes left");
    // Titles outside a scrub: the book's title and author, joined where the layout says so.
    const bool merged = screen->configuration()->mergeBookTitleAndAuthor();
    EXPECT_EQ(text(screen->bookTitleLabel()), merged ? "Book - An Author" : "Book");
    EXPECT_EQ(text(screen->bookAuthorLabel()), merged ? "" : "An Author");
    EXPECT_EQ(text(screen->chapterTitleLabel()), "Part 1: Rest");
}

TEST_F(DXAudiobookNowPlayingViewControllerScrubbingTest, TheMarkerStandsAtTheLastStopAndATapOnItGoesBack) {
    ASSERT_NO_FATAL_FAILURE(addFakeBook());
    // The bookmark must be in the library before show(), because the screen picks up its last stop
    // when it opens the book.
    store->setItemValues(pids[0], {{"bookmarkTime", OBValue(50.0)}, {"hasBeenPlayed", OBValue(true)}}, nullptr);
    ASSERT_NO_FATAL_FAILURE(show());
    DXMarkerTrack* markers = screen->markerTrack();
    // The day look's marker colour; a play drops the marker at the last stop.
    markers->configureSubviews(UXColor::colorWithWhite_alpha(0, 0.33).get());
    screen->play();
    screen->pause();
    ASSERT_EQ(markers->markerCount(), 1u);
    window->layoutIfNeeded();
    // A marker's value is a share of the chapter, like the slider's: 50 s into the 100 s of "One"
    // is 0.5.
    EXPECT_FLOAT_EQ(markers->markerValueAtIndex(0), 0.5f);
    // Moves the thumb away from the marker, and the update by hand brings the slider to the new
    // time. Otherwise the tap on the marker would fall on the thumb.
    seek(80);
    screen->mediaPlayerPeriodicUpdate_elapsed_duration_isFinished(screen->player().get(), 0, 0, false);
    window->layoutIfNeeded();
    // A tap beside the thumb reaches the scrubber, which hands it to the marker under it.
    UXView* marker = markers->markerViewAtIndex(0);
    finger->tap(marker->convertPoint_toView({marker->bounds().size.width / 2, marker->bounds().size.height / 2}, nullptr));
    OBTestPump::runUntil([&] { return std::fabs(bookTime() - 50) < 0.05; }, 5);
    EXPECT_NEAR(bookTime(), 50, 0.05);
    // A tap that hits no marker moves nothing; a time outside the chapter shows none.
    seek(80);
    // A tenth of the chapter would be 10 s, so a tap wrongly taken as a jump could not pass for
    // the 80 s expected.
    finger->tap(onTrack(0.1));
    EXPECT_NEAR(bookTime(), 80, 0.05);
    // 150 s belongs to "Rest" while "One" is current, so the marker is taken away. The 0 that
    // follows is a valid place, the chapter's start, and must not be read as "no marker".
    screen->_dropMarkerAtMediaTime(150);
    EXPECT_EQ(markers->markerCount(), 0u);
    screen->_dropMarkerAtMediaTime(0);
    EXPECT_EQ(markers->markerCount(), 1u);
    EXPECT_FLOAT_EQ(markers->markerValueAtIndex(0), 0);
}

// What the accessibility layer reads and adds to, by name: the label updates run through the runtime, so a
// replacement hears the screen's own calls (here a scrub's change of speed and a periodic update).
TEST_F(DXAudiobookNowPlayingViewControllerScrubbingTest, TheLabelUpdatesAreFoundByNameAndReplaceable) {
    ASSERT_NO_FATAL_FAILURE(addFakeBook());
    ASSERT_NO_FATAL_FAILURE(show());
    OBClass* cls = obClassNamed("DXAudiobookNowPlayingViewController");
    struct Member {
        const char* selector;
        // Type codes as in the Objective-C runtime: "v" is void, "@" an object, "d" a double and
        // "B" a bool.
        const char* returns;
    } members[] = {{"_updateLabelsWithPlayer:elapsed:duration:", "v"}, {"_updateMetadataLabelsWithChapter:scrubberTracking:", "v"},
                   {"played", "@"}, {"toPlay", "@"}, {"chapterTitleLabel", "@"}, {"setChapterProgress:", "v"}, {"onMarkerTap:", "v"}};
    for (const Member& m : members) {
        const OBMethod* method = cls->lookupMethod(obSel(m.selector));
        ASSERT_NE(method, nullptr) << m.selector;
        EXPECT_EQ(method->returnEncoding(), m.returns) << m.selector;
    }
    // Arguments 0 and 1 are the receiver and the selector, so the player is 2 and the two times
    // are 3 and 4. In the titles method the tracking flag is 3 for the same reason.
    for (unsigned i : {3u, 4u}) EXPECT_EQ(cls->lookupMethod(obSel("_updateLabelsWithPlayer:elapsed:duration:"))->argumentEncoding(i), "d");
    EXPECT_EQ(cls->lookupMethod(obSel("_updateMetadataLabelsWithChapter:scrubberTracking:"))->argumentEncoding(3), "B");
    EXPECT_TRUE(cls->conformsTo(obProtocolNamed("VXCustomSliderDelegate")));

    // Static, so that the lambda can use both without capturing anything.
    static std::vector<bool> heard;
    static const OBImp* original = nullptr;
    const OBSel titles = obSel("_updateMetadataLabelsWithChapter:scrubberTracking:");
    original = cls->replaceMethod(titles, obImpFromClosure(std::function<void(OBObject*, OBObject*, bool)>(
                                              [](OBObject* self, OBObject* chapter, bool tracking) {
                                                  heard.push_back(tracking);
                                                  // Passes the call on to the implementation it
                                                  // replaced, so the labels still change and the title
                                                  // check at the end holds.
                                                  obCallImplementation<void>(original, self, obSel("_updateMetadataLabelsWithChapter:scrubberTracking:"),
                                                                             chapter, tracking);
                                              })));
    slider()->setFineScrubbing(true);
    window->layoutIfNeeded();
    const GFPoint down = onTrack(kThumb);
    const size_t touch = finger->touchDown(down);
    finger->touchMove(touch, {down.x, down.y + 120});
    finger->touchUp(touch);
    // The class is shared by the whole process, so the implementation is put back before the
    // checks; later tests would otherwise run through this closure.
    cls->replaceMethod(titles, original);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));  // the slower speed while tracking, then the lift
    EXPECT_EQ(text(screen->chapterTitleLabel()), "Part 1: One");
}

// A real chapter on GStreamer (no sound card: the fake sink): the scrub previews, resumes, and the position
// is stored only when the finger lifts.
TEST_F(DXAudiobookNowPlayingViewControllerScrubbingTest, AScrubAcrossARealChapterOnGStreamer) {
    // Set before show() builds the player, so that the sink is chosen under it, and removed again
    // at the end for the tests that follow.
    setenv("VYN_MEDIA_SINK", "fake", 1);
    const std::string folder = OBDeviceRoot::hostPath("/var/mobile/Media/Purchases");
    std::filesystem::create_directories(folder);
    // The file's name and its 8 seconds must match the book added next, whose two chapters split
    // it at 4 s.
    ASSERT_TRUE(OBMediaTestFiles::chapteredAudio(folder + "/scrub.m4b", 8, 2));
    pids = addBook("Book", {{"Book - Part 1", 8, {titleChapter("Book - One", 0, 4), titleChapter("Book - Two", 4, 4)}, "scrub.m4b"}});
    ASSERT_EQ(pids.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(show(true));
    screen->goToChapter(1);
    screen->play();
    // The second chapter starts at 4 s, so a time beyond 4.1 shows that playback is really
    // advancing inside it. The real engine changes state in its own time, hence polling instead of
    // immediate checks.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return screen->isPlaying() && bookTime() > 4.1; }, 20));
    screen->pause();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !screen->isPlaying(); }, 10));
    screen->play();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return screen->isPlaying(); }, 10));
    // Brings the slider to the player's time by hand, so that the thumb is under the finger at the
    // touch.
    screen->mediaPlayerPeriodicUpdate_elapsed_duration_isFinished(screen->player().get(), 0, 0, false);
    window->layoutIfNeeded();

    const size_t touch = finger->touchDown(onTrack(kThumb));
    EXPECT_TRUE(screen->wasPlaying());
    const double before = stored();
    for (double at : {0.5, 0.8}) {
        finger->touchMove(touch, onTrack(at));
        EXPECT_FALSE(screen->isPlayingPreview());
        // Chapter start plus the slider's share of its 4 s: a value of 0.5 gives 6 s. It is read
        // before the preview starts, and the 0.5 s margin below allows for what the preview then
        // plays.
        const double landed = 4 + double(slider()->value()) * 4;
        // The preview plays from where the finger rests.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return screen->isPlayingPreview() && screen->isPlaying(); }, 10)) << at;
        EXPECT_NEAR(bookTime(), landed, 0.5) << at;
        EXPECT_NEAR(stored(), before, 0.01) << at;
    }
    // This time the finger lifts without resting, so no preview has started and the lift alone
    // must store the place and resume from it.
    finger->touchMove(touch, onTrack(0.3));
    const double target = 4 + double(slider()->value()) * 4;
    EXPECT_FALSE(screen->isPlaying());
    finger->touchUp(touch);
    EXPECT_NEAR(stored(), target, 0.3);  // stored at the lift
    // Being past the target by 0.2 s shows that playback moves on after the lift, beyond merely
    // reporting that it plays.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return screen->isPlaying() && bookTime() > target + 0.2; }, 10));
    EXPECT_EQ(screen->player()->currentChapter(), 1);
    screen->pause();
    unsetenv("VYN_MEDIA_SINK");
}

}  // namespace
