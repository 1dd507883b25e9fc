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
    std::unique_ptr<OBManualClockScope> clock;
    std::vector<int64_t> pids;
    Ref<DXAudiobookHelper> helper;
    Ref<DXAudiobookNowPlayingViewController> screen;
    Ref<UXWindow> window;
    Ref<UXTouchDriver> finger;

    void SetUp() override {
        DXAudiobookLibraryFixture::SetUp();
        DXAudiobookNowPlayingViewController::registerStoryboard();
        DXAudiobookQueryMediaItem::resetFirstAppearanceForTesting();
        DXAudiobookQueryMediaItem::firstAppearanceOfNewBookmarkAlgorithm();
    }
    void TearDown() override {
        if (window) {
            window->setRootViewController(nullptr);
            window->setHidden(true);
        }
        if (screen) screen->setHelper(nullptr);
        screen = nullptr;
        settle();
        OBTestPump::drain();
        OBFakePlaybackEngine::forgetDescriptions();
        OBPlaybackEngine::setUsesFakeEngine(false);
        DXAudiobookQueryMediaItem::resetFirstAppearanceForTesting();
        for (const char* key : {"DXAudiobookLastPlaytime", "DXAudiobookLastPlayAssetID"})
            OBUserDefaults::standardUserDefaults()->removeObjectForKey(key);
        DXAudiobookLibraryFixture::TearDown();
    }
    // The book on the fake engine under the manual clock.
    void addFakeBook() {
        clock = std::make_unique<OBManualClockScope>(1000);
        OBPlaybackEngine::setUsesFakeEngine(true);
        pids = addBook("Book", {{"Book - Part 1", 4000,
                                 {titleChapter("Book - One", 0, 100), titleChapter("Book - Tiny", 100, 0.3),
                                  titleChapter("Book - Rest", 100.3, 3899.7)}}},
                       "An Author");
        ASSERT_EQ(pids.size(), 1u);
        OBFakeMediaDescription d;
        d.duration = 4000;
        OBFakePlaybackEngine::describe(DXAudiobookQueryMediaItem::makeWithMediaQuery(DXAudiobookHelper::mediaQueryForAlbumTitle("Book"))
                                           ->segments()[0]->assetURL()->absoluteString(),
                                       d);
    }
    static void settle() { obDispatchSync(DXAudiobookQueryMediaItem::bookmarkQueue(), [] {}); }

    // The helper's screen, shown in a window; the open animation has ended, nothing plays.
    void show() {
        helper = DXAudiobookHelper::makeWithAssetUrl_options(OBURL::URLWithString("audiobook://medialibrary?albumTitle=Book"),
                                                            {{std::string(DXAudiobookOptionsShouldNotAutoplayKey), OBValue(true)}});
        ASSERT_TRUE(helper);
        bool done = false;
        helper->helperViewControllerWithOptions_completion({}, [&](Ref<OBObject> vc, Ref<OBError>) {
            screen = obCast<DXAudiobookNowPlayingViewController>(vc);
            done = true;
        });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done; }, 20));
        ASSERT_TRUE(screen);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return screen->player()->currentItem() &&
                                                      screen->player()->currentItem()->status() == OBPlayerItemStatusReadyToPlay; },
                                         20));
        window = UXWindow::make({{0, 0}, {375, 667}});
        window->makeKeyAndVisible();
        window->setRootViewController(screen.get());
        window->layoutIfNeeded();
        screen->assetViewControllerDidOpenAnimated(false);
        finger = UXTouchDriver::driverForWindow(window.get());
        OBTestPump::drain();
    }
    VXCustomSlider* slider() const { return screen->progressSlider(); }
    double bookTime() const { return screen->player()->currentMediaTime(); }
    double stored() {
        settle();
        return screen->mediaItem()->bookmarkTime();
    }
    void seek(double t) {
        screen->player()->setCurrentMediaTime(t);
        OBTestPump::runUntil([&] { return std::fabs(bookTime() - t) < 0.05; }, 5);
        OBTestPump::drain();
    }
    // A point on the scrubber's track, in the window: the thumb's, a share of the track, or past an end.
    GFPoint onTrack(double at) const {
        const GFRect bounds = slider()->bounds(), track = slider()->trackRectForBounds(bounds);
        GFPoint p{GFRectGetMidX(slider()->thumbRectForBounds_trackRect_value(bounds, track, slider()->value())), GFRectGetMidY(bounds)};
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

TEST_F(DXAudiobookNowPlayingViewControllerScrubbingTest, AScrubPausesPreviewsWhenTheFingerRestsAndResumesAtTheLift) {
    ASSERT_NO_FATAL_FAILURE(addFakeBook());
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_EQ(slider()->delegate(), screen.get());
    struct Case {
        const char* what;
        bool playing;
        int64_t chapter;
        std::vector<double> moves;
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
        const double start = screen->currentMediaTimeRange().start.seconds(), length = screen->currentMediaTimeRange().duration.seconds();
        seek(start + std::min(length / 10, 5.0));
        c.playing ? screen->play() : screen->pause();
        finger->wait(0.3);
        window->layoutIfNeeded();
        const double before = stored();
        ASSERT_EQ(screen->isPlaying(), c.playing);

        const size_t touch = finger->touchDown(onTrack(kThumb));
        EXPECT_FALSE(screen->isPlaying());  // the scrub pauses at once
        EXPECT_EQ(screen->wasPlaying(), c.playing);
        EXPECT_TRUE(dynamic_cast<DXAudiobookScrubberFeedbackStringProducer*>(screen->hudFeedbackProducer().get()));
        EXPECT_EQ(screen->hudTrack()->verticalOffset(), -14);
        for (double move : c.moves) {
            finger->touchMove(touch, onTrack(move));
            EXPECT_FALSE(screen->isPlaying());
            EXPECT_FALSE(screen->isPlayingPreview());
            EXPECT_EQ(bool(screen->sliderPlaybackPreviewTimer()), c.playing);
            finger->wait(0.39);
            EXPECT_FALSE(screen->isPlaying());
            finger->wait(0.02);
            EXPECT_EQ(screen->isPlaying(), c.playing) << "after the rest at " << move;
            EXPECT_EQ(screen->isPlayingPreview(), c.playing);
            // The heads-up bubble tells where the scrub lands.
            EXPECT_EQ(screen->hudTrack()->alpha(), 1);
            EXPECT_EQ(screen->hudText(), stringWithDuration(screen->player()->currentTimeInCurrentChapter()));
        }
        const double offset = std::isnan(c.expectedOffset) ? double(slider()->value()) * length : c.expectedOffset;
        EXPECT_NEAR(bookTime(), start + offset, c.playing ? 0.45 : 0.01);
        EXPECT_NEAR(stored(), before, 0.01);  // nothing stored while scrubbing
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

}  // namespace
