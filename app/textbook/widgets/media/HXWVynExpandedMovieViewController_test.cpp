/*
 * Drives the full-screen movie view between a fake host and a fake page rep, with the clock
 * advanced by hand. A test puts the rep on a canvas with showMovie, builds the view with make,
 * opens it with present and closes it by button, pinch, host call or the movie's end. The host
 * logs its notices and the rep logs each player handed to it, and the tests compare those logs.
 * The asserted state numbers run 0 made, 1 opening, 2 open, 3 closing, 4 closed. Loops that open
 * several movies tear the view down and clear the pointer before the next one.
 */
#include "app/textbook/widgets/media/HXWVynExpandedMovieViewController.h"

#include "app/mediacore/media/FLMediaNotifications.h"
#include "app/textbook/widgets/HXAnimationController.h"
#include "app/textbook/widgets/HXWFreeTransformController.h"
#include "app/textbook/widgets/HXWFreeTransformGestureRecognizer.h"
#include "app/textbook/widgets/drawables/HXWExpandedHostTesting.h"
#include "app/textbook/widgets/media/HXAVPlayerViewController.h"
#include "app/textbook/widgets/media/HXWAVController.h"
#include "app/textbook/widgets/media/HXWAudioRep.h"
#include "app/textbook/widgets/media/HXWMediaTesting.h"
#include "app/textbook/widgets/media/HXWVynExpandedMovieAnimationDelegate.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/frameworks/rvreading/canvas/RVDShapeRep.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/media/OBURLAsset.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXPlayerViewController.h"
#include "platform/ui/UXTransitionCoordinator.h"

#include <gtest/gtest.h>

using namespace hxwtest;
using namespace hxwmediatest;

namespace {

// A movie rep on the page as the full-screen view speaks to it: it may play inline (its own player view
// on the canvas), gives its player up and takes one back, and moves as an animation's source and end.
class TPageMovieRep : public RVDShapeRep {
public:
    // Null until showMovie has filled in the movie, so the rep can be used as a source only after
    // that call.
    OBObject* expandedContentDrawableToPresent() { return movie; }
    OBObject* animationController() {
        // Made on first request and then kept, so every caller gets the same controller for the
        // life of the rep.
        if (!controller) controller = HXAnimationController::make();
        return controller.get();
    }
    HXAVPlayerViewController* moviePlayerViewController() const { return player.get(); }
    // Takes a player or, with null, gives the current one up. Each call is logged, null included,
    // so an opening followed by a closing leaves {null, player} in handedOver.
    void setMoviePlayerViewController(HXAVPlayerViewController* c) {
        // The old view comes off only when the controller really changes and its view exists.
        // Setting the same controller again leaves its view in place, and a view that was never
        // loaded is not loaded just to be removed.
        if (player && player.get() != c && player->viewIfLoaded()) player->view()->removeFromSuperview();
        player = Ref<HXAVPlayerViewController>(c);
        handedOver.push_back(c);
        // A rep without a canvas still keeps the controller but has nowhere to show its view.
        if (c && canvas()) dynamic_cast<RVDInteractiveCanvasController*>(canvas()->canvasController())->canvasView()->addSubview(c->view());
    }
    bool wantsFullscreenOnlyDisplay() { return fullScreenOnly; }
    void expandableWillPresentExpanded() { ++willPresent; }
    void expandableExpandedPresentationDidEnd() { ++ended; }
    // One refusal serves the three animation questions registered below: animating the target
    // layer, fading out the animation layer and fading in the target layer.
    bool no(OBObject*) { return false; }
    // Registered as both animationLayer and targetLayer, so the same layer serves whether the rep
    // is the start or the end of an animation.
    UXLayer* ownLayer() { return layer(); }
    UXLayer* none() { return nullptr; }
    GFAffineTransform identity() { return GFAffineTransformIdentity; }
    // Plays on the page in a player of its own, as the movie rep does.
    OBPlayer* playInline() {
        Ref<OBPlayer> p = OBPlayer::playerWithPlayerItem(OBPlayerItem::playerItemWithAsset(movie->makeAVAsset()));
        Ref<HXAVPlayerViewController> c = HXAVPlayerViewController::make();
        c->setPlayer(p);
        setMoviePlayerViewController(c.get());
        // Forgets the hand-over just made by this setup, so the log holds only what the
        // full-screen view does.
        handedOver.clear();
        p->play();
        return p.get();
    }

    // Not owned: the fixture's movie reference keeps it alive, and showMovie sets it on each new
    // rep.
    HXWMovieInfo* movie = nullptr;
    Ref<HXAnimationController> controller;
    Ref<HXAVPlayerViewController> player;
    // Raw pointers for comparison only; a test that needs a logged controller later holds its own
    // reference.
    std::vector<HXAVPlayerViewController*> handedOver;
    bool fullScreenOnly = false;
    int willPresent = 0, ended = 0;

    // Ties the C++ methods to the selector names and protocols by which other code reaches the
    // rep. The class name given here is the one showMovie passes to shape(), so the two strings
    // must stay equal.
    static void obRegister(OBRegistry& r) {
        using C = TPageMovieRep;
        r.def<C, RVDShapeRep>("THXWPageMovieRep")
            .factory([] { return Ref<OBObject>(adopt(new TPageMovieRep())); })
            .adopts("HXWExpandableRep")
            .adopts("HXAnimatableSource")
            .adopts("HXAnimatableDestination")
            .exposed("expandedContentDrawableToPresent", &C::expandedContentDrawableToPresent)
            .exposed("animationController", &C::animationController)
            .exposed("moviePlayerViewController", &C::moviePlayerViewController)
            .exposed("setMoviePlayerViewController:", &C::setMoviePlayerViewController)
            .exposed("wantsFullscreenOnlyDisplay", &C::wantsFullscreenOnlyDisplay)
            .exposed("expandableWillPresentExpanded", &C::expandableWillPresentExpanded)
            .exposed("expandableExpandedPresentationDidEnd", &C::expandableExpandedPresentationDidEnd)
            .exposed("shouldAnimateTargetLayer:", &C::no)
            .exposed("shouldFadeOutAnimationLayer:", &C::no)
            .exposed("shouldFadeInTargetLayer:", &C::no)
            .exposed("animationLayer", &C::ownLayer)
            .exposed("targetLayer", &C::ownLayer)
            .exposed("shadowAnimationLayer", &C::none)
            .exposed("freeTransform", &C::identity);
    }
};

// Whoever draws the status bar's background.
class TStatusBarOwner : public OBObject {
public:
    void setStatusBarBackgroundHidden(bool hidden) { calls.push_back(hidden); }
    // One entry per call, in order, so a repeated or missing call shows up as well as a wrong
    // value.
    std::vector<bool> calls;
};

// CanvasTest supplies the page (vc, icc, context, touch). This fixture adds the host, which puts
// the movie view into vc's view, and a log of who announced that media will play.
class HXWVynExpandedMovieViewControllerTest : public CanvasTest {
protected:
    void SetUp() override {
        // Registration touches the shared registry, so it runs once per process although SetUp
        // runs for every test.
        static const bool once = [] {
            TExpandedHost::registerOnce();
            TPageMovieRep::obRegister(OBRegistry::shared());
            OBRegistry::shared()
                .def<TStatusBarOwner, OBObject>("THXWMovieStatusBarOwner")
                .exposed("setStatusBarBackgroundHidden:", &TStatusBarOwner::setStatusBarBackgroundHidden);
            return true;
        }();
        (void)once;
        CanvasTest::SetUp();
        host = adopt(new TExpandedHost());
        host->superview = vc->view();
        host->parent = vc.get();
        // White is a known starting colour: it lets the tests see the background turn black on
        // opening and return on closing.
        vc->view()->setBackgroundColor(UXColor::whiteColor());
        // The block captures this, so the observer must be gone before the fixture is; TearDown
        // removes it first. Senders are kept as raw pointers and only compared.
        willPlay = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            FLMediaWillPlayNotification, nullptr, nullptr, [this](OBNotification* n) { announcedBy.push_back(n->object()); });
    }
    void TearDown() override {
        OBNotificationCenter::defaultCenter()->removeObserver(willPlay.get());
        // The view is torn down while its page rep still exists, before the canvas is emptied. A
        // test that tore it down without clearing the pointer gets a second teardown here, which
        // has to be harmless.
        if (expanded) expanded->teardown();
        expanded = nullptr;
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        CanvasTest::TearDown();
    }

    // A movie of the seconds on the page, its rep the page rep the host answers.
    TPageMovieRep* showMovie(double seconds = 10, int64_t loop = 0, GFRect frame = {{100, 80}, {160, 120}}) {
        movie = HXWMovieInfo::makeWithContext_geometry_style_movieRemoteURL_loadedAsset(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size), nullptr,
            package.media("m" + std::to_string(count++) + ".m4v", seconds), nullptr);
        movie->setPackageFolder(package.folder);
        movie->setLoopOption(loop);
        pageInfo = shape(frame, "THXWPageMovieRep");
        std::vector<Ref<RVDInfo>> infos{pageInfo};
        if (sound) infos.push_back(sound);
        icc->setInfosToDisplay(infos);
        icc->layoutIfNeeded();
        OBTestPump::drain();
        auto* rep = dynamic_cast<TPageMovieRep*>(icc->repForInfo(pageInfo.get()));
        // The factory makes the rep without a movie during layout, so it can be given one only
        // now.
        if (rep) rep->movie = movie.get();
        host->pageRep = rep;
        return rep;
    }
    // Replaces the fixture's view, so a previous one should be torn down first. There is no
    // document root here; the host is the delegate.
    void make(TPageMovieRep* rep) {
        expanded = HXWVynExpandedMovieViewController::makeWithDocumentRoot_expandableRep_delegate(nullptr, rep, host.get());
    }
    // Opens the view and runs one second, which covers the opening, so a movie that starts with it
    // stands near 1.0 s afterwards. A failed ASSERT returns from this helper alone and the test
    // body goes on.
    void present() {
        presented = 0;
        expanded->presentExpandedAnimatedWithCompletionBlock([this] { ++presented; });
        OBTestPump::runFor(1.0);
        ASSERT_EQ(expanded->expandedRepControllerState(), 2);
    }
    // Lets a closing run; whether the view has closed (state 4).
    bool waitForClose() {
        OBTestPump::runFor(1.5);
        return expanded->expandedRepControllerState() == 4;
    }
    // Null for a null controller and for a player of another class, so tests assert it before use.
    OBPlayer* playerOf(HXAVPlayerViewController* c) const { return c ? dynamic_cast<OBPlayer*>(c->player().get()) : nullptr; }
    // Does not load the view, so it can be asked after closing without creating anything.
    UXView* expandedView() const { return expanded->viewIfLoaded(); }
    GFPoint centre() const { return {200, 150}; }
    // Spans are in points between the fingers, so to divided by from is the scale: 200 to 40 gives
    // 0.2. The 1.5 s afterwards lets a snap back or a closing finish.
    void pinch(GFFloat from, GFFloat to) {
        touch->pinch(centre(), from, to, 0.3, 10);
        OBTestPump::runFor(1.5);
    }

    FakeEngineScope fake;
    Package package{root.path()};
    Ref<TExpandedHost> host;
    Ref<HXWMovieInfo> movie, sound;
    Ref<TShapeInfo> pageInfo;
    Ref<HXWVynExpandedMovieViewController> expanded;
    // The token for the observer; without it TearDown could not unregister the block.
    Ref<OBObject> willPlay;
    // Senders in order of announcement; tests clear it to leave out what their setup announced.
    std::vector<OBObject*> announcedBy;
    int presented = 0, count = 0;
};

}  // namespace

// A movie not playing on the page: a player of its own from the start, over black; widget audio stops.
TEST_F(HXWVynExpandedMovieViewControllerTest, AMovieNotPlayingOnThePageStartsFromTheBeginningOverBlack) {
    // The namespace is spelled out because the fixture's own member named sound hides the
    // function. It is set before showMovie, which is what puts it on the page.
    sound = hxwmediatest::sound(context.get(), package, package.media("s.m4a", 30), {{0, 0}, {80, 60}});
    TPageMovieRep* rep = showMovie();
    ASSERT_TRUE(rep);
    auto* audio = dynamic_cast<HXWAudioRep*>(icc->repForInfo(sound.get()));
    ASSERT_TRUE(audio);
    audio->play();
    OBTestPump::runFor(0.1);
    ASSERT_TRUE(audio->isPlaying());

    make(rep);
    // Drops what the audio and the making announced, so the later check counts the opening alone:
    // exactly one announcement, sent by the view.
    announcedBy.clear();
    EXPECT_EQ(expanded->expandedRepControllerState(), 0);
    EXPECT_EQ(expanded->expandedInfo(), static_cast<OBObject*>(movie.get()));
    EXPECT_EQ(expanded->expandedRepSourceRep(), static_cast<OBObject*>(rep));
    EXPECT_FALSE(audio->isPlaying()) << "whatever widget audio played stops";
    HXAVPlayerViewController* own = expanded->moviePlayerViewController();
    // The page has no player to take over, so the view already has its own before it is presented.
    ASSERT_TRUE(own);
    ASSERT_TRUE(playerOf(own));
    EXPECT_FALSE(playerOf(own)->allowsExternalPlayback());
    EXPECT_FALSE(own->allowsPictureInPicturePlayback());
    EXPECT_EQ(own->avPlayerDelegate().get(), static_cast<OBObject*>(expanded.get()));
    EXPECT_TRUE(own->playbackControlsViewController()->showsDoneButton());
    EXPECT_TRUE(expanded->registeredForNotification());
    EXPECT_EQ(own->parentViewController(), expanded.get());

    present();
    EXPECT_EQ(presented, 1);
    EXPECT_TRUE(expanded->presented());
    EXPECT_EQ(rep->willPresent, 1);
    EXPECT_EQ(host->notices, (std::vector<std::string>{"willPresent", "didPresent"}));
    EXPECT_EQ(expandedView()->superview(), vc->view());
    EXPECT_EQ(expandedView()->frame(), vc->view()->bounds());
    EXPECT_EQ(expanded->parentViewController(), vc.get());
    // The host's own view turns black too, not just the movie view; closing has to restore its
    // white.
    EXPECT_TRUE(vc->view()->backgroundColor()->isEqual(UXColor::blackColor().get()));
    EXPECT_EQ(own->view()->superview(), expandedView());
    EXPECT_EQ(own->view()->frame(), expandedView()->bounds());
    EXPECT_TRUE(own->view()->backgroundColor()->isEqual(UXColor::blackColor().get()));
    EXPECT_EQ(announcedBy, std::vector<OBObject*>{expanded.get()});
    EXPECT_GT(playerOf(own)->rate(), 0);
    // Opening ran for one second, so a movie started from zero with the opening stands at no more
    // than about 1.0.
    EXPECT_NEAR(playerOf(own)->currentTime().seconds(), 1.0, 0.5) << "from the beginning";
    EXPECT_TRUE(expanded->impl_prefersStatusBarHidden());
    EXPECT_TRUE(expanded->impl_shouldAutorotate());
    EXPECT_EQ(expanded->whitePointAdaptivityStyle(), 3);
    EXPECT_TRUE(rep->handedOver.empty()) << "a page rep without a player is asked for none";
}

// A movie playing on the page goes on, in the same player, through the opening and the closing.
TEST_F(HXWVynExpandedMovieViewControllerTest, APlayingPageMovieIsTakenOverAndHandedBackWithoutABreak) {
    // Thirty seconds is longer than the whole test runs, so the movie's end cannot cause the
    // closing.
    TPageMovieRep* rep = showMovie(30);
    ASSERT_TRUE(rep);
    OBPlayer* inline_ = rep->playInline();
    OBTestPump::runFor(3);
    // The rep lets go of its player during the opening, so the test holds it to compare the two
    // ends of the trip.
    Ref<HXAVPlayerViewController> pagePlayer = rep->player;
    make(rep);
    EXPECT_FALSE(expanded->moviePlayerViewController()) << "the page's player is taken only once the movie has grown";
    present();
    EXPECT_EQ(expanded->moviePlayerViewController(), pagePlayer.get());
    // A single null: the view took the player by having the rep give it up, once.
    EXPECT_EQ(rep->handedOver, std::vector<HXAVPlayerViewController*>{nullptr});
    EXPECT_EQ(pagePlayer->view()->superview(), expandedView());
    EXPECT_EQ(pagePlayer->parentViewController(), expanded.get());
    EXPECT_EQ(pagePlayer->avPlayerDelegate().get(), static_cast<OBObject*>(expanded.get()));
    EXPECT_TRUE(pagePlayer->playbackControlsViewController()->showsDoneButton());
    EXPECT_GT(inline_->rate(), 0);
    const double atOpen = inline_->currentTime().seconds();
    // Three seconds on the page and one for the opening make about 4. A restarted player would
    // stand at 1 or less.
    EXPECT_GT(atOpen, 3.5) << "no restart";

    OBTestPump::runFor(2);
    expanded->dismissExpandedAnimatedWithCompletionBlock(nullptr);
    ASSERT_TRUE(waitForClose());
    EXPECT_EQ(rep->handedOver, (std::vector<HXAVPlayerViewController*>{nullptr, pagePlayer.get()}));
    EXPECT_EQ(rep->player.get(), pagePlayer.get()) << "the page shows the player again";
    EXPECT_FALSE(expanded->moviePlayerViewController());
    EXPECT_FALSE(pagePlayer->parentViewController());
    EXPECT_GT(inline_->rate(), 0) << "still playing";
    // Two seconds open and 1.5 s of closing should add about 3.5, so a margin of 1.5 catches a
    // restart or an early stop without depending on exact timing.
    EXPECT_GT(inline_->currentTime().seconds(), atOpen + 1.5);
    EXPECT_FALSE(expanded->registeredForNotification());
    EXPECT_EQ(rep->ended, 1);
}

// Every way of closing: the same end, with the player paused when it stays with the view.
TEST_F(HXWVynExpandedMovieViewControllerTest, ClosingPaths) {
    // Each case closes the view its own way and must end in the same state. None of them plays on
    // the page first, so the player is the view's own in each.
    const struct Case {
        const char* name;
        std::function<void(HXWVynExpandedMovieViewController*, HXAVPlayerViewController*)> close;
        bool fullScreenOnly;
    } cases[] = {
        {"Done", [](auto*, HXAVPlayerViewController* p) { p->doneButtonTapped(nullptr); }, false},
        {"full-screen button", [](auto*, HXAVPlayerViewController* p) { p->fullScreenButtonTapped(nullptr); }, false},
        {"the movie's end", [](auto*, HXAVPlayerViewController*) { OBTestPump::runFor(4); }, false},
        {"the host, animated", [](HXWVynExpandedMovieViewController* e, auto*) { e->dismissExpandedAnimatedWithCompletionBlock(nullptr); },
         false},
        {"the host, at once", [](HXWVynExpandedMovieViewController* e, auto*) { e->dismissExpandedImmediate(); }, false},
        {"Done on a full-screen-only movie", [](auto*, HXAVPlayerViewController* p) { p->doneButtonTapped(nullptr); }, true},
    };
    // The movie lasts 3 s and opening uses one of them, so the case that runs 4 s more is certain
    // to pass its end. The other ways close it before that.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPageMovieRep* rep = showMovie(3);
        ASSERT_TRUE(rep);
        // Set before the view is made, so it gets the same answer whenever it asks.
        rep->fullScreenOnly = c.fullScreenOnly;
        host->notices.clear();
        make(rep);
        present();
        Ref<HXAVPlayerViewController> own(expanded->moviePlayerViewController());
        ASSERT_TRUE(own);
        // Removes the notices of the opening, so the comparison covers the closing alone. Its
        // three notices must come in the same order even for the immediate way.
        host->notices.clear();
        c.close(expanded.get(), own.get());
        ASSERT_TRUE(waitForClose());
        EXPECT_EQ(host->notices, (std::vector<std::string>{"willBeginDismissing", "willDismiss", "didDismiss"}));
        EXPECT_FALSE(expanded->isDismissing());
        EXPECT_EQ(expandedView()->superview(), nullptr);
        EXPECT_EQ(expanded->parentViewController(), nullptr);
        EXPECT_TRUE(vc->view()->backgroundColor()->isEqual(UXColor::whiteColor().get())) << "the host's background is back";
        EXPECT_EQ(expanded->whitePointAdaptivityStyle(), 3);
        EXPECT_EQ(rep->ended, 1);
        // A page rep that may play on the page gets the player back; a full-screen-only one shows its poster.
        EXPECT_EQ(rep->player.get(), c.fullScreenOnly ? nullptr : own.get());
        EXPECT_EQ(expanded->moviePlayerViewController(), c.fullScreenOnly ? own.get() : nullptr);
        // Here the player was not handed over, so it must have been stopped and its view taken
        // out; otherwise it would play on unseen.
        if (c.fullScreenOnly) {
            EXPECT_EQ(playerOf(own.get())->rate(), 0);
            EXPECT_EQ(own->view()->superview(), nullptr);
        }
        // Done before the next showMovie replaces the rep and the movie this view was made for.
        expanded->teardown();
        EXPECT_FALSE(expanded->animationDelegate());
        expanded = nullptr;
    }
}

// The movie's end by loop, and during a pinch.
TEST_F(HXWVynExpandedMovieViewControllerTest, EndOfTheMovieByLoopAndPinch) {
    // Each row gives the loop option, whether two fingers are held down at the end, and the
    // outcome expected after 4 s of clock on a 3 s movie.
    const struct {
        int64_t loop;
        bool pinching;
        int64_t state;  // after the end
        bool playing;
        double time;    // where the player stands, roughly
    } cases[] = {
        {1, false, 2, true, 1.0},   // restarts
        {2, false, 4, false, 3.0},  // any other value closes
        {0, true, 2, false, 0},     // during a pinch: back to its start, paused
        {1, true, 2, true, 3.0},    // during a pinch a loop does nothing at its end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << (c.pinching ? ", pinching" : ""));
        TPageMovieRep* rep = showMovie(3, c.loop);
        // The loop option is already on the movie when the view is made from it.
        make(rep);
        present();
        OBPlayer* p = playerOf(expanded->moviePlayerViewController());
        ASSERT_TRUE(p);
        size_t left = 0, right = 0;
        // Moves the fingers from 160 to 120 points apart and leaves them down, so the pinch is
        // still under way when the movie reaches its end.
        if (c.pinching) {
            left = touch->touchDown({120, 150});
            right = touch->touchDown({280, 150});
            for (int i = 1; i <= 5; ++i) {
                touch->touchMove(left, {GFFloat(120 + 4 * i), 150});
                touch->touchMove(right, {GFFloat(280 - 4 * i), 150});
            }
            ASSERT_TRUE(expanded->freeTransformController());
            ASSERT_TRUE(expanded->freeTransformController()->isFreeTransformInProgress());
        }
        // One second went to the opening, so this passes the 3 s end by one. A restarted movie
        // stands at 4 - 3 = 1.0, while one left at its end stands at 3.0.
        OBTestPump::runFor(3.0);
        EXPECT_EQ(expanded->expandedRepControllerState(), c.state);
        EXPECT_EQ(p->rate() > 0, c.playing);
        EXPECT_NEAR(p->currentTime().seconds(), c.time, 0.6);
        // Ends the gesture before the teardown, so no finger stays down into the next case. The
        // outcome was checked before this.
        if (c.pinching) {
            touch->touchUp(left);
            touch->touchUp(right);
            OBTestPump::runFor(1.5);
        }
        expanded->teardown();
        expanded = nullptr;
    }
}

// A pinch inwards: released early it snaps back and plays on, past 0.75 it closes, cancelled it closes at once.
TEST_F(HXWVynExpandedMovieViewControllerTest, PinchToCloseByThresholdAndCancel) {
    // The first two rows start 200 points apart: 180 is a scale of 0.9 and snaps back, 40 is 0.2
    // and closes. The cancelled row moves its fingers by hand, and its 120 only records where they
    // end.
    const struct {
        const char* name;
        GFFloat toSpan;
        bool cancel;
        int64_t state;
    } cases[] = {{"released early", 180, false, 2}, {"past the threshold", 40, false, 4}, {"cancelled", 120, true, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPageMovieRep* rep = showMovie(30);
        make(rep);
        present();
        host->notices.clear();
        // Cleared after the opening, so the single entry expected later can come only from playing
        // on after the snap back.
        announcedBy.clear();
        OBPlayer* p = playerOf(expanded->moviePlayerViewController());
        if (c.cancel) {
            // From 200 points apart, five moves of 8 on each side end at 140 and 260, a span of
            // 120. Both touches are then cancelled rather than lifted.
            const size_t left = touch->touchDown({100, 150}), right = touch->touchDown({300, 150});
            for (int i = 1; i <= 5; ++i) {
                touch->touchMove(left, {GFFloat(100 + 8 * i), 150});
                touch->touchMove(right, {GFFloat(300 - 8 * i), 150});
            }
            touch->touchCancel(left);
            touch->touchCancel(right);
            OBTestPump::runFor(1.5);
        } else {
            pinch(200, c.toSpan);
        }
        EXPECT_EQ(expanded->expandedRepControllerState(), c.state);
        if (c.state == 2) {
            EXPECT_GT(p->rate(), 0) << "plays on";
            EXPECT_EQ(announcedBy, std::vector<OBObject*>{expanded.get()});
            EXPECT_TRUE(expanded->moviePlayerViewController()->showsPlaybackControls());
            EXPECT_EQ(expandedView()->superview(), vc->view());
        } else {
            // Only the first and last notices are checked here; the full order is covered by
            // ClosingPaths.
            EXPECT_EQ(host->notices.front(), "willBeginDismissing");
            EXPECT_EQ(host->notices.back(), "didDismiss");
            EXPECT_TRUE(rep->player) << "the page takes the player back";
        }
        // The player is with the view after a snap back and with the page rep after a closing, so
        // it is looked up in whichever holds it. In both places its video must keep its aspect.
        EXPECT_EQ(expanded->moviePlayerViewController() ? expanded->moviePlayerViewController()->videoGravity()
                                                        : rep->player->videoGravity(),
                  std::string(UXLayerVideoGravityResizeAspect));
        expanded->teardown();
        expanded = nullptr;
    }
}

// Asks the view's gesture answers directly, then makes a real outward pinch to see that the
// refusal takes effect: the view stays open.
TEST_F(HXWVynExpandedMovieViewControllerTest, TheRecognizerAsksForAPinchInwardsOnly) {
    TPageMovieRep* rep = showMovie();
    make(rep);
    present();
    HXWFreeTransformGestureRecognizer* r = expanded->freeTransformGestureRecognizer();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->view(), expandedView());
    EXPECT_EQ(r->unmovingParentView(), vc->view());
    EXPECT_TRUE(expanded->freeTransformGestureRecognizerShouldAllowPinchDown(r));
    EXPECT_FALSE(expanded->freeTransformGestureRecognizerShouldAllowPinchUp(r));
    EXPECT_FALSE(expanded->freeTransformGestureRecognizerShouldRubberband(r));
    EXPECT_FALSE(expanded->freeTransformGestureRecognizerShouldDelayRecognizeUntilScaleChange(r));
    pinch(100, 300);  // outwards: nothing
    EXPECT_EQ(expanded->expandedRepControllerState(), 2);
    EXPECT_FALSE(expanded->curtainColorForFreeTransform()) << "the pinch on the page that opens a movie has no curtain";
}

// A second closing while one runs is ignored, and its block never runs.
TEST_F(HXWVynExpandedMovieViewControllerTest, ASecondCloseIsIgnored) {
    TPageMovieRep* rep = showMovie();
    make(rep);
    present();
    int first = 0, second = 0;
    // No clock has run between this call and the checks below, so they see the view in the middle
    // of closing.
    expanded->dismissExpandedAnimatedWithCompletionBlock([&] { ++first; });
    EXPECT_TRUE(expanded->isDismissing());
    EXPECT_EQ(expanded->expandedRepControllerState(), 3);
    // Differs from the 3 reported while open and again once closed, so -1 marks the closing
    // itself.
    EXPECT_EQ(expanded->whitePointAdaptivityStyle(), -1);
    EXPECT_FALSE(expanded->impl_shouldAutorotate());
    expanded->dismissExpandedAnimatedWithCompletionBlock([&] { ++second; });
    // Done is tried as well as the host's call. The player is still with the view here, because
    // the closing has not yet had time to hand it back.
    expanded->moviePlayerViewController()->doneButtonTapped(nullptr);
    ASSERT_TRUE(waitForClose());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // Counts the notice as well as the block, since a second run could reach the host even if its
    // block were dropped.
    EXPECT_EQ(std::count(host->notices.begin(), host->notices.end(), "didDismiss"), 1);
}

// Torn down mid-opening (its host closing): nothing of the run reaches it, the player stops and the views go.
TEST_F(HXWVynExpandedMovieViewControllerTest, TornDownMidOpeningLeavesNothingBehind) {
    TPageMovieRep* rep = showMovie();
    make(rep);
    // The view lets go of its player in the teardown, so the test keeps a reference to check that
    // it was stopped and lost its delegate.
    Ref<HXAVPlayerViewController> own(expanded->moviePlayerViewController());
    bool ran = false;
    expanded->presentExpandedAnimatedWithCompletionBlock([&] { ran = true; });
    ASSERT_EQ(expanded->expandedRepControllerState(), 1);
    // No clock has run since the presentation began, so this lands in state 1, before the
    // completion block could run.
    expanded->teardown();
    // As long as present() gives a full opening, so any animation step or block left over would
    // have fired by now.
    OBTestPump::runFor(1.0);
    EXPECT_FALSE(ran);
    EXPECT_EQ(playerOf(own.get())->rate(), 0);
    EXPECT_FALSE(own->avPlayerDelegate());
    EXPECT_EQ(expandedView()->superview(), nullptr);
    EXPECT_EQ(expanded->parentViewController(), nullptr);
    EXPECT_TRUE(announcedBy.empty());
}

// A rotation keeps a black scrim behind the movie until it has run; a plain resize puts none.
TEST_F(HXWVynExpandedMovieViewControllerTest, RotatingKeepsABlackScrimUntilTheRotationEnds) {
    TPageMovieRep* rep = showMovie();
    make(rep);
    present();
    // Both rounds use the same open view, with the rotation first, so the second also shows that
    // no scrim lingers from it.
    for (bool rotation : {true, false}) {
        SCOPED_TRACE(rotation ? "rotation" : "resize");
        Ref<UXTransitionCoordinator> coordinator =
            rotation ? UXTransitionCoordinator::makeForRotation(vc->view(), 1, 3)
                     : UXTransitionCoordinator::makeForSizeChange(vc->view(), 0.3);
        // Sent by selector, so the registered method is tested along with its code. The scrim must
        // be there as soon as this returns, before any animation runs.
        obSend<void>(expanded.get(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), GFSize{300, 400},
                     static_cast<OBObject*>(coordinator.get()));
        UXLayer* scrim = expanded->rotationScrim();
        EXPECT_EQ(scrim != nullptr, rotation);
        if (scrim) {
            EXPECT_EQ(scrim->superlayer(), expandedView()->layer());
            // A very low z position keeps the scrim behind the player's layer, whatever order the
            // sublayers were added in.
            EXPECT_EQ(scrim->zPosition(), -32000);
            const GFRect b = expandedView()->bounds();
            // The offsets cross over: the left overhang comes from the view's height and the top
            // one from its width. A view 300 by 400 would give x of -282.8 and y of -212.1.
            EXPECT_NEAR(scrim->frame().origin.x, -0.707 * b.size.height, 0.01);
            EXPECT_NEAR(scrim->frame().origin.y, -0.707 * b.size.width, 0.01);
        }
        // Runs the animations and the completion; only after that may the scrim be gone.
        coordinator->runAnimationsAndCompleteAfterDuration();
        OBTestPump::runFor(1.0);
        EXPECT_FALSE(expanded->rotationScrim());
    }
}

// Goes through the player's buttons and the simple answers of one open view, in order: the
// language button pauses the movie, so nothing after it may rely on playback.
TEST_F(HXWVynExpandedMovieViewControllerTest, PlayerButtonsAndTheStatusBar) {
    TPageMovieRep* rep = showMovie();
    make(rep);
    Ref<TStatusBarOwner> owner = adopt(new TStatusBarOwner());
    // Set before presenting, because the opening is what hides the bar's background: one call,
    // with true.
    expanded->setStatusBarOwner(owner.get());
    present();
    EXPECT_EQ(owner->calls, std::vector<bool>{true});
    HXAVPlayerViewController* own = expanded->moviePlayerViewController();
    own->videoTapped(nullptr);
    EXPECT_EQ(expanded->expandedRepControllerState(), 2) << "a tap on the video is the player's own";
    own->mediaSelectionButtonTapped(nullptr);
    EXPECT_EQ(playerOf(own)->rate(), 0) << "choosing a language pauses";
    EXPECT_TRUE(own->isMediaSelectionShown());
    // Done is switched off by hand first, so the check below passes only if the rebuild turns it
    // on again and not because the old value survived.
    own->playbackControlsViewController()->setShowsDoneButton(false);
    own->rebuildPlaybackControls();
    EXPECT_TRUE(own->playbackControlsViewController()->showsDoneButton()) << "a rebuilt set of controls keeps Done";
    EXPECT_EQ(obSend<UXStatusBarStyle>(expanded.get(), OB_SEL("preferredStatusBarStyle")), UXStatusBarStyleDefault);
    EXPECT_FALSE(expanded->isZoomed());
    EXPECT_FALSE(expanded->expandedRepControllerHasRoomForPanels());
    // The page frame that showMovie uses by default, which is where the closing animation should
    // end.
    EXPECT_EQ(expanded->rectForCompletionAnimationWithRep(rep), (GFRect{{100, 80}, {160, 120}}));
}

// A file outside the book's package is never opened: the view shows black behind its Done button.
TEST_F(HXWVynExpandedMovieViewControllerTest, AMovieOutsideThePackageOpensNothing) {
    TPageMovieRep* rep = showMovie();
    // Changed after the rep is up but before make, because make is what builds the player from the
    // movie's location.
    movie->setMovieRemoteURL("file:///etc/passwd");
    make(rep);
    ASSERT_TRUE(expanded->moviePlayerViewController());
    // The view still has a controller and a player, but the player has no item, and with no item
    // the view has not registered for notifications.
    EXPECT_FALSE(expanded->player()->currentItem());
    EXPECT_FALSE(expanded->registeredForNotification());
    // Opening must still reach state 2 with nothing to play, or the reader would have no Done
    // button to leave by.
    present();
    expanded->moviePlayerViewController()->doneButtonTapped(nullptr);
    EXPECT_TRUE(waitForClose());
}
