/*
 * Opens real books on a movie or picture package and checks the intro controller from outside: its
 * playback, its view, its controls and what it asks of its host. Time passes through
 * OBTestPump::runFor, so the durations in the tests are sums against the 10 s movie, the 5 s
 * fade-out delay and the 0.75 s fade. The first three tests keep the table of contents as host.
 * The last two put a counting host in its place, which stays put when asked to advance, so the
 * intro can be examined after its end or its close button.
 */
#include "app/textbook/widgets/media/HXVynIntroMediaViewController.h"

#include "app/textbook/navigation/HXTOCViewController.h"
#include "app/textbook/widgets/media/HXVynIntroMediaTesting.h"
#include "app/textbook/widgets/media/HXWIntroMediaController.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPlayerLayer.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

using namespace hxintromediatest;

namespace {

// A host that wants the picture's close button, as the flow table of contents does; it counts what it hears.
class TCloseButtonHost : public OBObject {
public:
    int advances = 0, shows = 0, hides = 0;
    // Nothing in these tests sets this, so the host goes on saying that the intro is in view even
    // after it was asked to advance.
    bool offscreen = false;
    void advance(UXViewController*) { ++advances; }
    bool isOffscreen() { return offscreen; }
    void willShow() { ++shows; }
    void willHide() { ++hides; }
    static Ref<TCloseButtonHost> make() {
        // Two tests call make(), but a class is registered once per process; the function-local
        // static sees to that before the first instance exists.
        static const bool once = [] {
            using C = TCloseButtonHost;
            // The controller knows its host only as an OBObject and calls it by name, so these
            // strings are the real interface. closeButtonIsNeeded has no method behind it and
            // answers true for every instance.
            OBRegistry::shared()
                .def<C, OBObject>("THXIntroCloseButtonHost")
                .exposed("introMediaControllerShouldAdvancePast:", &C::advance)
                .exposed("introMediaControllerIsOffscreen", &C::isOffscreen)
                .exposed("introMediaControllerMoviePlayerWillShowControls", &C::willShow)
                .exposed("introMediaControllerMoviePlayerWillHideControls", &C::willHide)
                .function("closeButtonIsNeeded", +[](OBObject*, OBSel) { return true; });
            return true;
        }();
        (void)once;
        return adopt(new TCloseButtonHost());
    }
};

class HXVynIntroMediaViewControllerTest : public IntroMediaTest {
protected:
    // 0.375 s, the point at which a linear or symmetric fade has reached half its opacity.
    static constexpr double kHalfFade = HXVynIntroMediaViewController::kControlsFadeDuration / 2;
    // Posts the application's notification instead of calling willResignActive, so the
    // controller's own registration as an observer is exercised too.
    static void resignActive() {
        OBNotificationCenter::defaultCenter()->postNotificationName_object(UXApplicationWillResignActiveNotification, nullptr);
    }
    static void becomeActive() {
        OBNotificationCenter::defaultCenter()->postNotificationName_object(UXApplicationDidBecomeActiveNotification, nullptr);
    }
    // Needs a live player: call it only while the movie's player has not been dropped.
    static double seconds(HXVynIntroMediaViewController* intro) { return intro->player()->currentTime().seconds(); }
    static bool onScreen(HXVynIntroMediaViewController* intro) { return intro->isViewLoaded() && intro->view()->window(); }
    // Asks the host rather than the view, so it tells whether the chapters have taken over.
    // Without a host the answer is false.
    static bool offscreen(HXVynIntroMediaViewController* intro) {
        OBObject* host = intro->delegate();
        return host && obSend<bool>(host, obSel("introMediaControllerIsOffscreen"));
    }
    // One second outlasts the move to the chapters; the commit then brings the layers up to date
    // before anything is read.
    void settle() {
        OBTestPump::runFor(1);
        commit();
    }
    // The window belongs to the base fixture, which is constructed before this member, so it can
    // be used here.
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
};

TEST_F(HXVynIntroMediaViewControllerTest, ShownAndPlayedOnlyWhenTheBookOpensWithNoPlaceToGo) {
    // The first pass opens the book with OBNotFound, meaning no destination, and the second with
    // destination 1, where the intro exists but is neither shown nor played.
    for (bool destination : {false, true}) {
        SCOPED_TRACE(destination);
        Ref<HXBookViewController> book = openBook(introPackage(Intro::Movie), destination ? 1 : OBNotFound);
        HXVynIntroMediaViewController* intro = introOf(book.get());
        ASSERT_TRUE(intro);
        EXPECT_EQ(intro->statusBarOwner(), static_cast<OBObject*>(book.get()));
        EXPECT_EQ(intro->needsMoviePosterForOpenAnimation(), !destination);
        EXPECT_EQ(intro->isPlaying(), !destination);
        EXPECT_EQ(onScreen(intro), !destination);
        // Holds in both passes: a book opened at a destination counts its intro as seen although
        // it never appeared.
        EXPECT_TRUE(book->hasSeenIntroMedia());
        // The remaining checks need an intro on screen, so this pass closes its book and ends
        // here.
        if (destination) {
            closeBook(book);
            continue;
        }
        auto* toc = dynamic_cast<HXTOCViewController*>(intro->delegate());
        ASSERT_TRUE(toc) << "the table of contents in front hosts it";
        EXPECT_EQ(obSend<UXViewController*>(toc, obSel("introMediaViewController")), static_cast<UXViewController*>(intro));
        EXPECT_TRUE(intro->areControlsHidden()) << "played for the open, its controls hide";
        EXPECT_TRUE(intro->prefersStatusBarHidden());
        EXPECT_EQ(intro->preferredStatusBarStyle(), UXStatusBarStyleDefault);
        EXPECT_TRUE(intro->moviePlayerViewController()->playbackControlsViewController()->showsDoneButton());
        UXView* playerView = intro->moviePlayerViewController()->view();
        EXPECT_EQ(playerView->superview(), intro->view());
        EXPECT_EQ(intro->movieGestureView(), intro->view()->superview()) << "the view that hosts the intro";
        EXPECT_TRUE(intro->moviePlayerControllerIsLoaded()) << "prerolled once ready";
        EXPECT_EQ(intro->moviePlayerViewController()->videoGravity(), std::string(UXLayerVideoGravityResizeAspect));
        // A new size moves the view and keeps the scrim a centred square past its corners.
        intro->viewWillTransitionToSize_withTransitionCoordinator({1024, 768}, nullptr);
        EXPECT_EQ(intro->view()->frame(), (GFRect{{0, 0}, {1024, 768}}));
        // 1.42 is just above the square root of 2. For this size the side is 1454.08, longer than
        // the view's diagonal of 1280, so the square covers the view at any angle of a rotation.
        EXPECT_NEAR(intro->scrimView()->bounds().size.width, 1.42 * 1024, 0.01);
        EXPECT_EQ(intro->scrimView()->center(), (GFPoint{512, 384}));
        closeBook(book);
    }
}

TEST_F(HXVynIntroMediaViewControllerTest, TheMoviesEndAndItsDoneButtonAdvanceToTheChapters) {
    for (bool done : {false, true}) {
        SCOPED_TRACE(done);
        Ref<HXBookViewController> book = openBook(introPackage(Intro::Movie));
        HXVynIntroMediaViewController* intro = introOf(book.get());
        ASSERT_TRUE(intro && intro->isPlaying());
        // Two seconds into the movie nothing may have moved on yet; this also proves that the
        // later change comes from the end or from Done.
        OBTestPump::runFor(2);
        EXPECT_FALSE(offscreen(intro));
        // Done is pressed at 2 s. The other pass runs on to 10.5 s, half a second past the end.
        if (done) intro->moviePlayerViewController()->doneButtonTapped(nullptr);
        else OBTestPump::runFor(8.5);  // past its 10 s
        settle();
        EXPECT_FALSE(intro->isPlaying());
        EXPECT_TRUE(offscreen(intro)) << "the chapters are in view";
        // At its end the player is dropped as the chapters take over; after Done it stays.
        EXPECT_EQ(bool(intro->moviePlayerViewController()), done);
        closeBook(book);
    }
}

TEST_F(HXVynIntroMediaViewControllerTest, LeavingTheAppPausesTheMovieOrDropsThePlayerOfAnIntroOffscreen) {
    Ref<HXBookViewController> book = openBook(introPackage(Intro::Movie));
    HXVynIntroMediaViewController* intro = introOf(book.get());
    ASSERT_TRUE(intro && intro->isPlaying());
    OBTestPump::runFor(1);
    resignActive();
    EXPECT_FALSE(intro->isPlaying());
    ASSERT_TRUE(intro->moviePlayerViewController()) << "a playing movie is only paused";
    // Twice the movie's length: had it kept running, its end would have brought up the chapters by
    // now.
    OBTestPump::runFor(20);
    EXPECT_TRUE(onScreen(intro)) << "its end is not reached while paused";
    becomeActive();

    // Done stops the movie and brings the chapters forward, the two conditions under which the
    // next resignActive drops the player instead of pausing it.
    intro->moviePlayerViewController()->doneButtonTapped(nullptr);
    settle();
    ASSERT_TRUE(offscreen(intro));
    // Held weakly, because a strong reference here would itself keep the old player alive and
    // defeat the check below.
    Weak<HXAVPlayerViewController> first(intro->moviePlayerViewController());
    resignActive();
    EXPECT_FALSE(intro->moviePlayerViewController()) << "not playing and off screen: the player goes";
    // Work still queued may hold the player a little longer, so the queue is emptied before the
    // weak pointer is tested.
    OBTestPump::drain();
    EXPECT_FALSE(first.lock()) << "and is let go";
    becomeActive();
    intro->ensureReadyToPlay();
    ASSERT_TRUE(intro->moviePlayerViewController()) << "showing the intro again makes a new one";
    EXPECT_TRUE(intro->registeredForNotification());
}

TEST_F(HXVynIntroMediaViewControllerTest, BackOnTheIntroAMoviePausedMidwayShowsItsControlsAndOneAtItsEndStartsAgain) {
    Ref<HXBookViewController> book = openBook(introPackage(Intro::Movie));
    HXVynIntroMediaViewController* intro = introOf(book.get());
    ASSERT_TRUE(intro && intro->isPlaying());
    Ref<TCloseButtonHost> host = TCloseButtonHost::make();
    // The controller holds its host weakly; the local Ref keeps this one alive to the end of the
    // test.
    intro->setDelegate(host.get());
    OBTestPump::runFor(3);
    intro->pause();
    intro->playForIntroMediaBecomesVisible();
    EXPECT_FALSE(intro->isPlaying()) << "midway it waits for the reader";
    EXPECT_FALSE(intro->areControlsHidden());
    EXPECT_NEAR(seconds(intro), 3, 0.01);

    intro->play();
    // From 3 s, 8 more seconds would lead to 11, so the 10 s end is passed and reported once.
    OBTestPump::runFor(8);
    EXPECT_EQ(host->advances, 1) << "its end asks to move on";
    EXPECT_FALSE(intro->isPlaying());
    // The host did not move on, so the intro still has its player. Playing from the end must
    // rewind first: half a second later the time is 0.5, not 10.
    intro->play();
    OBTestPump::runFor(0.5);
    EXPECT_TRUE(intro->isPlaying());
    EXPECT_NEAR(seconds(intro), 0.5, 0.01) << "from the beginning";
}

TEST_F(HXVynIntroMediaViewControllerTest, APicturesCloseButtonFadesInOnATapAndOutFiveSecondsLater) {
    Ref<HXBookViewController> book = openBook(introPackage(Intro::Image));
    HXVynIntroMediaViewController* intro = introOf(book.get());
    ASSERT_TRUE(intro);
    ASSERT_TRUE(onScreen(intro));
    EXPECT_FALSE(intro->isMovie());
    EXPECT_EQ(intro->preferredStatusBarStyle(), UXStatusBarStyleLightContent);
    {
        // Asking a picture for its movie view returns null and also reports an assertion. The
        // capture collects that report and lasts only for this block.
        OBAssertionCapture reports;
        EXPECT_FALSE(intro->movieGestureView());
        EXPECT_TRUE(reports.contains("Intro media is not a movie."));
    }
    ASSERT_TRUE(intro->image());
    EXPECT_EQ(intro->image()->size(), (GFSize{GFFloat(kImageWidth), GFFloat(kImageHeight)}));
    UXButton* close = intro->closeButton();
    ASSERT_TRUE(close);
    // The touch driver was made for the window, so the point to tap is worked out in window
    // coordinates.
    const GFRect shown = intro->view()->convertRect_toView(intro->view()->bounds(), nullptr);
    const GFPoint middle{GFRectGetMidX(shown), GFRectGetMidY(shown)};
    // Brings the controls to a known hidden state, by their own timer or by hand, and lets a fade
    // finish, so that the next tap shows them rather than hides them.
    OBTestPump::runFor(6);
    if (!intro->areControlsHidden()) intro->hideControls();
    OBTestPump::runFor(1);

    // The chapter browser needs no close button: taps leave it invisible.
    driver->tap(middle);
    OBTestPump::runFor(1);
    // The hidden flag follows the tap even when the host wants no button, so flag and button
    // opacity have to be checked separately.
    EXPECT_FALSE(intro->areControlsHidden());
    EXPECT_EQ(close->alpha(), 0);
    OBTestPump::runFor(5);
    EXPECT_TRUE(intro->areControlsHidden());

    Ref<TCloseButtonHost> host = TCloseButtonHost::make();
    intro->setDelegate(host.get());
    driver->tap(middle);
    commit();
    OBTestPump::runFor(kHalfFade);
    // The button's own alpha already holds the final value during an animation; the value on its
    // way is found in the presentation layer.
    EXPECT_NEAR(close->layer()->presentationLayer()->opacity(), 0.5, 0.1) << "fading in over 0.75 s";
    OBTestPump::runFor(kHalfFade + 0.01);
    EXPECT_EQ(close->alpha(), 1);
    EXPECT_EQ(host->shows, 1);
    // 4 points inside the top-left corner of the letterboxed picture.
    const GFRect bounds = intro->view()->bounds();
    // The picture fills the width and is centred in height. A 400 by 200 picture in an 800 by 1000
    // view would be 400 high and start at (1000 - 400) / 2 = 300.
    const GFFloat top = (bounds.size.height - GFFloat(kImageHeight) * bounds.size.width / GFFloat(kImageWidth)) / 2;
    EXPECT_EQ(close->frame().origin, (GFPoint{intro->view()->frame().origin.x + 4, top + 4}));
    // 0.76 s have gone by since the tap, so this stops at 4.9 s, just before the fade-out is due.
    OBTestPump::runFor(5 - 0.76 - 0.1);
    EXPECT_EQ(close->alpha(), 1);
    // Now 5.85 s after the tap, past the delay and the fade together, which end at 5.75 s.
    OBTestPump::runFor(0.2 + 0.75);
    EXPECT_EQ(close->alpha(), 0) << "5 s after the tap it fades out";
    EXPECT_EQ(host->hides, 1);
    EXPECT_TRUE(intro->areControlsHidden());
    EXPECT_TRUE(intro->prefersStatusBarHidden());

    // The button moves on and is not taken for a toggle. (Over the window, as the flow table of contents lays the
    // intro over its bounds: the chapter browser's own taps would take the touch, and it shows no button.)
    intro->view()->setFrame(window->bounds());
    window->addSubview(intro->view());
    driver->tap(middle);
    OBTestPump::runFor(1);
    ASSERT_EQ(close->alpha(), 1);
    const GFRect button = close->convertRect_toView(close->bounds(), nullptr);
    driver->tap({GFRectGetMidX(button), GFRectGetMidY(button)});
    OBTestPump::runFor(0.1);
    EXPECT_EQ(host->advances, 1);
    EXPECT_EQ(close->alpha(), 0);
    // A toggle would have set this flag to hidden. It stays false, which shows that the touch
    // reached the button and not the picture's tap gesture.
    EXPECT_FALSE(intro->areControlsHidden());
}

}  // namespace
