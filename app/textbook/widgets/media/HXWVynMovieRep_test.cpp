// The movie rep on a canvas of the real document view, playing on the fake engine on the manual clock: the
// poster and its play button, inline playback after the preroll, one inline movie at a time, vantage changes,
// the end of the movie by loop option, autoplay, the full-screen-only widget, the pinch's fades, the hand-over
// of the player and removal mid-play.

#include "app/textbook/widgets/media/HXWVynMovieRep.h"

#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "app/textbook/widgets/canvas/HXCanvasCreate.h"
#include "app/textbook/widgets/canvas/HXWButtonControlRep.h"
#include "app/textbook/widgets/drawables/HXWVynExpandedViewController.h"
#include "app/textbook/widgets/media/HXAVPlayerViewController.h"
#include "app/textbook/widgets/media/HXWAVController.h"
#include "app/textbook/widgets/media/HXWMediaTesting.h"
#include "app/textbook/widgets/media/HXWMovieLayout.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

using namespace hxdocumentviewtest;
using namespace hxwmediatest;

// Declared by hand for registerDocumentView below. The signature must match the library's
// definition, or the test does not link.
void obRegisterLibrary_app_textbook_documentview(OBRegistry&);

namespace {

void registerDocumentView() {
    // The comma expression registers the library and then yields true, and a static local is
    // initialised once, so later tests in the same process skip the registration.
    static const bool once = (obRegisterLibrary_app_textbook_documentview(OBRegistry::shared()), true);
    (void)once;
}

// A plain filled picture of the movie's size, encoded as PNG. With it, non-null layer contents
// mean that the poster is showing, which is how the tests tell the poster from the player.
Ref<RVPData> posterData(RVPObjectContext* context, GFSize size) {
    Ref<RVUImage> image = RVUImage::imageWithSize_drawnUsingBlock(size, [&](GFContext& c) {
        c.setFillColor(GFColor::makeRGB(0.2, 0.4, 0.8));
        c.fillRect({{0, 0}, size});
    });
    return RVPData::makeWithData_filename_context(image->GFImageForNaturalSize()->pngData(), "poster.png", context);
}

// Each test gets a document view with its own canvas in a window, a touch driver, a fake playback
// engine and a book package under the fixture's root. Tests show movies with showOne or display,
// act through touches or direct calls, and let time pass through OBTestPump.
class HXWVynMovieRepTest : public DocumentViewTest {
protected:
    // 320 points wide, so above the 150 below which a movie does not play on the page. Taps 20
    // points in from the corner, at (120, 70), are meant for the poster; the one in the middle, at
    // (260, 140), is for the play button.
    static constexpr GFRect kFrame{{100, 50}, {320, 180}};

    void SetUp() override {
        // Comes before the base SetUp and open, so the document view's classes are registered by
        // the time anything is made from them.
        registerDocumentView();
        DocumentViewTest::SetUp();
        open({false, true, false, {{3}}, {700, 500}});
        ASSERT_TRUE(HXCanvasCreateWithClass(vc.get(), &icc, &cvc, obClassOf<HXInteractiveCanvasController>(), nullptr));
        cvc->view()->setFrame(window->bounds());
        window->addSubview(cvc->view());
        context = RVPObjectContext::make();
        touch = UXTouchDriver::driverForWindow(window.get());
        // Counts the announcements that a new inline movie is about to play, whichever rep posts
        // them. The block captures the fixture, so TearDown must remove the observer.
        nowPlaying = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            HXWMPMoviePlayerNowPlayingMovieWillChangeNotification, nullptr, nullptr, [this](OBNotification*) { ++announced; });
        vantage(HXVantageChangeReasonBookOpen);
    }
    void TearDown() override {
        OBNotificationCenter::defaultCenter()->removeObserver(nowPlaying.get());
        // A test may end with a widget still open. Its expanded view is torn down while the canvas
        // it came from still exists; the cast gives null when nothing is open or it is of another
        // kind.
        if (vc)
            if (auto* expanded = dynamic_cast<HXWVynExpandedViewController*>(vc->expandedViewController().get())) expanded->teardown();
        // The checks on icc and cvc matter because TearDown also runs when the assertion in SetUp
        // has failed and left them null.
        if (icc) {
            // Emptying the page removes the reps while their controller is still alive, and the
            // drain then runs whatever they queued, before the canvas itself is torn down.
            icc->setInfosToDisplay({});
            icc->layoutIfNeeded();
        }
        OBTestPump::drain();
        if (cvc) cvc->teardown();
        if (icc) icc->teardown();
        OBTestPump::drain();
        DocumentViewTest::TearDown();
    }
    // The counter gives each movie of a test its own file, m0.mp4, m1.mp4 and so on, so two movies
    // never share an address.
    Ref<HXWMovieInfo> movieOf(GFRect frame = kFrame, double seconds = 10) {
        return movie(context.get(), package, package.media("m" + std::to_string(count++) + ".mp4", seconds), frame,
                     posterData(context.get(), frame.size));
    }
    // Replaces everything on the page: reps of movies not in the list go away, and an empty list
    // clears the canvas. The drain runs work queued on the main queue, such as a layout
    // invalidated there.
    void display(const std::vector<Ref<HXWMovieInfo>>& infos) {
        std::vector<Ref<RVDInfo>> all(infos.begin(), infos.end());
        icc->setInfosToDisplay(all);
        icc->layoutIfNeeded();
        OBTestPump::drain();
    }
    // Null when the movie has no rep or one of another class. The pointer is borrowed and is good
    // only until the next display call drops the movie.
    HXWVynMovieRep* repOf(const Ref<HXWMovieInfo>& info) { return dynamic_cast<HXWVynMovieRep*>(icc->repForInfo(info.get())); }
    HXWVynMovieRep* showOne(const Ref<HXWMovieInfo>& info) {
        display({info});
        return repOf(info);
    }
    // Two steps: page coordinates to the canvas view's bounds, which takes in the zoom, then to
    // the window, which the null target view stands for.
    GFPoint inWindow(GFPoint unscaled) { return icc->canvasView()->convertPoint_toView(icc->convertUnscaledToBoundsPoint(unscaled), nullptr); }
    // The finger rests for 0.1 s, short enough for a tap, and the half second afterwards lets the
    // recognisers decide and the action run.
    void tapAt(GFPoint unscaled) {
        const size_t finger = touch->touchDown(inWindow(unscaled));
        touch->wait(0.1);
        touch->touchUp(finger);
        OBTestPump::runFor(0.5);
    }
    // Played until the player has prerolled and the canvas has placed its view.
    void settle() {
        // The order matters: the preroll must finish before the layout pass, because only a loaded
        // player has its view placed on the canvas.
        OBTestPump::runFor(0.2);
        icc->layoutIfNeeded();
        OBTestPump::drain();
    }
    // Sends the change the way the reps hear it, through the default notification center, with the
    // reason as the only entry.
    void vantage(std::string_view reason) {
        OBDictionary info;
        info.set(std::string(HXVantageChangeReasonKey), std::string(reason));
        OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(HXVantageDidChangeNotification, nullptr, info);
    }
    // A rep without a player also counts as 0, so a test that must tell paused from torn down
    // checks isPlaying as well.
    static float rateOf(const HXWVynMovieRep* rep) { return rep->player() ? rep->player()->rate() : 0; }
    UXView* playerView(const HXWVynMovieRep* rep) {
        HXAVPlayerViewController* c = rep->moviePlayerViewController();
        return c && c->isViewLoaded() ? c->view() : nullptr;
    }
    // A superview alone is not enough: the view must also reach a window, or it sits in a
    // hierarchy that nobody sees.
    bool showsPlayerOnCanvas(const HXWVynMovieRep* rep) {
        UXView* view = playerView(rep);
        return view && view->superview() && view->window();
    }
    // The medium the reader started. Autoplaying movies are kept in a separate list,
    // autoplayingTransportControllers, and do not appear here.
    OBObject* playingMedium() const { return HXWAVController::sharedController()->playingTransportController(); }

    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
    Ref<RVPObjectContext> context;
    Ref<UXTouchDriver> touch;
    FakeEngineScope fake;
    Package package{root.path()};
    Ref<OBObject> nowPlaying;
    int announced = 0;
    int count = 0;
};

}  // namespace

// Only static functions are called, so this test does without the canvas fixture.
TEST(HXWVynMovieRep, ButtonImagesAndTheSizesThatPlayFullScreenOrOpen) {
    const struct {
        int64_t state;
        bool highlighted;
        const char* name;
    } images[] = {{0, false, "fl_media_movie_play-N"},
                  {0, true, "fl_media_movie_play-P"},
                  {1, false, "fl_media_btn_small_pause-N"},
                  {2, true, "fl_media_btn_small_pause-P"}};
    // State 2 has the pause image as well: every state but 0 does.
    for (const auto& i : images) EXPECT_EQ(HXWVynMovieRep::buttonImageName(i.state, i.highlighted), i.name);
    // The limit itself counts as wide enough: 149 plays full screen only, 150 on the page.
    EXPECT_TRUE(HXWVynMovieRep::isFullscreenOnlyWidth(149));
    EXPECT_FALSE(HXWVynMovieRep::isFullscreenOnlyWidth(150));
    // One short side is enough: 959 x 700 opens for its width and 1000 x 659 for its height, while
    // 960 x 660 falls short in neither.
    const struct {
        GFSize size;
        bool opens;
    } stages[] = {{{959, 700}, true}, {{1000, 659}, true}, {{960, 660}, false}, {{1200, 800}, false}};
    for (const auto& s : stages)
        EXPECT_EQ(HXWVynMovieRep::stageSizeMeetsExpandedRequirement(s.size), s.opens) << s.size.width << " x " << s.size.height;
}

// The poster fills the layer and the play button sits over it; a tap starts the player, whose view comes over
// the rep's frame only once it has prerolled, and the poster and the button go.
TEST_F(HXWVynMovieRepTest, APosterWithItsPlayButtonGivesWayToThePlayerOnceItHasPrerolled) {
    Ref<HXWMovieInfo> info = movieOf();
    HXWVynMovieRep* rep = showOne(info);
    ASSERT_TRUE(rep);
    EXPECT_TRUE(rep->layer()->contents()) << "the poster";
    ASSERT_EQ(rep->childReps().size(), 1u);
    HXWButtonControlRep* button = rep->buttonControlRep();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->delegate(), static_cast<OBObject*>(rep));
    EXPECT_TRUE(button->imageForState_highlighted(0, false)) << "the play image from the textbook's bundle";
    EXPECT_EQ(button->layer()->minificationFilter(), "trilinear");
    EXPECT_FALSE(rep->isPlaying());

    // Lands at (120, 70), on the poster and away from the middle, so here the widget's own tap
    // starts the movie and not the play button.
    tapAt({kFrame.origin.x + 20, kFrame.origin.y + 20});
    ASSERT_TRUE(rep->isPlaying());
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(playingMedium(), static_cast<OBObject*>(rep->mediaListener()));
    HXAVPlayerViewController* controller = rep->moviePlayerViewController();
    // The rep has to be the delegate for the player's own buttons to reach it.
    EXPECT_EQ(controller->avPlayerDelegate().get(), static_cast<OBObject*>(rep));
    EXPECT_FALSE(controller->allowsPictureInPicturePlayback());
    EXPECT_FALSE(rep->player()->allowsExternalPlayback());
    EXPECT_TRUE(controller->showsPlaybackControls());
    settle();
    EXPECT_TRUE(rep->moviePlayerControllerIsLoaded());
    EXPECT_EQ(rateOf(rep), 1);
    ASSERT_TRUE(showsPlayerOnCanvas(rep));
    // The rep's frame is in page coordinates and the view's in the canvas's bounds, so the
    // expected frame goes through the zoom conversion.
    EXPECT_EQ(playerView(rep)->frame(), icc->convertUnscaledToBoundsRect(kFrame));
    EXPECT_EQ(rep->reparentingView(), playerView(rep)->superview());
    EXPECT_FALSE(rep->layer()->contents()) << "no poster under the player";
    EXPECT_TRUE(rep->childReps().empty()) << "no play button";
    EXPECT_FALSE(rep->buttonControlRep());
    // The same spot as before, now over the player's view. Comparing the controller shows that the
    // tap neither replaced nor removed the player.
    tapAt({kFrame.origin.x + 20, kFrame.origin.y + 20});
    EXPECT_EQ(rep->moviePlayerViewController(), controller) << "a tap on a playing movie leaves it to its own controls";
}

TEST_F(HXWVynMovieRepTest, ThePlayButtonPlaysAndTheToggleButtonPausesAndResumes) {
    Ref<HXWMovieInfo> info = movieOf();
    HXWVynMovieRep* rep = showOne(info);
    ASSERT_TRUE(rep && rep->buttonControlRep());
    // The middle of the frame, (260, 140), where the play button sits.
    tapAt({GFRectGetMidX(kFrame), GFRectGetMidY(kFrame)});
    ASSERT_TRUE(rep->isPlaying());
    settle();
    HXAVPlayerViewController* controller = rep->moviePlayerViewController();
    // The button is pressed through the controller, so this also covers the way from the player
    // view through its delegate to the rep.
    controller->togglePlaybackButtonTapped(nullptr);
    EXPECT_EQ(rateOf(rep), 0);
    EXPECT_EQ(playingMedium(), static_cast<OBObject*>(rep->mediaListener())) << "paused is still the reader's medium";
    controller->togglePlaybackButtonTapped(nullptr);
    EXPECT_EQ(rateOf(rep), 1);
    controller->mediaSelectionButtonTapped(nullptr);
    EXPECT_EQ(rateOf(rep), 0) << "the audio and subtitle choice pauses";
    EXPECT_FALSE(controller->isFullScreen());
    // Playing again first, so that the rate of 0 after stopPlayer comes from that call and not
    // from the pause before it.
    controller->togglePlaybackButtonTapped(nullptr);
    ASSERT_EQ(rateOf(rep), 1);
    HXWAVController::sharedController()->stopPlayer();  // reaches the rep through its transport controller
    EXPECT_EQ(rateOf(rep), 0);
    EXPECT_EQ(playingMedium(), nullptr);
    EXPECT_FALSE(rep->doneButtonTappedForAVPlayerVC_sender(controller, nullptr));
    controller->fullScreenButtonTapped(nullptr);  // the widget opens as if pressed
    // Long enough for the opening animation to end before the expanded view is asked about.
    OBTestPump::runFor(1.5);
    EXPECT_FALSE(controller->isFullScreen()) << "never full screen by itself";
    EXPECT_TRUE(vc->showingExpandedWidgetView());
}

TEST_F(HXWVynMovieRepTest, StartingASecondInlineMovieTearsTheFirstDown) {
    // Both are 200 wide, so each can play on the page, and they lie side by side, from 20 to 220
    // and from 300 to 500.
    Ref<HXWMovieInfo> a = movieOf({{20, 20}, {200, 120}}), b = movieOf({{300, 20}, {200, 120}});
    display({a, b});
    HXWVynMovieRep *ra = repOf(a), *rb = repOf(b);
    ASSERT_TRUE(ra && rb);
    ra->play();
    settle();
    // Held here because the first rep lets go of its player when it is torn down, and its rate is
    // read after that.
    Ref<OBPlayer> first(ra->player());
    ASSERT_TRUE(showsPlayerOnCanvas(ra));
    rb->play();
    settle();
    EXPECT_FALSE(ra->isPlaying());
    EXPECT_EQ(first->rate(), 0) << "paused";
    EXPECT_TRUE(ra->layer()->contents()) << "the poster is back";
    EXPECT_TRUE(ra->buttonControlRep()) << "and its play button";
    EXPECT_TRUE(rb->isPlaying());
    EXPECT_TRUE(showsPlayerOnCanvas(rb));
    // One for each start. A rep does not tear itself down on its own announcement, or the second
    // movie would not be playing now.
    EXPECT_EQ(announced, 2);
}

// Rotation never pauses; scrolling and a change of presentation mode only while the rep stays in sight (for a
// rep wider than the visible part, its centre too); every other change pauses, without leaving the shared
// controller.
TEST_F(HXWVynMovieRepTest, VantageChangesPauseByReasonAndVisibility) {
    const GFRect visible = icc->visibleUnscaledRect();
    // Makes sure that the frame built below really has its centre out of sight, which needs a
    // visible width above 50.
    ASSERT_GT(visible.size.width, 100);
    const GFRect inSight = kFrame;
    // Wider than the visible part, so the centre counts too. With a visible part from 0 to 700 it
    // runs from -700 to 50 and its centre is at -325, so scrolling pauses it although a strip is
    // still in view.
    const GFRect centreOutside{{visible.origin.x - visible.size.width, visible.origin.y + 10},
                               {visible.size.width + 50, 100}};  // overlaps by 50 points, its centre out of sight
    // Rotation appears with both frames to show that it ignores visibility, and the glossary and
    // resize reasons with the frame in sight to show that being visible does not help there.
    const struct {
        GFRect frame;
        std::string_view reason;
        bool keepsPlaying;
    } cases[] = {
        {inSight, HXVantageChangeReasonRotation, true},
        {inSight, HXVantageChangeReasonScrolling, true},
        {inSight, HXVantageChangeReasonPresentationMode, true},
        {inSight, HXVantageChangeReasonTransitionToGlossary, false},
        {inSight, HXVantageChangeReasonWindowResize, false},
        {centreOutside, HXVantageChangeReasonScrolling, false},
        {centreOutside, HXVantageChangeReasonPresentationMode, false},
        {centreOutside, HXVantageChangeReasonRotation, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reason << " at " << c.frame.origin.x);
        Ref<HXWMovieInfo> info = movieOf(c.frame);
        HXWVynMovieRep* rep = showOne(info);
        ASSERT_TRUE(rep);
        rep->autoplayStart();  // the shared controller stops only the reader's medium
        settle();
        ASSERT_EQ(rateOf(rep), 1);
        // Checked before the change is posted, so a wrong frame is not mistaken for a wrong rule
        // about the reason.
        EXPECT_EQ(rep->isVisibleForVantage(), c.frame == inSight);
        vantage(c.reason);
        EXPECT_EQ(rateOf(rep) != 0, c.keepsPlaying);
        EXPECT_TRUE(rep->isPlaying()) << "paused, the player stays";
        // Stops the movie before the next case puts another one in its place.
        rep->autoplayStop();
    }
}

TEST_F(HXWVynMovieRepTest, TheEndOfTheMovieByLoopOption) {
    // The last three columns are what must hold after the end: whether the player is still there,
    // whether it runs, and whether the poster and its button show.
    const struct {
        int64_t loop;
        bool pinching;
        bool playerStays, playing, poster;
    } cases[] = {
        {1, false, true, true, false},   // back to the start and on
        {0, false, false, false, true},  // the poster and the play button return
        {0, true, true, false, false},   // not in the middle of a pinch
        {2, false, true, false, false},  // any other value: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << (c.pinching ? " pinching" : ""));
        // Two seconds long, so the end comes within the run below.
        Ref<HXWMovieInfo> info = movieOf(kFrame, 2);
        info->setLoopOption(c.loop);
        HXWVynMovieRep* rep = showOne(info);
        ASSERT_TRUE(rep);
        rep->play();
        settle();
        // Called directly, without fingers: the flag alone must keep the player from being taken
        // away under the pinch.
        if (c.pinching) rep->freeTransformWillBegin();
        // With the 0.2 s of settle this makes 2.4 s, past the end of a 2 s movie. A looping one is
        // then about 0.4 s into its second round, hence the check for less than 1 s below.
        OBTestPump::runFor(2.2);
        icc->layoutIfNeeded();
        OBTestPump::drain();
        EXPECT_EQ(rep->isPlaying(), c.playerStays);
        EXPECT_EQ(rateOf(rep) != 0, c.playing);
        // With option 2 the movie is not sent back, so its position is not checked.
        if (c.playerStays && c.loop != 2) {
            EXPECT_LT(rep->player()->currentTime().seconds(), 1) << "sent back to its start";
        }
        EXPECT_EQ(bool(rep->layer()->contents()), c.poster);
        EXPECT_EQ(bool(rep->buttonControlRep()), c.poster);
        // Ends the pinch that was begun by hand, so the rep does not stay in it.
        if (c.pinching) rep->freeTransformDidEndPassedThreshold(false);
        rep->stop();
    }
}

// An autoplaying movie shows no controls and no play button; a tap on the widget or the video toggles it, and it
// never opens from a press.
TEST_F(HXWVynMovieRepTest, AutoplayStartsStopsAndPausesAndATapToggles) {
    Ref<HXWMovieInfo> info = movieOf();
    // Set before the movie is shown, because the rep decides from it whether to have a play
    // button.
    info->setAutoplayConfig(HXWAutoplayConfig::makeWithAutoplayEnabled(true).get());
    HXWVynMovieRep* rep = showOne(info);
    ASSERT_TRUE(rep);
    EXPECT_FALSE(rep->buttonControlRep());
    // No press action, so a tap is free to toggle playback and does not open the widget.
    EXPECT_EQ(rep->pressableAction(), 0);
    EXPECT_FALSE(rep->wantsPressAction());
    // There is no player yet, and this call must neither fail nor make one.
    rep->autoplayStop();  // nothing to stop
    rep->autoplayStart();
    settle();
    ASSERT_TRUE(rep->isPlaying());
    EXPECT_FALSE(rep->moviePlayerViewController()->showsPlaybackControls());
    EXPECT_EQ(rateOf(rep), 1);
    EXPECT_EQ(HXWAVController::sharedController()->autoplayingTransportControllers().size(), 1u);
    Ref<OBPlayer> player(rep->player());
    // Comparing the player below shows that a second start keeps the running one and does not load
    // the movie again.
    rep->autoplayStart();  // playing: nothing
    EXPECT_EQ(rep->player(), player.get());
    rep->autoplayPause();
    EXPECT_EQ(rateOf(rep), 0);
    tapAt({kFrame.origin.x + 20, kFrame.origin.y + 20});
    EXPECT_EQ(rateOf(rep), 1) << "a tap resumes";
    tapAt({kFrame.origin.x + 20, kFrame.origin.y + 20});
    EXPECT_EQ(rateOf(rep), 0) << "and pauses";
    // The player's view can receive the tap in place of the rep. This path must toggle too, and it
    // answers true.
    EXPECT_TRUE(rep->videoTappedForAVPlayerVC_gesture(rep->moviePlayerViewController(), nullptr));
    EXPECT_EQ(rateOf(rep), 1);
    EXPECT_FALSE(vc->showingExpandedWidgetView());
    // Moves the movie well away from its start, so that the position of 0 after autoplayStop
    // proves a rewind.
    OBTestPump::runFor(3);
    rep->autoplayStop();
    EXPECT_EQ(rateOf(rep), 0);
    EXPECT_DOUBLE_EQ(rep->player()->currentTime().seconds(), 0);
    EXPECT_TRUE(HXWAVController::sharedController()->autoplayingTransportControllers().empty());
}

// Narrower than 150 points a movie never plays on the page: its play button fades and the widget opens.
TEST_F(HXWVynMovieRepTest, AFullScreenOnlyMovieOpensFromItsPlayButton) {
    // Exactly at the limit, so it still plays on the page. The next movie is one point narrower.
    Ref<HXWMovieInfo> wide = movieOf({{20, 20}, {150, 100}});
    HXWVynMovieRep* rep = showOne(wide);
    ASSERT_TRUE(rep);
    EXPECT_FALSE(rep->wantsFullscreenOnlyDisplay());
    EXPECT_FALSE(rep->wantsPressAnimation());

    Ref<HXWMovieInfo> narrow = movieOf({{20, 20}, {149, 100}});
    // Showing the narrow movie takes the wide one off the page, so the earlier rep pointer is
    // replaced at once and not used again.
    rep = showOne(narrow);
    ASSERT_TRUE(rep && rep->buttonControlRep());
    EXPECT_TRUE(rep->wantsFullscreenOnlyDisplay());
    EXPECT_TRUE(rep->wantsPressAnimation());
    EXPECT_TRUE(rep->wantsPressAction());
    // Kept before the tap, because the button rep may be gone by the time the opacity is read.
    Ref<UXLayer> buttonLayer = Ref<UXLayer>(rep->buttonControlRep()->layer());
    // The middle of the narrow frame, (94, 70), where the play button is.
    tapAt({20 + 74, 20 + 50});
    OBTestPump::runFor(1.5);
    EXPECT_FALSE(rep->isPlaying()) << "not on the page";
    EXPECT_EQ(buttonLayer->opacity(), 0);
    EXPECT_TRUE(vc->showingExpandedWidgetView());
}

TEST_F(HXWVynMovieRepTest, APinchFadesThePlayButtonOutAndBackAndHidesTheControlsMeanwhile) {
    Ref<HXWMovieInfo> info = movieOf();
    HXWVynMovieRep* rep = showOne(info);
    ASSERT_TRUE(rep && rep->buttonControlRep());
    Ref<UXLayer> buttonLayer = Ref<UXLayer>(rep->buttonControlRep()->layer());
    // Called without a real gesture, so the gesture's controller reports no pinch. That is why
    // animationLayer further down gives the player's layer and not a lifted one.
    rep->freeTransformWillBegin();
    EXPECT_TRUE(rep->isFreeTransformInProgress());
    EXPECT_TRUE(rep->layerUpdatesPaused());
    EXPECT_TRUE(buttonLayer->animationForKey("opacity"));
    // Longer than the fade of 0.25 s, so its completion block has set the final opacity.
    OBTestPump::runFor(0.4);
    EXPECT_EQ(buttonLayer->opacity(), 0);
    rep->freeTransformDidEndPassedThreshold(false);
    EXPECT_FALSE(rep->isFreeTransformInProgress());
    OBTestPump::runFor(0.4);
    EXPECT_EQ(buttonLayer->opacity(), 1);

    // The second half repeats the pinch with a player on the page, where there is no button to
    // fade but there are controls to hide.
    rep->play();
    settle();
    HXAVPlayerViewController* controller = rep->moviePlayerViewController();
    rep->freeTransformWillBegin();
    EXPECT_FALSE(controller->showsPlaybackControls());
    EXPECT_EQ(rep->animationLayer(), playerView(rep)->layer()) << "the player's view travels";
    EXPECT_EQ(rep->rectForCompletion(), playerView(rep)->frame());
    rep->freeTransformDidEndPassedThreshold(false);
    EXPECT_TRUE(controller->showsPlaybackControls()) << "back on the page";
    rep->freeTransformWillBegin();
    // Passing the threshold means the widget opens, so this time the controls must not come back.
    rep->freeTransformDidEndPassedThreshold(true);
    EXPECT_FALSE(controller->showsPlaybackControls()) << "opening: the expanded view shows them";
}

// Two fingers spreading on a movie small enough to gain from it open it in the document view's expanded view, the
// play button faded meanwhile; a stage of 960 × 660 only bounces back. (The movie's own full-screen view, which
// takes the player over, is made by the document view by name; here the general one opens.)
TEST_F(HXWVynMovieRepTest, APinchOpensASmallMovieAndALargeOneOnlyBounces) {
    // 960 x 660 is the smallest stage that gains nothing from opening. The large case runs first,
    // so no expanded view is left over when it expects none.
    const struct {
        GFSize stage;
        bool opens;
    } stages[] = {{{960, 660}, false}, {{300, 200}, true}};
    for (const auto& c : stages) {
        SCOPED_TRACE(testing::Message() << c.stage.width << " x " << c.stage.height);
        Ref<HXWMovieInfo> info = movieOf({{0, 0}, c.stage});
        HXWVynMovieRep* rep = showOne(info);
        ASSERT_TRUE(rep && rep->buttonControlRep());
        Ref<UXLayer> buttonLayer = Ref<UXLayer>(rep->buttonControlRep()->layer());
        // Page point (150, 100) is the centre of the small stage and also lies inside the large
        // one, so the same touches serve both.
        const GFPoint centre = inWindow({150, 100});
        const size_t a = touch->touchDown({centre.x - 30, centre.y}), b = touch->touchDown({centre.x + 30, centre.y});
        bool began = false, faded = false;
        for (int step = 1; step <= 10; ++step) {
            // The fingers start 60 points apart. Half their distance goes from 42 in the first
            // step to 150 in the last, so they end 300 apart, five times as far.
            const GFFloat d = 30 + 12 * step;
            touch->wait(0.02);
            touch->touchMove(a, {centre.x - d, centre.y});
            touch->touchMove(b, {centre.x + d, centre.y});
            // Sampled at each step, because the pinch and the fade are both over by the time the
            // expectations run.
            began = began || rep->isFreeTransformInProgress();
            faded = faded || buttonLayer->animationForKey("opacity");
        }
        touch->touchUp(a);
        touch->touchUp(b);
        OBTestPump::runFor(2.0);
        EXPECT_TRUE(began) << "the pinch is the widget's";
        EXPECT_TRUE(faded) << "the play button fades out";
        EXPECT_FALSE(rep->isFreeTransformInProgress());
        EXPECT_EQ(vc->showingExpandedWidgetView(), c.opens);
    }
}

// The full-screen view takes the running player and hands the same one back: it never stops, and the page shows
// it again where it was.
TEST_F(HXWVynMovieRepTest, TheHandOverKeepsTheSamePlayerRunning) {
    Ref<HXWMovieInfo> info = movieOf();
    HXWVynMovieRep* rep = showOne(info);
    ASSERT_TRUE(rep);
    rep->play();
    settle();
    // Both are held here, as the full-screen view would hold them, so they live on while the rep
    // has let them go.
    Ref<HXAVPlayerViewController> controller(rep->moviePlayerViewController());
    Ref<OBPlayer> player(rep->player());
    // Null is how a taker tells the rep that the player is no longer its own: the rep gives up its
    // delegate role and the view but does not pause.
    rep->setMoviePlayerViewController(nullptr);
    icc->layoutIfNeeded();
    OBTestPump::drain();
    EXPECT_FALSE(rep->isPlaying());
    EXPECT_EQ(player->rate(), 1) << "taken over, not paused";
    EXPECT_FALSE(controller->avPlayerDelegate());
    EXPECT_FALSE(controller->view()->superview());
    EXPECT_TRUE(rep->layer()->contents()) << "the page shows the poster meanwhile";
    // Two more seconds on top of the 0.2 of settle, so a position above 2 shows that playback went
    // on during the hand-over.
    OBTestPump::runFor(2);
    const double at = player->currentTime().seconds();
    EXPECT_GT(at, 2);

    rep->setMoviePlayerViewController(controller.get());
    icc->layoutIfNeeded();
    OBTestPump::drain();
    EXPECT_TRUE(rep->isPlaying());
    // Checked without settle: a player handed back is already loaded, so its view can be placed in
    // the next layout pass.
    EXPECT_TRUE(rep->moviePlayerControllerIsLoaded()) << "no second preroll";
    EXPECT_EQ(rep->player(), player.get());
    EXPECT_EQ(controller->avPlayerDelegate().get(), static_cast<OBObject*>(rep));
    EXPECT_TRUE(showsPlayerOnCanvas(rep));
    EXPECT_EQ(playerView(rep)->frame(), icc->convertUnscaledToBoundsRect(kFrame));
    EXPECT_GE(player->currentTime().seconds(), at) << "time went on";
    EXPECT_EQ(player->rate(), 1);
    // A view already taken into the full-screen view before the player is taken stays there.
    Ref<UXView> fullScreen = UXView::make(window->bounds());
    window->addSubview(fullScreen.get());
    fullScreen->addSubview(controller->view());
    // Above, giving the player up took the view off the page. Here another view already holds it,
    // and the rep must not pull it out from there.
    rep->setMoviePlayerViewController(nullptr);
    EXPECT_EQ(controller->view()->superview(), fullScreen.get());
    rep->setMoviePlayerViewController(controller.get());
    icc->layoutIfNeeded();
    OBTestPump::drain();
    EXPECT_NE(controller->view()->superview(), fullScreen.get()) << "handed back, the page takes it again";
    EXPECT_TRUE(showsPlayerOnCanvas(rep));
    // Handed back, it still hears its end.
    OBTestPump::runFor(10);
    icc->layoutIfNeeded();
    OBTestPump::drain();
    EXPECT_FALSE(rep->isPlaying()) << "played once: back to the poster";
}

TEST_F(HXWVynMovieRepTest, RemovedMidPlayNothingFiresOnTheFreedRep) {
    Ref<HXWMovieInfo> info = movieOf(kFrame, 3);
    HXWVynMovieRep* rep = showOne(info);
    ASSERT_TRUE(rep);
    rep->play();
    settle();
    // Weak references show whether the rep and the controller are really freed. The player is held
    // strongly, so it can go on after they are gone.
    Weak<HXWVynMovieRep> weakRep(rep);
    Ref<OBPlayer> player(rep->player());
    Weak<HXAVPlayerViewController> controller(rep->moviePlayerViewController());
    // An empty page removes the rep while its movie is running.
    display({});
    OBTestPump::drain();
    EXPECT_FALSE(weakRep.lock());
    EXPECT_FALSE(controller.lock()) << "released after the removal";
    EXPECT_EQ(player->rate(), 0) << "paused";
    EXPECT_EQ(playingMedium(), nullptr);
    // From here on the test sets off what the rep used to listen to: a vantage change, the end of
    // the movie and the announcement of another one. An observation left behind would call into
    // freed memory.
    vantage(HXVantageChangeReasonNavigation);
    player->play();
    // The movie lasts 3 s, so 4 s are sure to reach its end.
    OBTestPump::runFor(4);  // its end, with nobody left to hear it
    OBNotificationCenter::defaultCenter()->postNotificationName_object(HXWMPMoviePlayerNowPlayingMovieWillChangeNotification, nullptr);
}

// A movie's file must lie inside its book or be an http(s) address; anything else loads nothing and the poster
// stays.
TEST_F(HXWVynMovieRepTest, AFileTheBookMayNotOpenPlaysNothing) {
    const std::string outside = "file://" + root.path() + "/secret.mp4";
    // The file outside the book exists, so the refusal comes from where it lies and not from its
    // absence.
    std::ofstream(root.path() + "/secret.mp4").put('\0');
    // Among these are a file next to the package, a scheme other than http(s), and a path that
    // starts in the package but climbs out of it with two dots.
    for (const std::string& url : {outside, std::string("ftp://example.com/a.mp4"), package.media("../x.mp4"), std::string()}) {
        Ref<HXWMovieInfo> info = movie(context.get(), package, url, kFrame, posterData(context.get(), kFrame.size));
        HXWVynMovieRep* rep = showOne(info);
        ASSERT_TRUE(rep) << url;
        // A tap, play and autoplayStart are three ways to start a movie, and the address check
        // must hold for each.
        tapAt({kFrame.origin.x + 20, kFrame.origin.y + 20});
        rep->play();
        rep->autoplayStart();
        EXPECT_FALSE(rep->isPlaying()) << url;
        EXPECT_TRUE(rep->layer()->contents()) << url;
        EXPECT_EQ(playingMedium(), nullptr) << url;
    }
    // No announcement either: a movie that may not be opened must not make another rep give up its
    // player.
    EXPECT_EQ(announced, 0);
}
