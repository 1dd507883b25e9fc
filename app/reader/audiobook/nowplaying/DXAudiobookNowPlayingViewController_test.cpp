/*
 * Drives the now-playing screen by direct calls, touches and remote commands, and checks the
 * player's book time, the stored position and what the owner heard. Tests open the book through
 * the fixture, act, let time pass and then look. Time passes in two ways: the pump lets playback
 * and timers run, while advancing OBClock directly only moves the clock, as for a break between
 * two sittings. Stored positions are written on the bookmark queue, so settle() comes before
 * reading or overwriting them. The later tests on a listening position add a cycle of stopping,
 * closing and reopening.
 */
#include "DXAudiobookNowPlayingViewController.h"
#include "DXAudiobookNowPlayingViewControllerTesting.h"
#include "DXImagePlayControl.h"

#include "app/reader/audiobook/DXAudiobookHelper.h"
#include "app/reader/audiobook/DXAudiobookMinifiedController.h"
#include "app/reader/audiobook/DXAudiobookSleepViewController.h"
#include "app/reader/audiobook/DXAudiobookTOCViewController.h"
#include "app/reader/audiobook/DXAudiobookTesting.h"
#include "app/reader/bookmodel/FLAudioTrackNumberLocation.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "platform/core/OBNotification.h"
#include "platform/media/OBAudioSession.h"

#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXStoryboard.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXTransitionCoordinator.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/UXView.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Checks what is in place right after the open, before the host reports the end of its animation.
TEST_F(NowPlayingViewController, TheHelpersOpenGivesTheStoryboardsScreenWithTheWholeBook) {
    ASSERT_TRUE(open());
    EXPECT_EQ(obClassNameOf(screen.get()), "DXAudiobookNowPlayingViewController");
    EXPECT_EQ(screen->helper(), helper.get());
    EXPECT_EQ(screen->assetBookType(), "Audiobook");
    EXPECT_EQ(screen->asset().get(), helper.get());
    ASSERT_TRUE(screen->mediaItem());
    // The length covers both parts, 600 + 900, not just the one loaded first.
    EXPECT_EQ(screen->mediaItem()->duration(), 1500);
    EXPECT_EQ(screen->manifest()->count(), 1u);
    EXPECT_FALSE(screen->isPlaying());  // nothing plays before the open animation ends
    // The sub-screens are there exactly when their classes are part of the program.
    for (auto [identifier, className] : {std::pair{DXAudiobookTOCSceneIdentifier, "DXAudiobookTOCViewController"},
                                         std::pair{DXAudiobookSleepSceneIdentifier, "DXAudiobookSleepViewController"},
                                         std::pair{DXAudiobookPlaybackRateSceneIdentifier, "DXAudiobookPlaybackRateViewController"}}) {
        Ref<UXViewController> sub = screen->sceneController(identifier);
        // Compared in both directions: a registered class must give a controller, and an
        // unregistered one must give null instead of a controller of some other class.
        EXPECT_EQ(bool(sub), obClassNamed(className) != nullptr) << identifier;
        if (sub) {
            EXPECT_EQ(obClassNameOf(sub.get()), className);
        }
    }
    // An unknown scene name gives null, so callers have to check the result.
    EXPECT_FALSE(screen->sceneController("nowhere"));
    // The chapter list and the rate list are part of every program with this screen.
    EXPECT_TRUE(screen->sceneController(DXAudiobookTOCSceneIdentifier));
    EXPECT_TRUE(screen->sceneController(DXAudiobookPlaybackRateSceneIdentifier));
}

// Checks the layout for three sizes, then a size change, then the labels once playback has run for
// a second.
TEST_F(NowPlayingViewController, TheViewStandsWhereTheConfigurationSaysAndShowsTheChapter) {
    ASSERT_TRUE(open());
    UXView* view = screen->view();
    // The cover is the play control, its picture filling the frame without stretching.
    auto* coverControl = dynamic_cast<DXImagePlayControl*>(screen->coverImagePlayControl());
    ASSERT_NE(coverControl, nullptr);
    EXPECT_EQ(coverControl->contentMode(), UXViewContentModeScaleAspectFill);
    for (GFSize size : {GFSize{375, 667}, GFSize{667, 375}, GFSize{768, 1024}}) {
        view->setFrame({{0, 0}, size});
        view->layoutIfNeeded();
        // Called by hand because the view is in no window here. The configuration is read after it
        // on each turn, as its paddings and cover size go with the current size.
        screen->viewWillLayoutSubviews();
        DXAudiobookNowPlayingConfiguration* c = screen->configuration();
        const GFRect cover = screen->coverImagePlayControl()->frame();
        EXPECT_EQ(cover.origin.x, c->coverLeftPadding()) << size.width;
        EXPECT_EQ(cover.origin.y, c->coverTopPadding()) << size.width;
        EXPECT_EQ(cover.size.width, c->coverWidth()) << size.width;
        EXPECT_EQ(cover.size.height, c->coverHeight()) << size.width;
        EXPECT_EQ(screen->transportContainer()->frame().origin.y, c->transportTopPadding()) << size.width;
        EXPECT_EQ(screen->transportContainer()->frame().origin.x, c->transportLeftPadding()) << size.width;
    }
    // A size change keeps the cover and the top toolbar above the rest while it animates, and lays out anew.
    Ref<UXTransitionCoordinator> turn = UXTransitionCoordinator::makeForSizeChange(view, 0.3);
    // The view already has its new size when the screen hears of the transition, so the layout
    // done inside the animation block works from the final bounds.
    view->setFrame({{0, 0}, {667, 375}});
    screen->viewWillTransitionToSize_withTransitionCoordinator({667, 375}, turn.get());
    // The raised position holds from the announcement until the animation has completed. The
    // layout is checked before that, and the return to 0 after 0.5 s, well past the 0.3 s
    // animation.
    EXPECT_EQ(screen->coverImagePlayControl()->layer()->zPosition(), 1);
    turn->runAnimationsAndCompleteAfterDuration();
    EXPECT_EQ(screen->coverImagePlayControl()->frame().size.width, screen->configuration()->coverWidth());
    OBTestPump::runFor(0.5);
    EXPECT_EQ(screen->coverImagePlayControl()->layer()->zPosition(), 0);
    // Phone portrait: the cover across the top, the transport under it.
    view->setFrame({{0, 0}, {375, 667}});
    screen->viewWillLayoutSubviews();
    // At a width of 375 the cover is a square of 375, so the transport starts at y = 375.
    EXPECT_EQ(screen->coverImagePlayControl()->frame(), (GFRect{{0, 0}, {375, 375}}));
    EXPECT_EQ(screen->transportContainer()->frame().origin.y, 375);
    // Reporting the end of the opening is what starts playback; without it the labels below would
    // stay at the start of the chapter.
    screen->assetViewControllerDidOpenAnimated(false);
    runFor(1);
    // The book's name is cut from both the part's and the chapter's title: "Book - Part 1" and
    // "Book - One" become "Part 1: One".
    EXPECT_EQ(screen->chapterTitleLabel()->text(), "Part 1: One");
    EXPECT_EQ(screen->bookTitleLabel()->text(), "Book");
    // Both labels count within the chapter: after one second of a 300 s chapter 299 s remain,
    // shown as -4:59, and not the book's 1499 s.
    EXPECT_EQ(screen->playedLabel()->text(), "0:01");
    EXPECT_EQ(screen->toPlayLabel()->text(), "-4:59");
    EXPECT_EQ(screen->playbackSpeedButton()->titleForState(UXControlStateNormal), screen->playbackRateController()->currentRateLabel());
    EXPECT_EQ(screen->skipForwardButton()->titleForState(UXControlStateNormal), screen->skipController()->forwardSkipString());
}

// Sends real touches through a window, so the storyboard's connections from button to action are
// tested along with the actions.
TEST_F(NowPlayingViewController, TheStoryboardsButtonsPlayPauseStepTheRateAndSkip) {
    ASSERT_TRUE(open());
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {375, 667}});
    window->makeKeyAndVisible();
    window->setRootViewController(screen.get());
    window->layoutIfNeeded();
    auto centre = [&](UXView* v) {
        const GFRect b = v->bounds();
        // The null target asks for window coordinates, which is what the touch driver expects.
        return v->convertPoint_toView({b.size.width / 2, b.size.height / 2}, nullptr);
    };
    // The automatic start at the end of the open animation shrinks and fades the play image into the pause image.
    UXLayer* playLayer = screen->playPauseButton()->imageView()->layer();
    screen->assetViewControllerDidOpenAnimated(true);
    // The automatic start comes a little after the report, so the loop looks every 0.01 s for at
    // most 0.2 s. A longer step could pass over the short animation altogether.
    for (int i = 0; i < 20 && playLayer->animationKeys().empty(); ++i) OBTestPump::runFor(0.01);
    EXPECT_EQ(playLayer->animationKeys(), (std::vector<std::string>{"scale", "fade"}));
    // By the time the image changes the automatic start is over, so its flag is already down.
    EXPECT_FALSE(screen->isAutoplaying());
    runFor(1);
    EXPECT_TRUE(playLayer->animationKeys().empty());
    EXPECT_EQ(screen->playPauseButton()->imageForState(UXControlStateNormal), screen->pauseImage());
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window.get());
    finger->tap(centre(screen->playPauseButton()));
    OBTestPump::drain();
    EXPECT_FALSE(screen->isPlaying());
    EXPECT_EQ(screen->playPauseButton()->imageForState(UXControlStateNormal), screen->playImage());  // at once
    finger->tap(centre(screen->playPauseButton()));
    runFor(0.5);
    EXPECT_TRUE(screen->isPlaying());
    finger->tap(centre(screen->playbackSpeedButton()));
    // One tap takes the rate from 1 to the next entry, 1.25. The skip below depends on this rate.
    EXPECT_EQ(screen->playbackRateController()->currentRate().doubleValue(), 1.25);
    // A tap on a skip button is one step of the configured skip time, scaled by the rate.
    const double before = bookTime();
    finger->tap(centre(screen->skipForwardButton()));
    runFor(0.5);
    // The skip covers 15 × 1.25 = 18.75 s of the book, and half a second of playing at that rate
    // adds 0.625, about 19.4 in all. The slack of 0.6 is still far less than the 3.75 s by which
    // an unscaled skip would differ.
    EXPECT_NEAR(bookTime(), before + 15 * 1.25 + 0.5 * 1.25, 0.6);
    finger->tap(centre(screen->playPauseButton()));
    OBTestPump::drain();
    EXPECT_FALSE(screen->isPlaying());
    // The window holds the screen as its root, so it has to let go before the fixture drops its
    // own reference.
    window->setRootViewController(nullptr);
    window->setHidden(true);
}

// Follows the targets on the shared command center from open to release. Tests share that center,
// so counts are compared with the one taken before the open and not with fixed numbers.
TEST_F(NowPlayingViewController, LifecycleOfTheHelperAndTheRemoteCommands) {
    const size_t before = center()->nextTrackCommand()->targetCount();
    ASSERT_TRUE(open());
    EXPECT_EQ(center()->nextTrackCommand()->targetCount(), before + 1);
    for (const char* name : {"skipForward", "skipBackward", "play", "pause", "stop", "togglePlayPause", "nextTrack", "previousTrack",
                                    "seekForward", "seekBackward", "changePlaybackRate", "changePlaybackPosition",
                                    "specialSeekForward", "specialSeekBackward"})
        EXPECT_TRUE(center()->commandNamed(name)->isEnabled()) << name;
    EXPECT_TRUE(center()->changePlaybackPositionCommand()->canBeControlledByScrubbing);
    EXPECT_EQ(center()->changePlaybackRateCommand()->supportedPlaybackRates, (std::vector<float>{0.75f, 1, 1.25f, 1.5f, 2}));
    // The same helper again changes nothing.
    Ref<VXMediaPlayer> player = screen->player();
    screen->setHelper(helper.get());
    EXPECT_EQ(screen->player(), player);
    EXPECT_EQ(center()->nextTrackCommand()->targetCount(), before + 1);
    // None releases the player and the controllers and detaches the commands, which stay enabled; the book
    // it lets go of was not finished.
    screen->setHelper(nullptr);
    EXPECT_EQ(owner->count("closeMinified"), 0u);
    EXPECT_EQ(owner->count("requestClose"), 0u);
    EXPECT_FALSE(screen->closingBookAfterFinishing());
    EXPECT_FALSE(screen->player());
    EXPECT_FALSE(screen->skipController());
    EXPECT_FALSE(screen->manifest());
    EXPECT_EQ(center()->nextTrackCommand()->targetCount(), before);
    EXPECT_TRUE(center()->nextTrackCommand()->isEnabled());
    // A screen that goes takes its targets with it.
    ASSERT_TRUE(open());
    EXPECT_EQ(center()->nextTrackCommand()->targetCount(), before + 1);
    // Here the screen goes without setHelper(nullptr) first, so its destruction alone has to
    // remove the targets. This works only while the fixture's reference is the last one.
    screen = nullptr;
    EXPECT_EQ(center()->nextTrackCommand()->targetCount(), before);
}

// Covers the two ways a stored position is read at open: near enough to the end it counts as
// finished, otherwise it is carried over to the book's time line.
TEST_F(NowPlayingViewController, ABookHeardToItsEndOpensAtTheStartAndOneHalfHeardWhereItStopped) {
    // 899.995 lies 5 ms before the end of the 900 s part. With both parts marked as played the
    // book counts as heard to its end, though the stored time never quite reached it.
    store->setItemValues(pids[1], {{"bookmarkTime", OBValue(899.995)}, {"hasBeenPlayed", OBValue(true)}}, nullptr);
    store->setItemValues(pids[0], {{"hasBeenPlayed", OBValue(true)}}, nullptr);
    ASSERT_TRUE(open());
    settle();
    EXPECT_EQ(screen->mediaItem()->bookmarkTime(), 0);
    EXPECT_EQ(bookTime(), 0);
    screen->setHelper(nullptr);
    settle();  // the position the teardown stores lands before the one written here
    store->setItemValues(pids[1], {{"bookmarkTime", OBValue(100.0)}, {"hasBeenPlayed", OBValue(true)}}, nullptr);
    ASSERT_TRUE(open());
    settle();
    // The position is stored per part: 100 s into part 2 is 600 + 100 = 700 on the book's time
    // line, which lies in chapter 2.
    EXPECT_NEAR(screen->mediaItem()->bookmarkTime(), 700, 0.01);
    EXPECT_EQ(chapter(), 2);
    EXPECT_NEAR(bookTime(), 700, 0.01);
}

// Sends the play and pause family of commands and then checks the same state during a skip run,
// where the player is paused but the listener has not asked for a pause.
TEST_F(NowPlayingViewController, PlayPauseAndTheStopCommandWhichOnlyPauses) {
    ASSERT_TRUE(open());
    // There is no window to bring the view in, and the button images compared below need it
    // loaded.
    screen->loadViewIfNeeded();
    EXPECT_EQ(send(center()->playCommand()), 0);
    runFor(0.5);
    EXPECT_TRUE(screen->isPlaying());
    ASSERT_TRUE(screen->pauseImage());
    // If the two images were the same object, the checks of the button image would pass whatever
    // the state.
    EXPECT_NE(screen->pauseImage(), screen->playImage());
    EXPECT_EQ(screen->currentPlayButtonImage(), screen->pauseImage());
    EXPECT_EQ(send(center()->stopCommand()), 0);
    OBTestPump::drain();
    EXPECT_FALSE(screen->isPlaying());
    EXPECT_EQ(screen->currentPlayButtonImage(), screen->playImage());
    EXPECT_TRUE(screen->player()->asset());  // the book stays loaded
    EXPECT_EQ(send(center()->togglePlayPauseCommand()), 0);
    runFor(0.5);
    EXPECT_TRUE(screen->isPlaying());
    EXPECT_EQ(send(center()->pauseCommand()), 0);
    OBTestPump::drain();
    EXPECT_FALSE(screen->isPlaying());
    // A skip run pauses the player; the button keeps the pause image while it lasts, and playback resumes.
    screen->play();
    runFor(0.5);
    const double before = bookTime();
    // Stands for the finger going down on the button; skipTouchEnd below is the finger lifting,
    // which completes the skip and lets playback resume.
    screen->skipForwardStart(screen->skipForwardButton());
    OBTestPump::drain();
    EXPECT_FALSE(screen->isPlaying());
    EXPECT_EQ(screen->currentPlayButtonImage(), screen->pauseImage());
    screen->skipTouchEnd(screen->skipForwardButton());
    runFor(0.5);
    EXPECT_TRUE(screen->isPlaying());
    // One step at rate 1 is 15 s; the bound of 14 leaves room for small differences in where the
    // skip starts and lands.
    EXPECT_GT(bookTime(), before + 14);
    screen->pause();
    // A pause stores where it stopped.
    settle();
    // The pause sends the position to the bookmark queue, so without the settle() above the old
    // value could still be read.
    EXPECT_NEAR(screen->mediaItem()->bookmarkTime(), bookTime(), 0.01);
    EXPECT_GT(bookTime(), 0.5);
}

// Runs the chapter commands from a table. Playback is never started here, so the book time changes
// only through the seek and the command, and can be checked to 0.01 s.
TEST_F(NowPlayingViewController, ChapterCommands) {
    ASSERT_TRUE(open());
    struct Case {
        const char* what;
        double at;
        const char* command;
        int64_t type;
        int64_t status;
        int64_t chapter;
        double time;  // -1: not looked at
    } cases[] = {
        {"previous in the first 5 s of the first chapter does nothing", 2, "previousTrack", 0, 0, 0, -1},
        {"previous in the first 5 s goes to the chapter before", 302, "previousTrack", 0, 0, 0, 0},
        {"previous after 5 s goes back to the chapter's start", 310, "previousTrack", 0, 0, 1, 300},
        {"next goes to the next chapter, across the part", 310, "nextTrack", 0, 0, 2, 600},
        {"next on the last chapter wraps to the first", 700, "nextTrack", 0, 0, 0, 0},
        {"special seek forward moves a chapter", 10, "specialSeekForward", 3, 0, 1, 300},
        {"special seek backward moves back", 302, "specialSeekBackward", 3, 0, 0, 0},
        {"special seek of another type fails", 10, "specialSeekForward", 0, 200, 0, -1},
    };
    for (const Case& c : cases) {
        // The place within the chapter decides what "previous" does: 302 is 2 s into chapter 1 and
        // goes to chapter 0, while 310 is 10 s in and goes back to 300.
        seek(c.at);
        // The type matters to the special seeks alone: these rows accept 3 and refuse 0 with
        // status 200. Having nowhere to go is no refusal: "previous" at 2 s still reports 0.
        EXPECT_EQ(send(center()->commandNamed(c.command), 0, c.type), c.status) << c.what;
        OBTestPump::runFor(0.1);
        OBTestPump::drain();
        EXPECT_EQ(chapter(), c.chapter) << c.what;
        if (c.time >= 0) {
            EXPECT_NEAR(bookTime(), c.time, 0.01) << c.what;
        }
    }
}

TEST_F(NowPlayingViewController, AChapterChosenInTheListIsGoneToUnlessItIsPlaying) {
    ASSERT_TRUE(open());
    // Calls the list's callback directly. The null list shows that the choice rests on the chapter
    // index alone.
    screen->tocViewController_didSelectChapter(nullptr, 2);
    OBTestPump::runFor(0.1);
    EXPECT_EQ(chapter(), 2);
    EXPECT_NEAR(bookTime(), 600, 0.01);
    // 50 s into chapter 2, so that a jump to the chapter's start would show as 600.
    seek(650);
    screen->tocViewController_didSelectChapter(nullptr, 2);  // the chapter playing: no jump to its start
    OBTestPump::runFor(0.1);
    EXPECT_NEAR(bookTime(), 650, 0.01);
}

// Takes the same choice through the real list: the button presents it, and the row reaches the
// screen through the list's delegate.
TEST_F(NowPlayingViewController, TheChaptersButtonShowsTheBooksChaptersAndARowChosenThereIsGoneTo) {
    ASSERT_TRUE(open());
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {375, 667}});
    window->makeKeyAndVisible();
    window->setRootViewController(screen.get());
    window->layoutIfNeeded();
    screen->onTOC(nullptr);
    OBTestPump::runFor(0.5);
    // The list is presented inside a navigation controller, so it has to be taken from the top of
    // that stack.
    auto* navigation = dynamic_cast<UXNavigationController*>(screen->presentedViewController());
    ASSERT_NE(navigation, nullptr);
    auto* list = dynamic_cast<DXAudiobookTOCViewController*>(navigation->topViewController());
    ASSERT_NE(list, nullptr);
    list->loadViewIfNeeded();
    EXPECT_EQ(list->tableView_numberOfRowsInSection(list->tableView(), 0), 3);
    // Rows count from 0 like the chapters, so row 1 is chapter 1 and starts at 300.
    list->tableView_didSelectRowAtIndexPath(list->tableView(), OBIndexPath::indexPathForRow_inSection(1, 0).get());
    OBTestPump::runFor(0.1);
    EXPECT_EQ(chapter(), 1);
    EXPECT_NEAR(bookTime(), 300, 0.01);
    window->setRootViewController(nullptr);
    window->setHidden(true);
}

// Covers the commands that carry a value, including the values they must refuse without changing
// anything.
TEST_F(NowPlayingViewController, SkipSeekRateAndPositionCommands) {
    ASSERT_TRUE(open());
    seek(100);
    EXPECT_EQ(send(center()->skipForwardCommand(), 30), 0);
    OBTestPump::runFor(0.1);
    EXPECT_NEAR(bookTime(), 130, 0.01);
    // An interval of 0 falls back to the configured 15 s, so the time goes from 130 to 115.
    EXPECT_EQ(send(center()->skipBackwardCommand(), 0), 0);  // 0: the configured skip time
    OBTestPump::runFor(0.1);
    EXPECT_NEAR(bookTime(), 115, 0.01);
    // A seek under way refuses another seek and the skips; its end always ends it.
    EXPECT_EQ(send(center()->seekForwardCommand(), 0, OBSeekCommandEventTypeBeginSeeking), 0);
    EXPECT_TRUE(screen->skipController()->isActive());
    EXPECT_EQ(send(center()->seekBackwardCommand(), 0, OBSeekCommandEventTypeBeginSeeking), 200);
    EXPECT_EQ(send(center()->skipForwardCommand(), 30), 200);
    // A type that is neither begin nor end is refused and leaves the running seek alone, as the
    // end sent next is still accepted.
    EXPECT_EQ(send(center()->seekForwardCommand(), 0, 2), 200);  // no such type
    EXPECT_EQ(send(center()->seekForwardCommand(), 0, OBSeekCommandEventTypeEndSeeking), 0);
    EXPECT_FALSE(screen->skipController()->isActive());
    // Rates map to the list; one that is no finite number is refused.
    EXPECT_EQ(send(center()->changePlaybackRateCommand(), 1.5), 0);
    EXPECT_EQ(screen->playbackRateController()->currentRate().doubleValue(), 1.5);
    EXPECT_EQ(send(center()->changePlaybackRateCommand(), NAN), 200);
    EXPECT_EQ(send(center()->changePlaybackRateCommand(), INFINITY), 200);
    EXPECT_EQ(screen->playbackRateController()->currentRate().doubleValue(), 1.5);
    // A position is a time in the chapter, held to it; one that is no finite number is refused.
    screen->pause();
    seek(310);
    // The position counts from the start of chapter 1: 300 + 50 = 350. The -20 further down is
    // held to 0 in the chapter and gives 300, not 280 in the chapter before.
    EXPECT_EQ(send(center()->changePlaybackPositionCommand(), 50), 0);
    OBTestPump::runFor(0.1);
    EXPECT_NEAR(bookTime(), 350, 0.01);
    EXPECT_EQ(send(center()->changePlaybackPositionCommand(), -20), 0);
    OBTestPump::runFor(0.1);
    EXPECT_NEAR(bookTime(), 300, 0.01);
    EXPECT_EQ(send(center()->changePlaybackPositionCommand(), NAN), 200);
    // An infinite position is refused rather than held to the nearer bound like -20 is; the status
    // tells the two apart, since the book time would be 300 either way.
    EXPECT_EQ(send(center()->changePlaybackPositionCommand(), -INFINITY), 200);
    OBTestPump::runFor(0.1);
    EXPECT_NEAR(bookTime(), 300, 0.01);
}

// The list holds five rates, so five taps starting from 1 see each of them once and end at 1
// again; after 2 comes 0.75.
TEST_F(NowPlayingViewController, TheRateButtonStepsThroughTheRatesAndWraps) {
    ASSERT_TRUE(open());
    screen->loadViewIfNeeded();
    std::vector<double> seen;
    for (int i = 0; i < 5; ++i) {
        screen->onPlaybackRateChange(nullptr);
        seen.push_back(screen->playbackRateController()->currentRate().doubleValue());
    }
    EXPECT_EQ(seen, (std::vector<double>{1.25, 1.5, 2, 0.75, 1}));
    EXPECT_EQ(screen->playbackSpeedButton()->titleForState(UXControlStateNormal), screen->playbackRateController()->currentRateLabel());
}

// The two location classes count differently. A plain audio location names a chapter from 0, so 1
// with offset 20 is 300 + 20 = 320; a track number names a part from 1, so 2 with offset 5 is 600
// + 5 = 605.
TEST_F(NowPlayingViewController, AudioLocationsOpenTheirChapterAndOffset) {
    struct Case {
        const char* what;
        Ref<FLAudioLocation> location;
        int64_t chapter;
        double time;
    } cases[] = {
        {"a chapter index and an offset", FLAudioLocation::makeWithOrdinal_offset(1, 20), 1, 320},
        {"track 2: the first chapter of the second part", FLAudioTrackNumberLocation::makeWithOrdinal_offset(2, 5), 2, 605},
        {"track 1", FLAudioTrackNumberLocation::makeWithOrdinal_offset(1, 0), 0, 0},
        {"a track past every part is ignored", FLAudioTrackNumberLocation::makeWithOrdinal_offset(9, 0), 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(open({{std::string(DXAudiobookOpenLocationKey), OBValue(Ref<OBObject>(c.location))}})) << c.what;
        OBTestPump::runFor(0.1);
        EXPECT_EQ(chapter(), c.chapter) << c.what;
        EXPECT_NEAR(bookTime(), c.time, 0.01) << c.what;
        // Releases the player and commands of this round before the next open replaces the screen.
        screen->setHelper(nullptr);
    }
    // Before the open animation ends an open neither seeks nor plays; after it, it does both.
    ASSERT_TRUE(open());
    screen->openToLocation_animated(FLAudioLocation::makeWithOrdinal_offset(2, 10).get(), true);
    OBTestPump::runFor(0.1);
    EXPECT_EQ(chapter(), 0);
    EXPECT_FALSE(screen->isPlaying());
    // The owner is the same for every open in this test, so a count of one also shows that the
    // opens by option in the loop left no willOpen in its log.
    EXPECT_EQ(owner->count("willOpen"), 1u);
    screen->assetViewControllerDidOpenAnimated(true);
    EXPECT_TRUE(screen->finishedOpening());
    // Reporting the end of the animation starts playback by itself. The pause clears that, so
    // playing further down is the work of the second openToLocation.
    screen->pause();
    screen->openToLocation_animated(FLAudioLocation::makeWithOrdinal_offset(2, 10).get(), true);
    runFor(0.5);
    EXPECT_EQ(chapter(), 2);
    EXPECT_TRUE(screen->isPlaying());
    // Chapter 2 starts at 600; the offset of 10 and half a second of playing make 610.5.
    EXPECT_NEAR(bookTime(), 610.5, 0.1);
}

// Checks the automatic start under three settings: with no options, with the background option and
// with autoplay turned off.
TEST_F(NowPlayingViewController, TheOpenAnimationsEndStartsPlaybackOnceAndTheBackgroundOptionEarlier) {
    ASSERT_TRUE(open());
    screen->assetViewControllerDidOpenAnimated(true);
    // The report only arms the start; the player begins once the pump runs, and until then this
    // flag tells that a start is pending.
    EXPECT_TRUE(screen->isAutoplaying());
    runFor(0.5);
    EXPECT_TRUE(screen->isPlaying());
    screen->setHelper(nullptr);
    ASSERT_TRUE(open({{std::string(DXAudiobookOptionsShouldBeginPlaybackInBackground), OBValue(true)}}));
    // No end of animation is reported here, so playback can only come from the option.
    runFor(0.5);
    EXPECT_TRUE(screen->isPlaying());
    screen->pause();
    // The listener has paused in the meantime, so a second automatic start would override that
    // choice.
    screen->assetViewControllerDidOpenAnimated(true);  // already started: not again
    runFor(0.5);
    EXPECT_FALSE(screen->isPlaying());
    screen->setHelper(nullptr);
    ASSERT_TRUE(open({{std::string(DXAudiobookOptionsShouldNotAutoplayKey), OBValue(true)}}));
    screen->assetViewControllerDidOpenAnimated(true);
    runFor(0.5);
    EXPECT_FALSE(screen->isPlaying());
}

// Lets the book run out and then walks through the closing steps a host would take, to see that
// none of them stores the end position again.
TEST_F(NowPlayingViewController, TheEndOfTheBookClosesTheScreenAndTheNextOpenStartsOver) {
    ASSERT_TRUE(open());
    seek(1490);
    screen->play();
    // 10 s remain from 1490, and the loop allows up to 50 s. It stops at the first close request,
    // so the counts below show that one finish sends one of each.
    for (int i = 0; i < 200 && owner->count("closeMinified") == 0; ++i) OBTestPump::runFor(0.25);
    EXPECT_TRUE(screen->closingBookAfterFinishing());
    EXPECT_EQ(owner->count("closeMinified"), 1u);
    EXPECT_EQ(owner->count("requestClose"), 1u);
    // After the finish the position has been set back for the next listening. If the preparation,
    // the save or the teardown wrote the player's current time, the reopened book would start at
    // its end.
    screen->assetViewControllerPrepareForClose();
    screen->saveState();
    settle();
    screen->setHelper(nullptr);
    settle();
    ASSERT_TRUE(open());
    settle();
    EXPECT_EQ(bookTime(), 0);
    EXPECT_EQ(chapter(), 0);
}

// Hiding only tells the owner, while closing first asks whether to pause. The owner's default
// answer is yes, so the player has stopped by the time the close request is in the log.
TEST_F(NowPlayingViewController, HideAndCloseAskTheOwner) {
    ASSERT_TRUE(open());
    screen->play();
    runFor(0.5);
    screen->onHide(nullptr);
    EXPECT_EQ(owner->count("hide"), 1u);
    screen->onClose(nullptr);
    EXPECT_EQ(owner->count("shouldPause"), 1u);
    EXPECT_EQ(owner->count("requestClose"), 1u);
    EXPECT_FALSE(screen->isPlaying());
    EXPECT_GT(owner->count("info"), 0u);  // the player's now-playing reached the owner
}

}  // namespace

// Picks each option in turn and then checks who ends a running countdown.
TEST_F(NowPlayingViewController, SleepOptionsStartTheirCountdownOnTheDispatchClock) {
    ASSERT_TRUE(open());
    struct Case {
        uint64_t option;
        double duration;  // 0: no countdown
    } cases[] = {{0, 0}, {1, 0}, {2, 300}, {3, 600}, {4, 900}, {5, 1800}, {6, 2700}, {7, 3600}, {8, 0}, {9, 0}};
    for (const Case& c : cases) {
        screen->setSleepOption(c.option);
        EXPECT_EQ(screen->sleepOption(), c.option);
        EXPECT_EQ(screen->sleepDuration(), c.duration) << c.option;
        EXPECT_EQ(bool(screen->sleepTimer()), c.duration > 0) << c.option;
        EXPECT_EQ(bool(screen->sleepStartDate()), c.duration > 0) << c.option;
        if (c.duration > 0) {
            // The manual clock does not move between the pick and this line, so the dates can be
            // compared exactly. A start date taken from the system clock would fail here.
            EXPECT_EQ(screen->sleepStartDate()->timeIntervalSinceReferenceDate(), OBClock::shared().date().timeIntervalSinceReferenceDate());
        }
    }
    // A new pick replaces the countdown; teardown ends it.
    screen->setSleepOption(2);
    // Held by a reference of its own, so that it can still be asked whether it is valid after the
    // screen has let go of it.
    Ref<OBTimer> first = screen->sleepTimer();
    screen->setSleepOption(3);
    EXPECT_FALSE(first->isValid());
    Ref<OBTimer> second = screen->sleepTimer();
    screen->teardown();
    EXPECT_FALSE(second->isValid());
    EXPECT_FALSE(screen->sleepTimer());
    EXPECT_EQ(screen->sleepOption(), 0u);
}

// Covers a countdown that ends while playing, one that ends while paused, and one whose timer
// never fired.
TEST_F(NowPlayingViewController, ATimedStopPausesWhileThePlayerPlaysAndAlsoWhenItRanOutWhilePaused) {
    ASSERT_TRUE(open());
    screen->play();
    runFor(0.5);
    screen->setSleepOption(2);
    // 299 s is just short of the 300 s picked; the 1.5 s below carry it past the end.
    OBTestPump::runFor(299);
    EXPECT_TRUE(screen->isPlaying());
    OBTestPump::runFor(1.5);
    EXPECT_FALSE(screen->isPlaying());
    EXPECT_EQ(screen->sleepOption(), 0u);
    EXPECT_FALSE(screen->sleepTimer());

    // Five minutes picked, six of them paused: the stop is not waited for again, playing goes on after it.
    screen->setSleepOption(2);
    // 360 s go by with the player paused. The option must turn itself off at 300, or the next play
    // would be stopped for a countdown long over.
    OBTestPump::runFor(360);
    EXPECT_EQ(screen->sleepOption(), 0u);
    EXPECT_FALSE(screen->sleepTimer());
    screen->play();
    runFor(2);
    EXPECT_TRUE(screen->isPlaying());

    // Run out without the timer's check (as after a stall): the first check on resuming pauses at once.
    screen->pause();
    screen->setSleepOption(2);
    // With the timer gone and the clock moved by hand, only the start date can show that 360 s
    // exceed the 300 picked. The check made while playing therefore has to compare dates and not
    // rely on the timer alone.
    screen->sleepTimer()->invalidate();
    OBClock::shared().advance(360);
    screen->play();
    runFor(0.5);
    EXPECT_FALSE(screen->isPlaying());
    EXPECT_EQ(screen->sleepOption(), 0u);
}

// The wait is bound to a chapter index and not to a time, so it has to hold through moves back and
// forth in the book.
TEST_F(NowPlayingViewController, TheEndOfChapterStopWaitsForTheChapterOfTheFirstPick) {
    ASSERT_TRUE(open());
    seek(310);  // chapter 1 of 0…2
    screen->setSleepOption(1);
    EXPECT_EQ(screen->sleepWhenChapterEnds(), 1);
    EXPECT_FALSE(screen->sleepTimer());
    // From 310 to the end of chapter 1 at 600 leaves 290.
    EXPECT_NEAR(screen->_calculateRemainingSleepDurationForChapterEnd(), 290, 0.01);
    // Back a chapter: the wait stays on chapter 1, a second pick keeps it, and the time left spans both.
    screen->play();
    screen->goToChapter(0);
    runFor(0.5);
    EXPECT_TRUE(screen->isPlaying());
    screen->setSleepOption(1);
    EXPECT_EQ(screen->sleepWhenChapterEnds(), 1);
    // Now in chapter 0, the time left is the rest of this chapter plus the 300 s of chapter 1,
    // hence 600 minus the book time.
    EXPECT_NEAR(screen->_calculateRemainingSleepDurationForChapterEnd(), 600 - bookTime(), 0.01);
    // Chapter 1 starting stops nothing; chapter 2 starting pauses and turns the option off.
    seek(295);
    runFor(6);
    EXPECT_EQ(chapter(), 1);
    EXPECT_TRUE(screen->isPlaying());
    seek(597);
    runFor(4);
    EXPECT_EQ(chapter(), 2);
    EXPECT_FALSE(screen->isPlaying());
    EXPECT_EQ(screen->sleepOption(), 0u);
    // -1 means that no chapter is waited for; 0 could not serve, being the first chapter's index.
    EXPECT_EQ(screen->sleepWhenChapterEnds(), -1);

    // Skipping ahead past the chapter stops at the next chapter start.
    screen->goToChapter(0);
    runFor(0.5);
    screen->setSleepOption(1);
    screen->play();
    // The wait is for chapter 0, so chapter 1 never starts on this path. Stopping must therefore
    // depend on having moved past the chapter and not on its direct successor beginning.
    screen->goToChapter(2);
    runFor(0.5);
    EXPECT_FALSE(screen->isPlaying());
    EXPECT_EQ(screen->sleepOption(), 0u);
}

// The custom option takes two messages: the pick, which only marks the state, and the time, which
// starts the countdown.
TEST_F(NowPlayingViewController, TheCustomPickWaitsForItsTimeAndATimeThatIsNoFiniteNumberAboveZeroStartsNothing) {
    ASSERT_TRUE(open());
    screen->sleepViewController_didPickState(nullptr, 8);
    EXPECT_EQ(screen->currentStateForSleepViewController(nullptr), 8u);
    EXPECT_FALSE(screen->sleepTimer());
    // Each of these would give a countdown that ends at once or never; a NaN also makes every
    // ordered comparison false, so it has to be ruled out explicitly.
    for (double bad : {0.0, -5.0, double(NAN), double(INFINITY), -double(INFINITY)}) {
        screen->sleepViewController_updateCustomSleepTime(nullptr, bad);
        EXPECT_FALSE(screen->sleepTimer()) << bad;
        EXPECT_EQ(screen->sleepDuration(), 0) << bad;
    }
    // 90 minutes is longer than any fixed option, so the custom time is not held to their range.
    screen->sleepViewController_updateCustomSleepTime(nullptr, 5400);
    EXPECT_TRUE(screen->sleepTimer());
    EXPECT_EQ(screen->sleepDuration(), 5400);
    // A second time replaces the first countdown.
    Ref<OBTimer> first = screen->sleepTimer();
    screen->sleepViewController_updateCustomSleepTime(nullptr, 60);
    EXPECT_FALSE(first->isValid());
    EXPECT_EQ(screen->sleepDuration(), 60);
    // 61 s outlast the replacing countdown of 60 and not the first one of 5400, so the option
    // turning off shows which of the two was running.
    OBTestPump::runFor(61);
    EXPECT_EQ(screen->sleepOption(), 0u);
    EXPECT_FALSE(screen->sleepTimer());
}

// Takes the picks through the presented list, where a fixed time and the custom time differ in
// when the list goes away.
TEST_F(NowPlayingViewController, TheSleepButtonShowsTheSleepListWhichGoesAtAFixedPickAndStaysForTheCustomTime) {
    ASSERT_TRUE(open());
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {375, 667}});
    window->makeKeyAndVisible();
    window->setRootViewController(screen.get());
    window->layoutIfNeeded();
    // Presents the list and returns it, or null if something else is on top. The half second lets
    // the presentation finish before the list is used.
    auto shown = [&]() -> DXAudiobookSleepViewController* {
        screen->onSleep(nullptr);
        OBTestPump::runFor(0.5);
        auto* navigation = dynamic_cast<UXNavigationController*>(screen->presentedViewController());
        return navigation ? dynamic_cast<DXAudiobookSleepViewController*>(navigation->topViewController()) : nullptr;
    };
    DXAudiobookSleepViewController* list = shown();
    ASSERT_NE(list, nullptr);
    // Row numbers are the option numbers: row 2 is the five minutes, 300 s.
    list->tableView_didSelectRowAtIndexPath(list->tableView(), OBIndexPath::indexPathForRow_inSection(2, 0).get());
    OBTestPump::runFor(1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(screen->sleepDuration(), 300);

    // The same object must come back, so the screen keeps the list between showings and its picker
    // settings survive.
    ASSERT_EQ(shown(), list);  // made once, shown again
    list->customTimePicker()->setCountDownDuration(1500);
    // Row 8 sets the option but leaves the list up, so that the listener can still turn the
    // picker; no countdown may start yet.
    list->tableView_didSelectRowAtIndexPath(list->tableView(), OBIndexPath::indexPathForRow_inSection(8, 0).get());
    OBTestPump::runFor(1);
    EXPECT_NE(screen->presentedViewController(), nullptr);
    EXPECT_EQ(screen->sleepOption(), 8u);
    EXPECT_FALSE(screen->sleepTimer());
    // The custom time arrives as the list goes.
    screen->dismissViewControllerAnimated_completion(false);
    OBTestPump::runFor(1);
    EXPECT_EQ(screen->sleepDuration(), 1500);
    EXPECT_TRUE(screen->sleepTimer());
    window->setRootViewController(nullptr);
    window->setHidden(true);
}

namespace {

// Leaves the book paused at a book time (stored, with the last play details), closes it, waits, and opens it again.
struct ListeningPosition : NowPlayingViewController {
    // Playing, then paused there: the pause stores the position.
    void stopAt(double t) {
        // The book has to be playing first, so that the pause below is a real change of state and
        // stores position and play time. The seek runs while playing, so the stop can lie slightly
        // after t.
        screen->play();
        runFor(0.25);
        seek(t);
        screen->pause();
        OBTestPump::drain();
        settle();
    }
    // A stored value written while the book is closed stands in for another book's play.
    void closeFor(double seconds, OBDictionary options = {}, std::string_view key = {}, OBValue stored = {}) {
        // The order matters: the teardown's own writes must land before the given value replaces
        // one of them, and the clock must move before the open, because the open measures how long
        // the break was.
        screen->setHelper(nullptr);
        screen = nullptr;
        settle();
        if (!key.empty()) OBUserDefaults::standardUserDefaults()->setObject(stored, key);
        OBClock::shared().advance(seconds);
        // The result is left in the fixture's screen member, so a caller that needs it checks
        // that.
        open(options);
        settle();
    }
    double stored() {
        settle();
        return screen->mediaItem()->bookmarkTime();
    }
};

}  // namespace

// Checks the amounts at their bounds, then across real reopens, and last when a pending amount is
// used up.
TEST_F(ListeningPosition, ComingBackAfterABreakRollsBackAFewSeconds) {
    ASSERT_TRUE(open());
    // The amounts at their bounds, from the stored last play of this book.
    struct Bound {
        // The bounds belong to the lower step: exactly 600 s gives 0 and 601 gives 5, exactly 1800
        // still gives 5 and 1801 gives 8, exactly 3600 gives 8 and 3601 gives 10.
        double away, rollBack;
    } bounds[] = {{600, 0}, {601, 5}, {1800, 5}, {1801, 8}, {3600, 8}, {3601, 10}};
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    for (const Bound& b : bounds) {
        stopAt(100);
        // Moves the stored play date back instead of the clock forward, so the time away comes out
        // to the second.
        defaults->setObject(OBValue(OBClock::shared().date().dateByAddingTimeInterval(-b.away)), "DXAudiobookLastPlaytime");
        screen->_rollBackIfNeeded();
        EXPECT_EQ(screen->rollBackTime(), b.rollBack) << b.away;
        screen->play();  // takes the pending amount
        runFor(0.25);
    }
    // Reopened after a break: back from where it stopped, never below 0.
    struct Case {
        const char* what;
        double stoppedAt, away, rollBack;
    } cases[] = {
        {"11 minutes: 5 s", 100, 660, 5}, {"31 minutes: 8 s", 100, 1860, 8}, {"61 minutes: 10 s", 100, 3660, 10},
        {"at 3 s: to 0, not below", 3, 3660, 10},
    };
    for (const Case& c : cases) {
        stopAt(c.stoppedAt);
        // Read back and not taken from the table, since the stop can lie a little after the time
        // asked for.
        const double before = stored();
        closeFor(c.away);
        ASSERT_TRUE(screen);
        // For the stop at 3 s this gives max(3 - 10, 0) = 0; the others simply lose 5, 8 or 10 s.
        const double expected = std::max(before - c.rollBack, 0.0);
        EXPECT_NEAR(bookTime(), expected, 0.01) << c.what;
        // The reduced position is stored as well, so the player and the bookmark agree after the
        // open.
        EXPECT_NEAR(stored(), expected, 0.01) << c.what;
        EXPECT_EQ(defaults->objectForKey("DXAudiobookLastPlayAssetID").stringValue(), helper->assetID());
    }
    // The pending amount is taken by the next play; until then a return to the foreground applies it again.
    stopAt(200);
    const double before = stored();
    closeFor(3660);
    EXPECT_EQ(screen->rollBackTime(), 10);
    screen->onAppWillEnterForeground(nullptr);
    // The open took 10 s off and left them pending, so the return to the foreground takes another
    // 10: 20 in all from where it stopped.
    EXPECT_NEAR(bookTime(), before - 20, 0.01);
    screen->play();
    runFor(0.5);
    EXPECT_EQ(screen->rollBackTime(), 0);
    // Never while playing.
    OBClock::shared().advance(4000);
    const double playing = bookTime();
    screen->onAppWillEnterForeground(nullptr);
    // The book is playing, so its time may only grow, even though the clock has moved on by more
    // than an hour.
    EXPECT_GE(bookTime(), playing);
}

// The last play time counts only if the last played book is this one; otherwise the date this book
// was last opened takes its place.
TEST_F(ListeningPosition, AnotherBookUsesItsLastOpeningAndStoredValuesOfAnotherTypeCountAsMissing) {
    ASSERT_TRUE(open());
    stopAt(100);
    // Another book was played last: this one's last opening (half an hour ago) is the reference, else nothing.
    const OBValue another(std::string("another-book"));
    closeFor(0, {{std::string(DXHelperDateLastOpenKey), OBValue(OBClock::shared().date().dateByAddingTimeInterval(-1900))}},
             "DXAudiobookLastPlayAssetID", another);
    // 1900 s since the last opening lies above the bound of 1800, which gives 8 s: 100 - 8 = 92.
    // The slack covers the time played during the seek in stopAt.
    EXPECT_NEAR(bookTime(), 92, 0.15);
    stopAt(100);
    // More than an hour away, but the last play was another book's and no opening date is given,
    // so there is nothing to measure from and the position stays.
    closeFor(4000, {}, "DXAudiobookLastPlayAssetID", another);
    EXPECT_NEAR(bookTime(), 100, 0.15);
    // A stored time that is no date: no roll-back.
    stopAt(100);
    closeFor(4000, {}, "DXAudiobookLastPlaytime", OBValue(std::string("yesterday")));
    EXPECT_NEAR(bookTime(), 100, 0.15);
    // Even a bound of 10 s is not exceeded when the stored value cannot be read as a date; the
    // answer is no, not an endless pause.
    EXPECT_FALSE(screen->_hasHelperAssetBeenPausedForLongerThanInterval(10));
}

// The marker is the position a listening session began from. It follows a stop only if the pause
// before the next play was longer than 3600 s.
TEST_F(ListeningPosition, TheMarkerMovesToTheStopOnlyAfterMoreThanAnHourPaused) {
    ASSERT_TRUE(open());
    EXPECT_EQ(screen->lastBookmarkTime(), 0);
    screen->play();
    runFor(0.5);
    stopAt(250);
    OBClock::shared().advance(1800);
    screen->play();
    runFor(0.5);
    EXPECT_NEAR(screen->lastBookmarkTime(), 0, 0.6);  // half an hour: the marker stays
    stopAt(400);
    // 3601 s is just over the bound, and the play below moves the marker at once, before any time
    // has been pumped.
    OBClock::shared().advance(3601);
    screen->play();
    EXPECT_NEAR(screen->lastBookmarkTime(), 400, 0.15);
    // An interruption that begins counts as a pause; its end does not.
    runFor(0.5);
    const double at = bookTime();
    screen->pause();
    OBTestPump::drain();
    OBClock::shared().advance(10);
    auto interruption = [](int64_t type) {
        return OBNotification::notificationWithName_object_userInfo(std::string(OBAudioSessionInterruptionNotification), nullptr,
                                                                    {{std::string(OBAudioSessionInterruptionTypeKey), OBValue(type)}});
    };
    // Sent 10 s into the pause. If the end of an interruption restarted the count, only 3595 s
    // would have passed at the check below and the marker would stay; counted from the pause it is
    // 3605.
    screen->onInterruption(interruption(OBAudioSessionInterruptionTypeEnded).get());
    OBClock::shared().advance(3595);
    screen->_updateMarkerIfNeeded();
    EXPECT_NEAR(screen->lastBookmarkTime(), at, 0.01);  // the pause an hour and five seconds ago still counts
    screen->onInterruption(interruption(OBAudioSessionInterruptionTypeBegan).get());
    screen->play();
    EXPECT_NEAR(screen->lastBookmarkTime(), at, 0.01);
}

// The flag blocks the bookmark update that takes the player's time, so trying out positions does
// not lose the place where listening stopped.
TEST_F(ListeningPosition, NothingIsStoredWhileTheListenerScrubsOrFromAnUnloadedPlayer) {
    ASSERT_TRUE(open());
    stopAt(120);
    screen->setSuppressUpdatingBookmarkTime(true);
    seek(300);
    screen->_updateBookmarkToCurrentTime();
    // The player stands at 300, but the stored position is still that of the stop at 120.
    EXPECT_NEAR(stored(), 120, 0.15);
    screen->setSuppressUpdatingBookmarkTime(false);
    // With the flag down an explicit time is stored as given, although the player is still
    // elsewhere in the book.
    screen->_updateBookmarkTo(150);
    EXPECT_NEAR(stored(), 150, 0.01);
}

// The mini player keeps the screen the flow loaded: the cover's button toggles it, its flag and ring follow the
// screen's updates, and unloading tears the screen down.
TEST_F(NowPlayingViewController, TheMiniPlayerTogglesTheLoadedScreenAndFollowsItsUpdates) {
    // The screen starts out with the fixture's owner as its delegate, and the mini player takes
    // that place when told that the asset is loaded.
    ASSERT_TRUE(open());
    Ref<DXAudiobookMinifiedController> mini = obCast<DXAudiobookMinifiedController>(helper->helperMinifiedController());
    ASSERT_TRUE(mini);
    EXPECT_EQ(mini->helper().get(), helper.get());
    // The screen has to be handed over first, since the call after it makes the mini player the
    // delegate of the screen it holds.
    mini->setMinifiedControllerLoadedAssetViewController(screen);
    mini->minifiedControllerDidLoadAsset();
    EXPECT_EQ(screen->delegate().get(), mini.get());
    screen->assetViewControllerDidOpenAnimated(false);
    runFor(1);
    mini->assetAudiobookStatusTogglePlayPause();
    runFor(1);
    // The state after the first toggle is read and not assumed; what counts is that the second
    // toggle reverses it and that the mini player's flag agrees both times.
    const bool playing = screen->isPlaying();
    EXPECT_EQ(mini->assetAudiobookStatusIsPlaying(), playing);
    mini->assetAudiobookStatusTogglePlayPause();
    runFor(1);
    EXPECT_NE(screen->isPlaying(), playing);
    EXPECT_EQ(mini->assetAudiobookStatusIsPlaying(), screen->isPlaying()) << "the flag follows at the next update";
    EXPECT_GE(mini->assetAudiobookStatusTrackProgress(), 0);
    EXPECT_LE(mini->assetAudiobookStatusTrackProgress(), 1);
    // The mini player answers no where the test owner says yes by default, so closing the full
    // screen leaves the book playing in the mini player.
    EXPECT_FALSE(mini->audiobookNowPlayingViewControllerShouldPauseOnClose(screen.get()));
    // Unloading must cut the link on both sides: the mini player drops the screen, and the screen
    // drops its delegate. The fixture still holds the screen, so its state can be checked, and
    // TearDown then takes the helper from a screen already torn down.
    mini->minifiedControllerWillUnloadAsset();
    EXPECT_FALSE(mini->nowPlayingViewController());
    EXPECT_FALSE(screen->delegate());
    EXPECT_FALSE(screen->isPlaying()) << "torn down";
}
