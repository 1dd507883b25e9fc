#include "app/textbook/widgets/media/HXWAVAudioUI.h"
#include "app/textbook/widgets/media/HXWDetailSlider.h"

#include "app/textbook/widgets/media/HXWAVController.h"
#include "app/textbook/widgets/media/HXWAVTransportController.h"
#include "app/textbook/widgets/media/HXWAudioRep.h"
#include "app/textbook/widgets/media/HXWMediaTesting.h"
#include "app/textbook/widgets/reps/HXWCanvasTesting.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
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
    void hideHUDForVendor(OBObject* vendor) {
        if (shown.get() == vendor) shown = nullptr;
    }
    GFRect frameForHUDFromVendor(OBObject*) { return {{20, 250}, {360, 30}}; }
    Ref<OBObject> shown;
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
        host->addChildViewController(vc.get());
    }
    void TearDown() override {
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        PressingCanvasTest::TearDown();
    }
    // A sound in the bar look at the frame, on the page.
    HXWAVAudioUI* showBar(GFRect frame, double seconds = 10) {
        info = sound(context.get(), package, package.media("bar" + std::to_string(count++) + ".m4a", seconds), frame, 1);
        icc->setInfosToDisplay({info});
        icc->layoutIfNeeded();
        OBTestPump::drain();
        rep = dynamic_cast<HXWAudioRep*>(icc->repForInfo(info.get()));
        HXWAVTransportController* controller = rep ? rep->mediaListener() : nullptr;
        return controller ? dynamic_cast<HXWAVAudioUI*>(controller->transportUI()) : nullptr;
    }
    // A press of a button of the bar. (A finger on the page goes to the canvas's recognizers first.)
    void press(UXButton* button) {
        ASSERT_TRUE(button);
        button->sendActionsForControlEvents(UXControlEventTouchUpInside);
        OBTestPump::runFor(0.1);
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
    EXPECT_EQ(HXWAVTransportUI::movieBarFrame({{0, 0}, {600, 300}}, 0), (GFRect{{28, 241}, {545, 49}}));
    EXPECT_EQ(HXWAVTransportUI::movieBarFrame({{0, 0}, {300, 300}}, 10), (GFRect{{10, 241}, {280, 49}}));
}

TEST_F(HXWAVAudioUITest, TheBarShowsOverItsWidgetAndItsTapAreaPlays) {
    HXWAVAudioUI* ui = showBar({{100, 100}, {100, 60}});
    ASSERT_TRUE(ui);
    UXView* bar = ui->movieUIView();
    ASSERT_TRUE(bar->superview()) << "the canvas shows the bar";
    EXPECT_EQ(inCanvasView(bar), (GFRect{{60, 115}, {180, 30}}));
    ASSERT_TRUE(ui->playButton() && ui->hiddenPlayButton());
    EXPECT_EQ(ui->playButton()->frame(), (GFRect{{12, 0}, {18, 30}}));
    EXPECT_EQ(ui->hiddenPlayButton()->frame(), (GFRect{{18, 0}, {162, 30}})) << "the rest of the bar";
    EXPECT_FALSE(ui->wantsScrubber());

    press(ui->hiddenPlayButton());
    EXPECT_TRUE(rep->isPlaying());
    EXPECT_TRUE(ui->wantsScrubber()) << "the slider comes with playback";
    EXPECT_FALSE(ui->hiddenPlayButton()) << "and the tap area goes";
    HXWDetailSlider* slider = ui->scrubber();
    ASSERT_TRUE(slider) << "the detail slider is in the bar";
    EXPECT_EQ(slider->style(), ui->scrubberStyle());
    EXPECT_EQ(slider->delegate(), static_cast<OBObject*>(ui)) << "its commits reach the bar";
    ASSERT_TRUE(obRespondsToSelector(ui, obSel("detailSlider:didChangeValue:")));
    OBTestPump::runFor(1);
    press(ui->playButton());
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
    auto* layout = ui->transportController()->transportLayout();
    layout->layoutTransportUI();
    EXPECT_EQ(bar->frame().size.width, 10);
    ui->setLayoutRect(GFRectZero);
    layout->layoutTransportUI();
    EXPECT_EQ(bar->frame().size.width, 300);
}

TEST_F(HXWAVAudioUITest, OnACompactPageTheSmallBarStartsAndTheHUDShowsWhilePlaying) {
    controller()->compactWidth = true;
    HXWAVAudioUI* ui = showBar({{100, 100}, {300, 60}});
    ASSERT_TRUE(ui);
    ASSERT_TRUE(ui->compactUIView());
    EXPECT_EQ(ui->onCanvasView(), ui->compactUIView());
    EXPECT_FALSE(ui->hiddenPlayButton()) << "no tap area on the full bar of a compact page";
    EXPECT_EQ(ui->movieUIView()->frame(), (GFRect{{20, 250}, {360, 30}})) << "the full bar is the host's heads-up display";
    EXPECT_EQ(ui->playButtonCompactUI()->frame(), (GFRect{{12, 0}, {18, 30}}));
    EXPECT_EQ(ui->hiddenPlayButtonCompactUI()->frame(), (GFRect{{18, 0}, {282, 30}}));

    press(ui->hiddenPlayButtonCompactUI());
    EXPECT_TRUE(rep->isPlaying());
    EXPECT_EQ(host->shown.get(), ui);
    EXPECT_EQ(obSend<UXView*>(host->shown, OB_SEL("viewForHUD")), ui->movieUIView());
    press(ui->playButtonCompactUI());
    EXPECT_TRUE(rep->isPlaying()) << "the page's small bar never pauses";
    rep->pause();
    EXPECT_EQ(host->shown, nullptr);
}

TEST_F(HXWAVAudioUITest, ABarFreedWithItsWidgetIsNeverReachedByItsButtons) {
    HXWAVAudioUI* ui = showBar({{100, 100}, {100, 60}});
    ASSERT_TRUE(ui);
    Ref<UXButton> play(ui->playButton()), tapArea(ui->hiddenPlayButton());
    press(play.get());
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
