// The full-screen movie end to end: movie reps on a canvas of the real document view, which makes, presents and
// tears down the movie view, on the fake engine and the manual clock.

#include "app/textbook/widgets/media/HXWVynExpandedMovieViewController.h"

#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "app/textbook/widgets/canvas/HXCanvasCreate.h"
#include "app/textbook/widgets/media/HXAVPlayerViewController.h"
#include "app/textbook/widgets/media/HXWMediaTesting.h"
#include "app/textbook/widgets/media/HXWVynMovieRep.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/media/OBPlayer.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

using namespace hxwmediatest;

// Declared by hand so that SetUp can call the registration itself.
void obRegisterLibrary_app_textbook_documentview(OBRegistry&);

namespace {

// The base fixture supplies the document view (vc), its window and the root folder. This one adds
// a canvas on top of the window, a touch driver and a fake media engine, so a test can go from a
// touch on the page to the movie view that vc makes.
class HXWVynExpandedMovieViewControllerOnDocumentViewTest : public hxdocumentviewtest::DocumentViewTest {
protected:
    // 320 points wide, well over the 150 below which a movie plays only full screen, so with this
    // frame a movie can play on the page.
    static constexpr GFRect kFrame{{100, 50}, {320, 180}};

    void SetUp() override {
        // SetUp runs for every test, but a function-local static is initialised once per process,
        // so the classes are registered a single time. The comma expression merely gives the call
        // a value to store.
        static const bool once = (obRegisterLibrary_app_textbook_documentview(OBRegistry::shared()), true);
        (void)once;
        DocumentViewTest::SetUp();
        open({false, true, false, {{3}}, {700, 500}});
        // A failed ASSERT leaves SetUp with the later members still null, and TearDown runs all
        // the same, which is why it checks vc, icc and cvc before using them.
        ASSERT_TRUE(HXCanvasCreateWithClass(vc.get(), &icc, &cvc, obClassOf<HXInteractiveCanvasController>(), nullptr));
        cvc->view()->setFrame(window->bounds());
        window->addSubview(cvc->view());
        context = RVPObjectContext::make();
        touch = UXTouchDriver::driverForWindow(window.get());
    }
    void TearDown() override {
        // The movie view goes first, while the page rep it came from still exists. With nothing
        // expanded the cast gives null and this step is skipped.
        if (vc)
            if (auto* expanded = dynamic_cast<HXWExpandedViewController*>(vc->expandedViewController().get())) expanded->teardown();
        if (icc) {
            // An empty list followed by a layout removes the reps while their canvas is still
            // whole. The drain after it lets work they queued run before the controllers are torn
            // down.
            icc->setInfosToDisplay({});
            icc->layoutIfNeeded();
        }
        OBTestPump::drain();
        if (cvc) cvc->teardown();
        if (icc) icc->teardown();
        OBTestPump::drain();
        DocumentViewTest::TearDown();
    }
    // Puts one movie on the canvas, in unscaled canvas coordinates, replacing whatever was shown.
    // The rep exists only after the layout, and the result is null if the canvas made some other
    // kind of rep, so callers assert it.
    HXWVynMovieRep* showMovie(GFRect frame = kFrame, double seconds = 30) {
        // The counter gives each movie of a test its own file: m0.mp4, then m1.mp4.
        info = movie(context.get(), package, package.media("m" + std::to_string(count++) + ".mp4", seconds), frame);
        icc->setInfosToDisplay({Ref<RVDInfo>(info)});
        icc->layoutIfNeeded();
        OBTestPump::drain();
        return dynamic_cast<HXWVynMovieRep*>(icc->repForInfo(info.get()));
    }
    // Two conversions: unscaled canvas points to the canvas view's bounds, then to the window (a
    // null target view), which is the space the touch driver works in.
    GFPoint inWindow(GFPoint unscaled) { return icc->canvasView()->convertPoint_toView(icc->convertUnscaledToBoundsPoint(unscaled), nullptr); }
    // The finger stays down for 0.1 s, and the half second after the lift gives the recognizers
    // and whatever they start time to run.
    void tapAt(GFPoint unscaled) {
        const size_t finger = touch->touchDown(inWindow(unscaled));
        touch->wait(0.1);
        touch->touchUp(finger);
        OBTestPump::runFor(0.5);
    }
    // Layout comes after the clock has moved, so that changes made by timers and animations reach
    // the reps; the drain then runs what the layout queued.
    void settle(double seconds = 0.2) {
        OBTestPump::runFor(seconds);
        icc->layoutIfNeeded();
        OBTestPump::drain();
    }
    // Played on the page until its player shows.
    OBPlayer* playInline(HXWVynMovieRep* rep) {
        // The player is read after settling because play() need not have produced it on return. It
        // may still be null, so tests assert it.
        rep->play();
        settle();
        return rep->player();
    }
    // Null both when nothing is expanded and when the expanded view is of another kind, so a
    // non-null result also proves which class the document view chose.
    HXWVynExpandedMovieViewController* movieView() const {
        return dynamic_cast<HXWVynExpandedMovieViewController*>(vc->expandedViewController().get());
    }
    // Being the rep's controller is not enough: its view must be in a window and sit directly in
    // the rep's reparenting view. Asking isViewLoaded first keeps the check from loading a view
    // itself.
    bool showsPlayerOnCanvas(HXWVynMovieRep* rep) {
        HXAVPlayerViewController* c = rep->moviePlayerViewController();
        UXView* view = c && c->isViewLoaded() ? c->view() : nullptr;
        return view && view->window() && view->superview() == rep->reparentingView();
    }
    void vantage(std::string_view reason) {
        OBDictionary userInfo;
        userInfo.set(std::string(HXVantageChangeReasonKey), std::string(reason));
        OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(HXVantageDidChangeNotification, nullptr, userInfo);
    }

    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
    Ref<RVPObjectContext> context;
    Ref<UXTouchDriver> touch;
    // Declared after icc and cvc, so this scope ends before those references are released;
    // TearDown has torn both controllers down by then.
    FakeEngineScope fake;
    Package package{root.path()};
    Ref<HXWMovieInfo> info;
    int count = 0;
};

}  // namespace

// Poster, playing inline, full screen by the player's button with the same player and its time going on, closed
// by Done: the page shows that player again, still playing.
TEST_F(HXWVynExpandedMovieViewControllerOnDocumentViewTest, APageMovieGoesFullScreenAndBackWithoutABreak) {
    HXWVynMovieRep* rep = showMovie();
    ASSERT_TRUE(rep);
    EXPECT_FALSE(rep->isPlaying()) << "the poster";
    Ref<OBPlayer> player(playInline(rep));
    ASSERT_TRUE(player);
    // Held by reference because the controller changes hands: the rep's own pointer is null while
    // the movie is full screen.
    Ref<HXAVPlayerViewController> controller(rep->moviePlayerViewController());
    OBTestPump::runFor(2);
    // A player started afresh would be below this after the 1.5 s opening, since about two seconds
    // have already played on the page.
    const double before = player->currentTime().seconds();

    controller->fullScreenButtonTapped(nullptr);
    OBTestPump::runFor(1.5);
    Ref<HXWVynExpandedMovieViewController> expanded(movieView());
    ASSERT_TRUE(expanded) << "the document view shows a video in the movie view";
    EXPECT_EQ(expanded->expandedRepControllerState(), 2);
    EXPECT_EQ(expanded->delegate(), static_cast<OBObject*>(vc.get()));
    EXPECT_EQ(expanded->expandedRepSourceRep(), static_cast<OBObject*>(rep));
    EXPECT_EQ(expanded->moviePlayerViewController(), controller.get()) << "the same player";
    EXPECT_FALSE(rep->moviePlayerViewController());
    EXPECT_EQ(controller->view()->superview(), expanded->view());
    EXPECT_EQ(expanded->view()->superview(), vc->rootSuperview());
    EXPECT_EQ(player->rate(), 1);
    EXPECT_GT(player->currentTime().seconds(), before) << "its time goes on";
    EXPECT_TRUE(vc->view()->isUserInteractionEnabled()) << "the pages take touches again once it is up";

    OBTestPump::runFor(1);
    // Read just before Done, as a lower bound for the position after closing. Equality is accepted
    // there because Done pauses the player.
    const double full = player->currentTime().seconds();
    controller->doneButtonTapped(nullptr);
    EXPECT_EQ(player->rate(), 0) << "Done pauses";
    OBTestPump::runFor(1.5);
    // The canvas needs a layout after the hand-back before the player's view can be expected in
    // the rep again.
    settle();
    EXPECT_FALSE(vc->showingExpandedWidgetView());
    EXPECT_TRUE(expanded->wasTornDown()) << "the document view tears it down once it has closed";
    EXPECT_EQ(expanded->expandedRepControllerState(), 4);
    EXPECT_FALSE(expanded->isDismissing());
    EXPECT_EQ(rep->moviePlayerViewController(), controller.get()) << "handed back";
    EXPECT_EQ(rep->player(), player.get());
    EXPECT_TRUE(showsPlayerOnCanvas(rep)) << "the page shows the player, not the poster";
    EXPECT_GE(player->currentTime().seconds(), full);
}

// A pinch outwards on the playing page movie opens it with its player; a pinch inwards past the threshold closes it
// onto the page again.
TEST_F(HXWVynExpandedMovieViewControllerOnDocumentViewTest, APinchOpensAPlayingMovieAndAnotherClosesIt) {
    HXWVynMovieRep* rep = showMovie();
    ASSERT_TRUE(rep);
    Ref<OBPlayer> player(playInline(rep));
    Ref<HXAVPlayerViewController> controller(rep->moviePlayerViewController());
    // The fingers go from 60 to 300 points apart around the movie's centre, five times the
    // starting span.
    touch->pinch(inWindow({GFRectGetMidX(kFrame), GFRectGetMidY(kFrame)}), 60, 300, 0.3, 10);
    OBTestPump::runFor(2);
    Ref<HXWVynExpandedMovieViewController> expanded(movieView());
    ASSERT_TRUE(expanded);
    ASSERT_EQ(expanded->expandedRepControllerState(), 2);
    EXPECT_EQ(expanded->moviePlayerViewController(), controller.get());
    EXPECT_EQ(player->rate(), 1);
    const double opened = player->currentTime().seconds();

    const GFRect full = window->bounds();
    // From 400 to 60 points is a scale of 0.15, far past the point where a release closes the
    // movie.
    touch->pinch({GFRectGetMidX(full), GFRectGetMidY(full)}, 400, 60, 0.3, 10);
    OBTestPump::runFor(2);
    settle();
    EXPECT_FALSE(vc->showingExpandedWidgetView());
    EXPECT_EQ(rep->moviePlayerViewController(), controller.get());
    EXPECT_EQ(player->rate(), 1) << "still playing on the page";
    // Strictly greater, unlike after Done: a pinch does not pause, so the position must have moved
    // on.
    EXPECT_GT(player->currentTime().seconds(), opened);
    EXPECT_TRUE(showsPlayerOnCanvas(rep));
}

// A movie under 150 points wide plays only full screen: its play button opens it playing, and closing leaves the
// page its poster.
TEST_F(HXWVynExpandedMovieViewControllerOnDocumentViewTest, AFullScreenOnlyMovieExpandsToPlayAndLeavesItsPosterBehind) {
    // One point under the 150 limit, so the case sits right at the edge.
    const GFRect narrow{{20, 20}, {149, 100}};
    HXWVynMovieRep* rep = showMovie(narrow);
    ASSERT_TRUE(rep && rep->wantsFullscreenOnlyDisplay());
    tapAt({GFRectGetMidX(narrow), GFRectGetMidY(narrow)});
    OBTestPump::runFor(1.5);
    Ref<HXWVynExpandedMovieViewController> expanded(movieView());
    ASSERT_TRUE(expanded);
    EXPECT_EQ(expanded->expandedRepControllerState(), 2);
    EXPECT_FALSE(rep->isPlaying()) << "never on the page";
    // This controller belongs to the movie view and is not handed to the page, so the reference
    // keeps it for the checks after closing.
    Ref<HXAVPlayerViewController> own(expanded->moviePlayerViewController());
    ASSERT_TRUE(own);
    OBPlayer* player = expanded->player();
    EXPECT_EQ(player->rate(), 1);
    EXPECT_GT(player->currentTime().seconds(), 0.5);

    own->doneButtonTapped(nullptr);
    OBTestPump::runFor(1.5);
    settle();
    EXPECT_FALSE(vc->showingExpandedWidgetView());
    EXPECT_FALSE(rep->isPlaying()) << "the poster again";
    EXPECT_EQ(player->rate(), 0);
    // viewIfLoaded is asked first so that the check cannot load a view just to find it has no
    // superview.
    EXPECT_FALSE(own->viewIfLoaded() && own->view()->superview());
}

// Full screen, the movie plays on through scrolling, rotation and resizes; only navigating stops it.
TEST_F(HXWVynExpandedMovieViewControllerOnDocumentViewTest, AnExpandedMovieStopsOnlyOnNavigation) {
    HXWVynMovieRep* rep = showMovie();
    ASSERT_TRUE(rep);
    Ref<OBPlayer> player(playInline(rep));
    rep->moviePlayerViewController()->fullScreenButtonTapped(nullptr);
    OBTestPump::runFor(1.5);
    ASSERT_TRUE(movieView());
    // Navigation has to stay last: it stops the player, and nothing here starts it again, so a
    // case after it that expects a rate of 1 would fail.
    const struct {
        std::string_view reason;
        float rate;
    } cases[] = {{HXVantageChangeReasonScrolling, 1},
                 {HXVantageChangeReasonRotation, 1},
                 {HXVantageChangeReasonWindowResize, 1},
                 {HXVantageChangeReasonNavigation, 0}};
    for (const auto& c : cases) {
        vantage(c.reason);
        OBTestPump::runFor(0.1);
        EXPECT_EQ(player->rate(), c.rate) << c.reason;
    }
}
