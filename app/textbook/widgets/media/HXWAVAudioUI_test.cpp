/*
 * Puts a sound on a page canvas, drives its control bar as a reader's finger would, and checks
 * where the bar lies, what it shows and what the sound does. showBar in the fixture builds the
 * sound and returns its bar, leaving the audio rep in a member; a test then sends touches and asks
 * the rep and the bar for the outcome. Frame arithmetic and image loading are checked on their
 * own, without a page.
 */
#include "app/textbook/widgets/media/HXWAVAudioUI.h"
#include "app/textbook/widgets/media/HXWDetailSlider.h"

#include "app/textbook/widgets/media/HXWAVController.h"
#include "app/textbook/widgets/media/HXWAVTransportController.h"
#include "app/textbook/widgets/media/HXWAudioRep.h"
#include "app/textbook/widgets/media/HXWMediaTesting.h"
#include "app/textbook/widgets/reps/HXWCanvasTesting.h"

#include "app/textbook/model/HXUtilities.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXViewController.h"

#include <gtest/gtest.h>

using namespace hxwtest;
using namespace hxwmediatest;

namespace {

// The book view as far as the bar asks it: where a heads-up display goes, and which vendor shows one.
class THUDHost : public UXViewController {
public:
    static Ref<THUDHost> make() { return adopt(new THUDHost()); }
    void showHUDForVendor(OBObject* vendor) { shown = Ref<OBObject>(vendor); }
    // Ignores a vendor that is not the one on show, so a late hide from one bar cannot take down
    // another's display.
    void hideHUDForVendor(OBObject* vendor) {
        if (shown.get() == vendor) shown = nullptr;
    }
    GFRect frameForHUDFromVendor(OBObject*) { return {{20, 250}, {360, 30}}; }
    Ref<OBObject> shown;
    // The static flag outlives each test, so SetUp may call this every time without defining the
    // class twice.
    static void registerOnce() {
        static const bool once = [] {
            if (!obProtocolNamed("HXHUDHosting")) OBRegistry::shared().protocol("HXHUDHosting");
            OBRegistry::shared()
                .def<THUDHost, UXViewController>("THXWHUDHost")
                .adopts("HXHUDHosting")
                .exposed("showHUDForVendor:", &THUDHost::showHUDForVendor)
                .exposed("hideHUDForVendor:", &THUDHost::hideHUDForVendor)
                .exposed("frameForHUDFromVendor:", &THUDHost::frameForHUDFromVendor);
            return true;
        }();
        (void)once;
    }

private:
    THUDHost() = default;
};

class HXWAVAudioUITest : public PressingCanvasTest {
protected:
    void SetUp() override {
        THUDHost::registerOnce();
        PressingCanvasTest::SetUp();
        host = THUDHost::make();
        // The fixture never hands the host to the bar; being the parent of the canvas's view
        // controller is the link by which it can be found.
        host->addChildViewController(vc.get());
    }
    void TearDown() override {
        // Takes the sound off the canvas while the window and host still exist, so its rep and bar
        // go before the base fixture is torn down.
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        PressingCanvasTest::TearDown();
    }
    // A sound in the bar look at the frame, on the page.
    HXWAVAudioUI* showBar(GFRect frame, double seconds = 10, bool withEnd = true) {
        info = sound(context.get(), package, package.media("bar" + std::to_string(count++) + ".m4a", seconds), frame, 1);
        if (withEnd) info->setEndTime(seconds);  // as the book gives it: the bar's slider spans start to end
        icc->setInfosToDisplay({info});
        icc->layoutIfNeeded();
        OBTestPump::drain();
        // Another kind of rep or bar makes a cast give null, and showBar then returns null, which
        // the tests check before going on.
        rep = dynamic_cast<HXWAudioRep*>(icc->repForInfo(info.get()));
        HXWAVTransportController* controller = rep ? rep->mediaListener() : nullptr;
        return controller ? dynamic_cast<HXWAVAudioUI*>(controller->transportUI()) : nullptr;
    }
    // A finger tap at a point of a view of the bar, on the window over the page's canvas, as a reader's lands.
    void tapAt(UXView* view, GFPoint local) {
        // ASSERT_TRUE leaves only the function it stands in: after a failure here no touch is
        // sent, but the calling test carries on.
        ASSERT_TRUE(view && view->window());
        const size_t finger = touch->touchDown(view->convertPoint_toView(local, nullptr));
        touch->wait(0.05);
        touch->touchUp(finger);
        OBTestPump::runFor(0.5);
    }
    // A tap on the middle of a button of the bar.
    void tap(UXView* button) {
        ASSERT_TRUE(button);
        tapAt(button, {GFRectGetMidX(button->bounds()), GFRectGetMidY(button->bounds())});
    }
    // The view a finger at a point of the bar lands on.
    UXView* hitInBar(HXWAVTransportUI* ui, GFPoint local) {
        // Starts at the window and not at the bar, so a view lying over the bar, or the page
        // behind it, can be the answer.
        return window->hitTest_withEvent(ui->movieUIView()->convertPoint_toView(local, nullptr), nullptr);
    }
    GFRect inCanvasView(UXView* view) { return view->superview()->convertRect_toView(view->frame(), icc->canvasView()); }

    FakeEngineScope fake;
    Package package{root.path()};
    Ref<THUDHost> host;
    Ref<HXWMovieInfo> info;
    HXWAudioRep* rep = nullptr;
    int count = 0;
};

}  // namespace

TEST(HXWAVAudioUI, BarSizesAndPlaces) {
    // In the first row the 300-point width is kept and the bar is 30 high, so it starts at 50 +
    // (100 - 30) / 2 = 85. In the last, 400 / 2 = 200 is the width, centred on x 200, so x is 100.
    const struct {
        GFRect widget;
        double scale;
        GFRect bar;
    } cases[] = {
        {{{100, 50}, {300, 100}}, 1, {{100, 85}, {300, 30}}},    // between 180 and 545: the widget's width, centred high
        {{{100, 50}, {100, 40}}, 1, {{60, 55}, {180, 30}}},      // narrower than 180: 180, centred on it
        {{{0, 0}, {600, 30}}, 1, {{28, 0}, {545, 30}}},          // wider than 545: 545, centred (27.5 rounds up)
        {{{0.4, 0.6}, {299.2, 99}}, 1, {{0, 35}, {300, 30}}},    // made integral first
        {{{0, 0}, {400, 100}}, 2, {{100, 35}, {200, 30}}},       // at twice the scale: the unscaled size about the centre
    };
    for (const auto& c : cases) EXPECT_EQ(HXWAVAudioUI::audioBarFrame(c.widget, c.scale), c.bar) << c.widget.size.width;
    // Both bars end 10 points above the bottom, 300 - 49 - 10 = 241, whether the second argument
    // is 0 or 10. That argument acts on the sides: 600 is still capped at 545, while 300 less 10
    // on either side leaves 280.
    EXPECT_EQ(HXWAVTransportUI::movieBarFrame({{0, 0}, {600, 300}}, 0), (GFRect{{28, 241}, {545, 49}}));
    EXPECT_EQ(HXWAVTransportUI::movieBarFrame({{0, 0}, {300, 300}}, 10), (GFRect{{10, 241}, {280, 49}}));
}

TEST_F(HXWAVAudioUITest, ASoundWithoutAnEndSpansItsWholeLengthOnceItPlays) {
    HXWAVAudioUI* ui = showBar({{100, 100}, {300, 60}}, 90, false);
    ASSERT_TRUE(ui);
    EXPECT_EQ(rep->mediaListener()->duration(), 0) << "nothing is known before it plays";
    tap(ui->hiddenPlayButton());
    ASSERT_TRUE(rep->isPlaying());
    ASSERT_TRUE(ui->scrubber());
    EXPECT_DOUBLE_EQ(rep->mediaListener()->duration(), 90);
    EXPECT_DOUBLE_EQ(ui->scrubber()->duration(), 90) << "the slider spans the sound";
    EXPECT_TRUE(ui->scrubber()->detailScrubbingAvailableForCurrentDuration());
}

TEST_F(HXWAVAudioUITest, TheBarShowsOverItsWidgetAndItsTapAreaPlays) {
    // The widget is narrower than the 180-point minimum, so the bar is centred on it: x = 100 + 50
    // - 90 = 60 and y = 100 + (60 - 30) / 2 = 115.
    HXWAVAudioUI* ui = showBar({{100, 100}, {100, 60}});
    ASSERT_TRUE(ui);
    UXView* bar = ui->movieUIView();
    ASSERT_TRUE(bar->superview()) << "the canvas shows the bar";
    EXPECT_EQ(inCanvasView(bar), (GFRect{{60, 115}, {180, 30}}));
    ASSERT_TRUE(ui->playButton() && ui->hiddenPlayButton());
    // The play button covers x 12 to 30 and the hidden one 18 to 180, so they overlap by 12
    // points. tap() presses the middle of the hidden one, at 99, clear of that overlap.
    EXPECT_EQ(ui->playButton()->frame(), (GFRect{{12, 0}, {18, 30}}));
    EXPECT_EQ(ui->hiddenPlayButton()->frame(), (GFRect{{18, 0}, {162, 30}})) << "the rest of the bar";
    EXPECT_FALSE(ui->wantsScrubber());

    tap(ui->hiddenPlayButton());
    EXPECT_TRUE(rep->isPlaying());
    EXPECT_TRUE(ui->wantsScrubber()) << "the slider comes with playback";
    EXPECT_FALSE(ui->hiddenPlayButton()) << "and the tap area goes";
    HXWDetailSlider* slider = ui->scrubber();
    ASSERT_TRUE(slider) << "the detail slider is in the bar";
    EXPECT_EQ(slider->style(), ui->scrubberStyle());
    EXPECT_EQ(slider->delegate(), static_cast<OBObject*>(ui)) << "its commits reach the bar";
    ASSERT_TRUE(obRespondsToSelector(ui, obSel("detailSlider:didChangeValue:")));
    // Plays on past the 0.1 s mark, below which a bar that is not playing gives up its slider.
    OBTestPump::runFor(1);
    tap(ui->playButton());
    EXPECT_TRUE(rep->isPaused());
    EXPECT_TRUE(ui->wantsScrubber()) << "paused past 0.1 s it stays";
    rep->stop();
    rep->changeCurrentTimeTo(0.05);
    ui->timeChanged(0.05);
    EXPECT_FALSE(ui->wantsScrubber()) << "stopped at its start it goes";
    EXPECT_TRUE(ui->hiddenPlayButton());
}

TEST_F(HXWAVAudioUITest, AnUnchangedFrameLaysNothingOutAgain) {
    HXWAVAudioUI* ui = showBar({{100, 100}, {300, 60}});
    ASSERT_TRUE(ui);
    UXView* bar = ui->movieUIView();
    bar->setFrame({{0, 0}, {10, 10}});  // a change the bar would undo on any layout
    // The layout skips a rect equal to the one the bar has stored, so the stray 10-point width
    // survives the first call.
    auto* layout = ui->transportController()->transportLayout();
    layout->layoutTransportUI();
    EXPECT_EQ(bar->frame().size.width, 10);
    // Clearing the stored rect makes the next layout differ from it, so the bar gets its 300-point
    // width back.
    ui->setLayoutRect(GFRectZero);
    layout->layoutTransportUI();
    EXPECT_EQ(bar->frame().size.width, 300);
}

TEST_F(HXWAVAudioUITest, OnACompactPageTheSmallBarStartsAndTheHUDShowsWhilePlaying) {
    // Has to be set before showBar, because the bar takes its compact form while it is being set
    // up.
    controller()->compactWidth = true;
    HXWAVAudioUI* ui = showBar({{100, 100}, {300, 60}});
    ASSERT_TRUE(ui);
    ASSERT_TRUE(ui->compactUIView());
    EXPECT_EQ(ui->onCanvasView(), ui->compactUIView());
    EXPECT_FALSE(ui->hiddenPlayButton()) << "no tap area on the full bar of a compact page";
    EXPECT_EQ(ui->movieUIView()->frame(), (GFRect{{20, 250}, {360, 30}})) << "the full bar is the host's heads-up display";
    EXPECT_EQ(ui->playButtonCompactUI()->frame(), (GFRect{{12, 0}, {18, 30}}));
    EXPECT_EQ(ui->hiddenPlayButtonCompactUI()->frame(), (GFRect{{18, 0}, {282, 30}}));

    tap(ui->hiddenPlayButtonCompactUI());
    EXPECT_TRUE(rep->isPlaying());
    EXPECT_EQ(host->shown.get(), ui);
    EXPECT_EQ(obSend<UXView*>(host->shown, OB_SEL("viewForHUD")), ui->movieUIView());
    tap(ui->playButtonCompactUI());
    EXPECT_TRUE(rep->isPlaying()) << "the page's small bar never pauses";
    rep->pause();
    EXPECT_EQ(host->shown, nullptr);
}

TEST_F(HXWAVAudioUITest, ABarFreedWithItsWidgetIsNeverReachedByItsButtons) {
    HXWAVAudioUI* ui = showBar({{100, 100}, {100, 60}});
    ASSERT_TRUE(ui);
    // Strong references keep the two buttons alive past their bar, so that their actions can still
    // be fired at the end.
    Ref<UXButton> play(ui->playButton()), tapArea(ui->hiddenPlayButton());
    tap(play.get());
    // Tells whether the bar is really freed without keeping it alive. Once the canvas is emptied,
    // ui dangles and must not be used.
    Weak<HXWAVTransportUI> weakUI(ui);
    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    OBTestPump::runFor(1);
    EXPECT_FALSE(weakUI.lock()) << "the bar goes with its widget";
    EXPECT_FALSE(play->superview());
    play->sendActionsForControlEvents(UXControlEventTouchUpInside);  // nothing left to act on
    tapArea->sendActionsForControlEvents(UXControlEventTouchUpInside);
    EXPECT_EQ(HXWAVController::sharedController()->playingTransportController(), nullptr);
}


// Where a finger lands on a playing bar: the play button's mark takes touches 10 points around it, the
// slider's thumb 15 points around it, all within the bar; the rest of the bar is no control.
TEST_F(HXWAVAudioUITest, TouchZonesOfThePlayingBar) {
    // With 600 seconds to play, the short playback in this test hardly moves the thumb, which
    // stays near the left end and leaves the track on the right free.
    HXWAVAudioUI* ui = showBar({{100, 100}, {300, 60}}, 600);
    ASSERT_TRUE(ui);
    tap(ui->hiddenPlayButton());
    ASSERT_TRUE(rep->isPlaying());
    HXWDetailSlider* slider = ui->scrubber();
    ASSERT_TRUE(slider && !slider->isHidden());
    UXView* bar = ui->movieUIView();
    UXView* button = ui->playButton();
    slider->layoutIfNeeded();
    // The hit frame reaches 15 points beyond the thumb on each side. The inset takes that margin
    // off, and the rows below add 14.5 or 15.5 to probe either side of its edge.
    const GFRect thumb = slider->convertRect_toView(GFRectInset(slider->_thumbHitFrame(), 15, 15), bar);
    const GFFloat mid = GFRectGetMidY(thumb);
    // The play button spans x 12 to 30, so with its margin it runs from 2 to 40: 2 and 39.5 land
    // on it, 1.5 and 41 on the bar.
    const struct {
        GFPoint at;
        UXView* lands;
        const char* what;
    } cases[] = {
        {{21, 15}, button, "the play mark"},
        {{2, 15}, button, "10 points left of it"},
        {{39.5, 15}, button, "10 points right of it"},
        {{1.5, 15}, bar, "past the button's margin"},
        {{41, 15}, bar, "between the button's margin and the slider"},
        {{GFRectGetMidX(thumb), mid}, slider, "the thumb"},
        {{GFRectGetMinX(thumb) - 14.5, mid}, slider, "15 points left of the thumb"},
        {{GFRectGetMaxX(thumb) + 14.5, mid}, slider, "15 points right of it"},
        {{GFRectGetMaxX(thumb) + 15.5, mid}, bar, "past the thumb's margin"},
        {{GFRectGetMidX(thumb), 0.5}, slider, "the top of the bar above the thumb"},
        {{GFRectGetMaxX(slider->frame()) - 10, mid}, bar, "the track far from the thumb"},
    };
    for (const auto& c : cases) EXPECT_EQ(hitInBar(ui, c.at), c.lands) << c.what;
    // The bar is 30 high, so -5 and 35 lie within 10 points of the button's frame but outside the
    // bar, which must win.
    for (GFPoint outside : {GFPoint{21, -5}, GFPoint{21, 35}})
        EXPECT_FALSE(hitInBar(ui, outside)->isDescendantOfView(bar)) << "the margins stay inside the bar";

    // A finger in the button's margin pauses and plays again.
    tapAt(bar, {4, 15});
    EXPECT_TRUE(rep->isPaused());
    tapAt(bar, {4, 15});
    EXPECT_TRUE(rep->isPlaying());
}

// A drag of the thumb on the page scrubs: the page's canvas leaves the finger to the slider, whose commits seek.
TEST_F(HXWAVAudioUITest, DraggingTheThumbOnThePageSeeks) {
    HXWAVAudioUI* ui = showBar({{100, 100}, {300, 60}}, 600);
    ASSERT_TRUE(ui);
    tap(ui->hiddenPlayButton());
    HXWDetailSlider* slider = ui->scrubber();
    ASSERT_TRUE(slider);
    slider->layoutIfNeeded();
    const GFRect hit = slider->_thumbHitFrame();
    const GFPoint start = slider->convertPoint_toView({GFRectGetMidX(hit), GFRectGetMidY(hit)}, nullptr);
    const double before = ui->transportController()->currentTime();
    const size_t finger = touch->touchDown(start);
    // Moves 45 points in three steps and not in one jump, so the slider sees a drag pass its dead
    // zone.
    for (GFFloat dx : {15, 30, 45}) {
        touch->wait(0.02);
        touch->touchMove(finger, {start.x + dx, start.y});
    }
    EXPECT_TRUE(slider->isTracking());
    touch->touchUp(finger);
    OBTestPump::runFor(0.2);
    // The track's width turns points into seconds: on a track of 225 points, 45 would be 600 * 45
    // / 225 = 120 s. The tolerance of 5 s leaves room for the playback that goes on around the
    // drag.
    const GFFloat track = slider->trackRectForBounds(slider->bounds()).size.width;
    EXPECT_NEAR(ui->transportController()->currentTime(), before + 600 * 45 / track, 5) << "the whole 45 points, once out of the dead zone";
    EXPECT_TRUE(rep->isPlaying());
}

// The generic bar's images are the engine's, as the audio bar's: its background stretches its middle pixel both ways.
TEST(HXWAVTransportUI, TheBarsImagesLoadFromTheEngineBundle) {
    for (const char* name : {"fl_media_movie_transport_bg", "fl_media_movie_transport_btn_play-N", "fl_media_movie_transport_btn_play-P",
                             "fl_media_movie_transport_btn_pause-N", "fl_media_movie_transport_btn_pause-P",
                             "fl_media_audio_transport_bg", "fl_media_audio_transport_btn_play", "fl_media_audio_transport_btn_pause"}) {
        Ref<UXImage> image = UXImage::imageNamed_inBundle_compatibleWithTraitCollection(name, HXBundle(), nullptr);
        ASSERT_TRUE(image) << name;
        if (std::string_view(name).find("_btn_") != std::string_view::npos) {
            EXPECT_LE(image->size().width, 18) << name << " fits its 18-point button";
        }
    }
    Ref<HXWAVTransportUI> ui = HXWAVTransportUI::makeWithTransportController(nullptr);
    UXLayer* layer = ui->movieUIView()->layer();
    ASSERT_TRUE(layer->contents());
    // contentsCenter is in fractions of the image: the stretched part begins at the half and
    // measures 1/21 each way, one pixel of a 21-pixel image.
    EXPECT_EQ(layer->contentsCenter(), (GFRect{{0.5, 0.5}, {GFFloat(1.0 / 21), GFFloat(1.0 / 21)}}));
    ASSERT_TRUE(ui->playButton());
    EXPECT_TRUE(ui->playButton()->imageForState(UXControlStateNormal));
}
