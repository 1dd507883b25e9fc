/*
 * Checks how the audiobook now-playing screen looks: constraints, fonts, filters, drawn images and
 * animations, for several view sizes and for night and day. A shared fixture builds the screen
 * from its storyboard on a made-up device, with a fake playback engine, a manual clock and a light
 * sensor fed by hand. A test calls make() first, which sets the device, loads the view and lays it
 * out; layOut() then resizes the same screen, and night() switches its look. Private steps are
 * reached by selector or by underscored methods, so a test can rerun one step and read the result
 * at once.
 */
#include "DXAudiobookNowPlayingViewController.h"
#include "DXImagePlayControl.h"
#include "DXScrubberSlider.h"

#include "app/mediacore/imaging/UXImage+VXAdditions.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/audiobook/DXAudiobookHelper.h"
#include "app/reader/audiobook/DXAudiobookTesting.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFImage.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/system/PSAmbientLightSensor.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerFilter.h"
#include "platform/ui/UXMarqueeLabel.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXStoryboard.h"
#include "platform/ui/UXVolumeView.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using K = DXNowPlayingConstraint;

// The screen as the storyboard makes it, on a device of the size, under the manual clock.
struct DXAudiobookNowPlayingViewControllerAppearance : DXAudiobookLibraryFixture {
    // Declared first, so the members after it are built under the manual clock and destroyed
    // before it goes.
    OBManualClockScope clock{1000};
    // Read while the fixture is constructed, before device() can replace the model, so TearDown
    // puts back what the process had.
    PSDeviceModel savedModel = PSDevice::currentDevice()->model();
    // Must stay ahead of level, whose initializer takes this feed as its sensor; members are
    // initialized in the order of declaration.
    std::shared_ptr<PSAmbientLightTestFeed> light = PSAmbientLightTestFeed::make();
    Ref<FLLightLevelController> level = FLLightLevelController::makeWithSensor(light);
    Ref<DXAudiobookNowPlayingViewController> screen;
    // Held by the fixture, not by the test body, so a helper given to the screen is still alive
    // when TearDown detaches it.
    Ref<DXAudiobookHelper> helper;

    void SetUp() override {
        DXAudiobookLibraryFixture::SetUp();
        // The global switches go on before any test calls make(), so the screen's fonts and engine
        // are the test ones from the moment it loads.
        GFFont::setUsesTestMetrics(true);  // fonts keep the weight asked for
        OBPlaybackEngine::setUsesFakeEngine(true);
        DXAudiobookNowPlayingViewController::registerStoryboard();
    }
    void TearDown() override {
        // The screen lets go of its helper and is released first, then the queue is drained. Work
        // still pending thus runs while the fake engine and test metrics are in force, not after
        // the real ones return.
        if (screen) screen->setHelper(nullptr);
        screen = nullptr;
        OBTestPump::drain();
        OBPlaybackEngine::setUsesFakeEngine(false);
        GFFont::setUsesTestMetrics(false);
        // night() turns automatic night mode on for the whole process; dropping the stored default
        // keeps that choice from reaching the next test.
        OBUserDefaults::standardUserDefaults()->removeObjectForKey(kVXThemeAutoNightModelEnabledKey);
        PSDevice::currentDevice()->setModel(savedModel);
        DXAudiobookLibraryFixture::TearDown();
    }
    void device(GFSize size, bool pad) {
        PSDeviceModel model = savedModel;
        model.idiom = pad ? PSDeviceIdiomPad : PSDeviceIdiomPhone;
        // The device is described upright whatever the view's orientation: {667, 375} gives the
        // same 375 by 667 screen as {375, 667}. Landscape therefore comes only from the view's
        // frame, set in layOut().
        model.screenWidth = std::min(size.width, size.height);
        model.screenHeight = std::max(size.width, size.height);
        // At scale 1 a point is a pixel, so the tests can compare sizes in points with bitmap
        // sizes and pixel rows.
        model.scale = 1;
        PSDevice::currentDevice()->setModel(model);
    }
    // The screen laid out for the view's size.
    DXAudiobookNowPlayingViewController* make(GFSize size, bool pad = false) {
        // The device comes before the storyboard, so that whatever the screen picks by device
        // while loading sees the right model.
        device(size, pad);
        screen = obCast<DXAudiobookNowPlayingViewController>(
            UXStoryboard::storyboardWithName_bundle(DXAudiobookStoryboardName, nullptr)->instantiateInitialViewController());
        EXPECT_TRUE(screen);
        // Set before the view loads, so loading already finds the hand-fed light level.
        screen->setLightLevelController(level.get());
        screen->loadViewIfNeeded();
        layOut(size);
        return screen.get();
    }
    void layOut(GFSize size) {
        // The frame must be in place before the configuration is updated, since the layout is
        // chosen from the view's size. Calling this again on a loaded screen moves it to another
        // layout without rebuilding it.
        screen->view()->setFrame({{0, 0}, size});
        obSend<void>(screen.get(), obSel("_updateConfiguration"));
    }
    // Drives the look through the light level: 1 lux for night, 100 for day. The observer's
    // handler does nothing; the look is applied by the direct updateNightMode() call, which comes
    // after the drain so that the new reading has been delivered.
    void night(bool on) {
        VXTheme::setAutoNightModeEnabled(true);
        level->addObserver_changeHandler(screen.get(), [](FLLightLevelController*) {});
        light->feedLux(on ? 1 : 100);
        OBTestPump::drain();
        screen->updateNightMode();
    }
    // Reports the type of the first filter only. A layer without filters gives an empty string,
    // which is how a test checks that a container has none.
    static std::string filterType(UXView* view) {
        const OBValue& filters = view->layer()->filters();
        if (!filters.isArray() || filters.array().empty()) return "";
        Ref<UXLayerFilter> f = filters.array()[0].objectAs<UXLayerFilter>();
        return f ? f->type() : "";
    }
    static Ref<UXImage> solid(UXColor* color, GFSize size) { return imageWithSolidColor_atSize(color, size); }
};

// The four telling blocks: every constraint takes its key's value, and the fonts their sizes and weights.
TEST_F(DXAudiobookNowPlayingViewControllerAppearance, EachBlockSetsItsConstraintsAndFonts) {
    struct Block {
        const char* name;
        GFSize size;
        bool pad;
        // The expected numbers hang together: on both tablets the cover is centred, (1024 - 725) /
        // 2 = 149.5 and (768 - 432) / 2 = 168, and the transport starts at its lower edge, 241 +
        // 725 = 966 and 232 + 432 = 664. In landscape the cover fills the 375 points of height,
        // and the transport's top of 113 no longer follows from it.
        double coverWidth, coverTop, coverLeft, transportTop, volumeRight, titlesTop;
        double chapterFont, titleFont, timesFont, skipFont, barFont;
        bool overCover;
    } blocks[] = {
        {"Large-P", {375, 667}, false, 375, 0, 0, 375, 19, 360, 17, 12, 11, 11, 20, true},
        {"Large-L", {667, 375}, false, 375, 0, 0, 113, 19, 0, 17, 12, 11, 11, 20, true},
        {"Slabet-P", {768, 1024}, true, 432, 232, 168, 664, -5, 17, 21, 17, 11, 11, 20, false},
        {"MegaPad-P", {1024, 1366}, true, 725, 241, 149.5, 966, -5, 25, 29, 22, 17, 16, 17, false},
    };
    for (const Block& b : blocks) {
        // Each block gets a new screen, so no constant or font can carry over from the block
        // before.
        make(b.size, b.pad);
        DXAudiobookNowPlayingConfiguration* c = screen->configuration();
        // This loop proves that each table row reaches its constraint with its offset, but takes
        // the values from the configuration itself. The literal checks after it pin those values,
        // so a wrong number in the configuration fails too.
        for (const DXNowPlayingConstraintRow& row : DXNowPlayingConstraintTable)
            EXPECT_EQ(screen->constraintConstant(row.constraint), c->valueForKey(row.key) + row.offset) << b.name << " " << row.name;
        EXPECT_EQ(screen->constraintConstant(K::coverWidthConstraint), b.coverWidth) << b.name;
        EXPECT_EQ(screen->constraintConstant(K::coverHeightConstraint), b.coverWidth) << b.name;
        EXPECT_EQ(screen->constraintConstant(K::coverTopConstraint), b.coverTop) << b.name;
        EXPECT_EQ(screen->constraintConstant(K::coverLeftConstraint), b.coverLeft) << b.name;
        EXPECT_EQ(screen->constraintConstant(K::transportTopConstraint), b.transportTop) << b.name;
        EXPECT_EQ(screen->constraintConstant(K::volumeRightInsetConstraint), b.volumeRight) << b.name;
        EXPECT_EQ(screen->constraintConstant(K::titlesTopConstraint), b.titlesTop) << b.name;
        EXPECT_EQ(screen->sleepButtonCenteringPriority(), 750) << b.name;
        EXPECT_TRUE(screen->bookAuthorLabelHeightConstraintActive()) << b.name;
        EXPECT_TRUE(screen->establishedBaselineConstraints()) << b.name;
        // The views stand where the constants say.
        EXPECT_EQ(screen->coverImagePlayControl()->frame(), (GFRect{{b.coverLeft, b.coverTop}, {b.coverWidth, b.coverWidth}})) << b.name;
        EXPECT_EQ(screen->transportContainer()->frame().origin.y, b.transportTop) << b.name;
        struct Font {
            UXFont* font;
            double size;
            int weight;
        } fonts[] = {
            {screen->chapterTitleLabel()->font().get(), b.chapterFont, 500},
            {screen->bookTitleLabel()->font().get(), b.titleFont, 400},
            {screen->bookAuthorLabel()->font().get(), b.titleFont, 400},
            {screen->playedLabel()->font().get(), b.timesFont, 400},
            {screen->toPlayLabel()->font().get(), b.timesFont, 400},
            {screen->skipForwardButton()->titleLabel()->font().get(), b.skipFont, 500},
            {screen->playbackSpeedButton()->titleLabel()->font().get(), b.barFont, 300},
            {screen->sleepButton()->titleLabel()->font().get(), b.barFont, 400},
        };
        for (size_t i = 0; i < std::size(fonts); ++i) {
            EXPECT_EQ(fonts[i].font->pointSize(), fonts[i].size) << b.name << " font " << i;
            EXPECT_EQ(fonts[i].font->gfFont()->face().weight, fonts[i].weight) << b.name << " font " << i;
        }
        // Over the cover the top buttons are 60 % opaque, shadowed, over icon-shaped blurs.
        for (auto [button, blur] : {std::pair{screen->tocButton(), screen->tocBlur()}, std::pair{screen->backButton(), screen->backBlur()}}) {
            // Compared as floats with a tolerance, since 0.6 has no exact binary form and may have
            // passed through a double.
            EXPECT_FLOAT_EQ(float(button->alpha()), b.overCover ? 0.6f : 1.0f) << b.name;
            EXPECT_FLOAT_EQ(button->layer()->shadowOpacity(), b.overCover ? 0.25f : 0) << b.name;
            EXPECT_EQ(button->layer()->shadowRadius(), b.overCover ? 10 : 0) << b.name;
            EXPECT_EQ(blur->isHidden(), !b.overCover) << b.name;
            // The mask is expected in both cases, even where the blur is hidden, so showing the
            // blur later needs no further set-up.
            EXPECT_TRUE(blur->layer()->mask()) << b.name;
        }
        EXPECT_EQ(screen->viewSizeAtLastUpdateConfiguration(), b.size) << b.name;
        // On the largest tablet the transport images are the "_megaPad" ones.
        const GFSize play = screen->playImage()->size();
        // Only the MegaPad-P block is 1366 high, so it alone expects the 66-point image.
        EXPECT_EQ(play, b.size.height == 1366 ? (GFSize{66, 66}) : (GFSize{44, 44})) << b.name;
        // Asked for by its full name, the large image comes back on every device in the table,
        // phones included; the choice by device applies to the plain name.
        EXPECT_EQ(DXAudiobookNowPlayingViewController::_imageNamed("vyn_fl_audiobooks_play_megaPad")->size(), (GFSize{66, 66}));
    }
}

// The status bar's 20 points go above the top toolbar only when the view starts at the window's top and a
// status bar shows.
TEST_F(DXAudiobookNowPlayingViewControllerAppearance, TheStatusBarAllowance) {
    // Made before any application exists, so the first reading shows the padding alone.
    make({375, 667});
    const double padding = screen->configuration()->topToolbarTopPadding();
    auto top = [&] { return screen->constraintConstant(K::topToolbarTopLayoutGuideVerticalSpaceConstraint); };
    EXPECT_EQ(top(), padding);  // no application, no status bar
    Ref<UXApplication> app = UXApplication::make();
    app->launchWithOptions({});
    ASSERT_EQ(UXApplication::sharedApplication(), app.get());
    ASSERT_EQ(screen->statusBarHeight(), 20);
    // The allowance is worked out only when the configuration is updated, so each change of
    // application or frame is followed by another update before top() is read.
    obSend<void>(screen.get(), obSel("_updateConfiguration"));
    EXPECT_EQ(top(), padding + 20);
    // The view now starts below the bar and still ends at 20 + 647 = 667. The bar no longer covers
    // it, so the allowance must go again.
    screen->view()->setFrame({{0, 20}, {375, 647}});
    obSend<void>(screen.get(), obSel("_updateConfiguration"));
    EXPECT_EQ(top(), padding);
}

// Starts on a tablet, where the top toolbar isn't over the cover and so takes a filter like the
// other three containers.
TEST_F(DXAudiobookNowPlayingViewControllerAppearance, NightAndDayLooks) {
    make({768, 1024}, true);
    // Night comes twice, so the switch is tested in both directions and the second night must undo
    // what day set.
    for (bool dark : {true, false, true}) {
        night(dark);
        EXPECT_EQ(screen->isNightMode(), dark);
        for (UXLabel* label : {screen->chapterTitleLabel(), screen->bookTitleLabel(), screen->bookAuthorLabel()})
            EXPECT_TRUE(label->textColor()->isEqual((dark ? UXColor::whiteColor() : UXColor::blackColor()).get())) << dark;
        const std::string kind(dark ? UXFilterVibrantDark : UXFilterVibrantLight);
        for (UXView* v : {screen->bottomToolbarContainer(), screen->transportContainer(), screen->titlesContainer(), screen->topToolbarContainer()})
            EXPECT_EQ(filterType(v), kind) << dark;
        EXPECT_EQ(screen->preferredStatusBarStyle(), dark ? UXStatusBarStyleLightContent : UXStatusBarStyleDefault);
        // Compares the drawn image itself, not its pixels: within one mode, repeated calls to
        // _volumeThumbImage() must give the same bitmap.
        EXPECT_EQ(screen->volumeThumbTrackingView()->image()->gfImage(), screen->_volumeThumbImage()->gfImage());
        // Kept in a Ref because drawn refers into it; a temporary would be released at the end of
        // the statement.
        Ref<UXImage> volumeThumb = screen->_volumeThumbImage();
        const GFImage& drawn = *volumeThumb->gfImage();
        // The middle pixel lies well inside the shape, away from its edges. Both colours are
        // neutral, so the red channel alone tells white from grey.
        const GFPixel thumb = drawn.pixelAt(drawn.width() / 2, drawn.height() / 2);
        EXPECT_EQ(thumb.red > 200, !dark) << "the day thumb is white, the night one grey";
        EXPECT_TRUE(screen->tocButton()->tintColor()->isEqual(UXColor::whiteColor().get()));
    }
    // Over the cover (a phone) the top toolbar takes no filter, and its buttons dim at night.
    layOut({375, 667});
    night(true);
    EXPECT_EQ(filterType(screen->topToolbarContainer()), "");
    EXPECT_TRUE(screen->tocButton()->tintColor()->isEqual(UXColor::colorWithWhite_alpha(1, 0.7).get()));
    EXPECT_EQ(screen->preferredStatusBarStyle(), UXStatusBarStyleLightContent);
}

// The scrubber's and the volume slider's drawn images, and the playback controls never mirror.
TEST_F(DXAudiobookNowPlayingViewControllerAppearance, ScrubberAndVolumeImages) {
    make({375, 667});
    screen->updateNightMode();  // as the view appears
    // The accessor is typed as the base slider; the cast also proves that the storyboard made the
    // scrubber class.
    auto* scrubber = dynamic_cast<DXScrubberSlider*>(screen->progressSlider());
    ASSERT_NE(scrubber, nullptr);
    EXPECT_EQ(scrubber->trackRectHorizontalInset(), 4);
    EXPECT_EQ(scrubber->fineScrubbingVerticalRange(), 220);
    EXPECT_TRUE(scrubber->fineScrubbing());
    EXPECT_EQ(scrubber->semanticContentAttribute(), UXSemanticContentAttributePlayback);
    EXPECT_EQ(scrubber->effectiveUserInterfaceLayoutDirection(), UXUserInterfaceLayoutDirectionLeftToRight);
    EXPECT_EQ(scrubber->minimumTrackImageForState(UXControlStateNormal)->size(), (GFSize{4, 4}));
    EXPECT_EQ(scrubber->maximumTrackImageForState(UXControlStateNormal)->size(), (GFSize{4, 4}));
    EXPECT_EQ(scrubber->minimumValueImage()->size(), (GFSize{4, 4}));
    EXPECT_EQ(scrubber->trackBreadcrumbImageForState(UXControlStateNormal)->size(), (GFSize{4, 4}));
    Ref<UXImage> thumb = scrubber->thumbImageForState(UXControlStateNormal);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->size(), (GFSize{2, 28}));
    // The shape from the track's top down, in the tint blue; clear above it.
    EXPECT_EQ(thumb->gfImage()->pixelAt(0, 20).argb(), 0xff007affu);
    // Row 20 of the 28 lies in the drawn shape and row 2 above it, so the two pixels together show
    // where the shape begins.
    EXPECT_EQ(thumb->gfImage()->pixelAt(0, 2).alpha, 0);
    UXVolumeView* volume = screen->volumeView();
    ASSERT_TRUE(volume);
    EXPECT_FALSE(volume->showsRouteButton());
    EXPECT_TRUE(volume->routeButton()->isHidden());
    EXPECT_EQ(volume->maximumVolumeSliderImageForState(UXControlStateNormal)->size(), (GFSize{3, 3}));
    // A template image is coloured by its view's tint, so one drawing serves both the night and
    // day looks.
    EXPECT_EQ(volume->maximumVolumeSliderImageForState(UXControlStateNormal)->renderingMode(), UXImageRenderingMode::AlwaysTemplate);
    EXPECT_EQ(screen->volumeMinImageView()->image()->renderingMode(), UXImageRenderingMode::AlwaysTemplate);
    // The drawn thumb stands over the real one, which is hidden; neither the overlay nor the thumb takes touches.
    ASSERT_TRUE(screen->volumeThumbView());
    EXPECT_TRUE(screen->volumeThumbView()->isHidden());
    EXPECT_EQ(screen->volumeThumbTrackingView()->superview(), screen->volumeThumbPinningView());
    EXPECT_EQ(screen->volumeThumbPinningView()->superview(), screen->view());
    EXPECT_EQ(screen->volumeThumbPinningView()->hitTest_withEvent({10, 10}, nullptr), nullptr);
}

// A new image in the same content mode animates the layer's contents; another mode cross-fades through the
// temporary view, which goes once the fade ran.
TEST_F(DXAudiobookNowPlayingViewControllerAppearance, CrossFadeVersusContentsAnimation) {
    make({375, 667});
    auto* cover = dynamic_cast<DXImagePlayControl*>(screen->coverImagePlayControl());
    ASSERT_NE(cover, nullptr);
    Ref<UXImage> red = solid(UXColor::redColor().get(), {32, 32}), blue = solid(UXColor::blueColor().get(), {32, 16});
    // Image and mode are set directly, without a transition, to give a known start: red, filling.
    // The first transition keeps that mode and the second changes it.
    cover->setImage(red);
    cover->setContentMode(UXViewContentModeScaleAspectFill);
    screen->_transitionCoverImageTo_contentMode_animated(blue, UXViewContentModeScaleAspectFill, true);
    EXPECT_EQ(cover->mainImageView()->image(), blue);
    EXPECT_TRUE(cover->mainImageView()->layer()->animationForKey("animateContents"));
    EXPECT_FALSE(cover->mainImageView()->layer()->animationForKey("fadeInAnimation"));
    EXPECT_TRUE(cover->temporaryImageView()->isHidden());
    // Lets the contents animation finish, so the next transition starts from blue at rest.
    OBTestPump::runFor(0.5);
    screen->_transitionCoverImageTo_contentMode_animated(red, UXViewContentModeScaleAspectFit, true);
    // The temporary view takes over the old picture with its old mode, blue and filling, while the
    // main view has the new pair at once. Each picture so keeps its own shape during the fade.
    UXImageView* temporary = cover->temporaryImageView();
    EXPECT_EQ(cover->mainImageView()->image(), red);
    EXPECT_EQ(cover->mainImageView()->contentMode(), UXViewContentModeScaleAspectFit);
    EXPECT_FALSE(cover->mainImageView()->layer()->animationForKey("animateContents"));
    EXPECT_TRUE(cover->mainImageView()->layer()->animationForKey("fadeInAnimation"));
    EXPECT_FALSE(temporary->isHidden());
    EXPECT_EQ(temporary->image(), blue);
    EXPECT_EQ(temporary->contentMode(), UXViewContentModeScaleAspectFill);
    EXPECT_TRUE(temporary->layer()->animationForKey("fadeOutAnimation"));
    // The layer's own opacity is already at its end value while the animation shows the fade, so
    // the old cover doesn't flash back when the animation is removed.
    EXPECT_EQ(temporary->layer()->opacity(), 0);
    OBTestPump::runFor(0.5);
    EXPECT_TRUE(temporary->isHidden());
    // The temporary view must drop its image as well as hide, or it would hold on to the old cover
    // until the next fade.
    EXPECT_FALSE(temporary->image());
    EXPECT_TRUE(temporary->layer()->animationKeys().empty());
}

// All three labels must have their marquee running, but only the chapter's is checked for
// scrolling, because only its text is set here to be wider than the screen.
TEST_F(DXAudiobookNowPlayingViewControllerAppearance, RestartingTheMarqueeScrollsTheTitlesFromTheirStart) {
    make({375, 667});
    auto* chapter = dynamic_cast<UXMarqueeLabel*>(screen->chapterTitleLabel());
    ASSERT_NE(chapter, nullptr);
    chapter->setText("A chapter title far too long to stand in the width of a phone's screen at once");
    screen->_restartMarquee();
    for (UXLabel* label : {screen->chapterTitleLabel(), screen->bookTitleLabel(), screen->bookAuthorLabel()}) {
        auto* marquee = dynamic_cast<UXMarqueeLabel*>(label);
        ASSERT_NE(marquee, nullptr);
        EXPECT_TRUE(marquee->marqueeEnabled());
        EXPECT_TRUE(marquee->marqueeRunning());
    }
    EXPECT_TRUE(chapter->isScrolling());
    // Holding the first animation keeps its address from being reused, so a different pointer
    // after the second restart does mean a new animation, begun from the title's start.
    Ref<UXAnimation> first = chapter->scrollLayer()->animationForKey(UXMarqueeLabel::scrollAnimationKey);
    ASSERT_TRUE(first);
    screen->_restartMarquee();
    Ref<UXAnimation> again = chapter->scrollLayer()->animationForKey(UXMarqueeLabel::scrollAnimationKey);
    EXPECT_TRUE(again);
    EXPECT_NE(again, first);
}

// The cover the helper's block hands over, however large, is held to the decode's bound, and the blur behind it
// to the screen's size, however large the background's frame.
TEST_F(DXAudiobookNowPlayingViewControllerAppearance, AHugeCoverAndFrameAllocateNothingAbsurd) {
    addBook("Book", {{"Book - Part 1", 60}});
    // Very wide and only 16 high: the long side is over the bound while the bitmap stays cheap to
    // make. Halving it to 4096 by 8 keeps the proportions.
    const GFSize huge{8192, 16};
    Ref<UXImage> wide = solid(UXColor::redColor().get(), huge);
    ASSERT_TRUE(wide);
    // The block ignores the size it is asked for and always returns the full image, so the bound
    // has to be applied by the receiver. It captures the Ref by value, which keeps the image alive
    // as long as the block.
    Ref<OBBlock> block = OBBlock::make(std::function<Ref<UXImage>(GFSize)>([wide](GFSize) { return wide; }));
    helper = DXAudiobookHelper::makeWithAssetUrl_options(OBURL::URLWithString("audiobook://medialibrary?albumTitle=Book"),
                                                         {{std::string(DXHelperImageMetadataCoverBlockKey), OBValue(Ref<OBObject>(block))}});
    ASSERT_TRUE(helper);
    make({375, 667});
    screen->setHelper(helper.get());
    Ref<UXImage> cover = screen->_coverImage();
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->gfImage()->width(), 4096u);
    EXPECT_EQ(cover->gfImage()->height(), 8u);
    // A background a thousand screens tall blurs at the screen's size only.
    screen->backgroundView()->setFrame({{0, 0}, {375, 667000}});
    screen->updateNightMode();
    Ref<UXImage> blurred = screen->backgroundView()->image();
    ASSERT_TRUE(blurred);
    // Both sides are held to 667, the screen's longer side, so the check doesn't depend on the
    // orientation used for the blur.
    EXPECT_LE(blurred->size().height, 667);
    EXPECT_LE(blurred->size().width, 667);
    // The control on the screen must show the reduced cover too, not the 8192-wide original.
    EXPECT_EQ(dynamic_cast<DXImagePlayControl*>(screen->coverImagePlayControl())->image()->gfImage()->width(), 4096u);
}

}  // namespace
