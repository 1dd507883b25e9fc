/*
 * Builds covers from drawn images of known size, loads them in a 320 by 480 window and reads back
 * frames, alphas and outlets after each setter. Expected frames follow from one rule: the image is
 * scaled by the smaller of the two box-to-image ratios and centred in what is left. The state
 * tests change a property and check the view at once, without running an animation to its end. The
 * last test puts the cover into an asset container and checks that its size is passed on.
 */
#include "app/library/booksviews/FLLibraryBookCoverViewController.h"

#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/mediacore/views/VXTouchInsetsButton.h"
#include "app/reader/shell/controls/FLClassicScrubberTrack.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXVisualEffectView.h"

namespace {

// Draws an opaque image at scale 1, so its size in points is its size in pixels. The tests depend
// on the size alone; the colour is arbitrary. The image has to be taken before the context is
// ended, since ending it removes the current context.
Ref<UXImage> imageOfSize(GFSize size) {
    UXGraphicsBeginImageContextWithOptions(size, true, 1);
    UXGraphicsGetCurrentContext()->setFillColorRGBA(0.2, 0.4, 0.8, 1);
    UXGraphicsGetCurrentContext()->fillRect({{0, 0}, size});
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

class FLLibraryBookCoverViewControllerTest : public UXToolkitTest {
protected:
    // Held by the fixture so the window outlives each test body. Its 320 by 480 size is the box
    // behind the preferred sizes expected below; another size would change them all.
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
};

}  // namespace

TEST_F(FLLibraryBookCoverViewControllerTest, FitsTheCoverIntoTheBoxCentred) {
    struct Case {
        GFSize image, box;
        GFRect fitted;
    };
    // In the first row the ratios are 320/400 = 0.8 and 480/100 = 4.8, so 0.8 gives 320 by 80 and
    // the top margin is (480 - 80) / 2 = 200. The last row shows that a small image is enlarged:
    // the ratios 30 and 10 give 100 by 100, with a left margin of (300 - 100) / 2 = 100.
    const Case cases[] = {
        {{400, 100}, {320, 480}, {{0, 200}, {320, 80}}},     // wider: fills the width, centred vertically
        {{100, 400}, {320, 480}, {{100, 0}, {120, 480}}},    // taller: fills the height, centred horizontally
        {{160, 240}, {320, 480}, {{0, 0}, {320, 480}}},      // the same ratio: the box
        {{10, 10}, {300, 100}, {{100, 0}, {100, 100}}},
    };
    for (const Case& c : cases) EXPECT_EQ(FLLibraryBookCoverViewController::fittedFrame(c.image, c.box), c.fitted);
}

TEST_F(FLLibraryBookCoverViewControllerTest, LoadsFittedToTheWindowAndKeepsPillAndTrackOnTheCover) {
    Ref<FLLibraryBookCoverViewController> cover = FLLibraryBookCoverViewController::initWithCoverImage(imageOfSize({100, 200}));
    ASSERT_NE(cover->backgroundColor(), nullptr) << "white until set";
    // Clearing the default white before the load shows that a null colour is carried to the view
    // as it is, with no fallback.
    cover->setBackgroundColor(nullptr);
    cover->setProgressText("Downloading");  // stored before the view loads
    // Reading an outlet does not load the view, so the label is still null here; the call to
    // view() below is what loads it and applies the stored text.
    EXPECT_EQ(cover->label(), nullptr);
    UXView* view = cover->view();
    EXPECT_EQ(view->backgroundColor(), nullptr);
    // For the 100 by 200 image the ratios are 3.2 and 2.4, so 2.4 gives 240 by 480. The size is
    // known before the view gets its own frame.
    EXPECT_EQ(cover->preferredContentSize(), (GFSize{240, 480}));
    EXPECT_EQ(cover->label()->text(), "Downloading");
    EXPECT_EQ(cover->labelEffectView()->alpha(), 1);
    EXPECT_EQ(cover->progressTrack()->alpha(), 0) << "no value: no track";
    // The distances are worked out in the layout pass, so the frame must be set and the layout
    // forced before they are read.
    view->setFrame({{0, 0}, {320, 480}});
    view->layoutIfNeeded();
    // The cover leaves (320 - 240) / 2 = 40 on each side, and the designed distance of 16 is added
    // to it. The cover fills the height, so the bottom margin is 0 and the pill keeps its plain
    // 24.
    EXPECT_EQ(cover->progressTrackLeadingConstraint(), 40 + 16);
    EXPECT_EQ(cover->progressTrackTrailingConstraint(), 40 + 16);
    EXPECT_EQ(cover->labelBottomConstraint(), 24);
    EXPECT_EQ(cover->coverImageViewController()->view()->frame(), (GFRect{{40, 0}, {240, 480}}));
    EXPECT_EQ(cover->coverAnimationSourceFrame(), (GFRect{{40, 0}, {240, 480}}));
    EXPECT_EQ(view->subviews().size(), 6u);
    // The position in the subview list decides what covers what: inserted later in the list, the
    // cover would hide the back button.
    EXPECT_EQ(view->subviews()[3], cover->coverImageViewController()->view()) << "below the back button's blur";
}

TEST_F(FLLibraryBookCoverViewControllerTest, ProgressTextAndValueShowAndHide) {
    Ref<FLLibraryBookCoverViewController> cover = FLLibraryBookCoverViewController::initWithCoverImage(imageOfSize({100, 150}));
    cover->loadViewIfNeeded();
    EXPECT_EQ(cover->labelEffectView()->alpha(), 0);
    cover->setProgressText("Downloading 10%");
    // Setting an equal text again must leave the pill shown.
    cover->setProgressText(std::string("Downloading 10%"));
    EXPECT_EQ(cover->labelEffectView()->alpha(), 1);
    cover->setProgressText(std::nullopt);
    EXPECT_EQ(cover->labelEffectView()->alpha(), 0) << "nil fades the pill out";
    // An empty string is a set value, unlike nullopt, yet it must not bring the pill back.
    cover->setProgressText("");
    EXPECT_EQ(cover->labelEffectView()->alpha(), 0) << "empty text shows no pill";

    // Zero is a set value too, so the track has to be chosen by whether there is a value and not
    // by whether it is above zero.
    cover->setProgressValue(0.0);
    EXPECT_EQ(cover->progressTrack()->alpha(), 1) << "0 shows the track";
    EXPECT_EQ(cover->progressTrack()->readingProgress(), 0);
    cover->setProgressValue(0.4);
    EXPECT_FLOAT_EQ(float(cover->progressTrack()->readingProgress()), 0.4f);
    // The loading part stays full while the reading part carries the download's value.
    EXPECT_EQ(cover->progressTrack()->loadingProgress(), 1);
    cover->setProgressValue(std::nullopt);
    EXPECT_EQ(cover->progressTrack()->alpha(), 0);
}

TEST_F(FLLibraryBookCoverViewControllerTest, BackButtonStatusBarAndCoverAnimation) {
    Ref<FLLibraryBookCoverViewController> cover = FLLibraryBookCoverViewController::initWithCoverImage(imageOfSize({100, 150}));
    // Asked before the view was ever shown, the views to fade load it.
    OBArray fade = cover->coverAnimationHostTopViewsToFadeOut();
    // Stops the test on a wrong count, since the lines below index the array without a check.
    ASSERT_EQ(fade.size(), 4u);
    EXPECT_EQ(fade[0].object().get(), cover->labelEffectView());
    EXPECT_EQ(fade[1].object().get(), cover->progressTrack());
    EXPECT_EQ(fade[2].object().get(), cover->backBlur());
    EXPECT_EQ(fade[3].object().get(), cover->backButton());
    // With the back button off, its views are still in the fade list, but the blur is invisible
    // and the button takes no touches.
    EXPECT_FALSE(cover->backButton()->isUserInteractionEnabled());
    EXPECT_EQ(cover->backBlur()->alpha(), 0);
    cover->setShowBackButton(true);
    EXPECT_TRUE(cover->backButton()->isUserInteractionEnabled());
    EXPECT_EQ(cover->backBlur()->alpha(), 1);
    EXPECT_FLOAT_EQ(float(cover->backButton()->alpha()), 0.6f);
    EXPECT_EQ(cover->backButton()->touchInsets(), (GFEdgeInsets{-10, -10, -10, -10}));

    EXPECT_TRUE(cover->prefersStatusBarHidden()) << "hidden without an override";
    // The cover holds its override weakly, so this local reference has to live until the status
    // bar has been asked.
    Ref<UXViewController> library = UXViewController::make();
    cover->setStatusBarOverrideViewController(library.get());
    EXPECT_FALSE(cover->prefersStatusBarHidden());
    // Sent by selector to check the registered name as well as the method; the item is ignored, so
    // null still yields the cover.
    EXPECT_EQ(obSend<Ref<OBObject>>(cover.get(), OB_SEL("coverAnimationHostSourceForItem:"), static_cast<OBObject*>(nullptr)), cover);

    // Prepare and finalize are a pair: without the second call the cover would stay hidden after
    // the animation.
    cover->coverAnimationSourcePrepare();
    EXPECT_TRUE(cover->imageView()->isHidden());
    cover->coverAnimationSourceFinalize();
    EXPECT_FALSE(cover->imageView()->isHidden());
    EXPECT_EQ(cover->coverAnimationSourceImage(), cover->coverImage());
}

TEST_F(FLLibraryBookCoverViewControllerTest, ContainerTakesThePlaceholdersSize) {
    Ref<FLLibraryBookCoverViewController> cover = FLLibraryBookCoverViewController::initWithCoverImage(imageOfSize({100, 400}));
    Ref<FLAssetPresentingViewController> container = FLAssetPresentingViewController::makeWithAssetID_placeholder("A1", cover.get());
    container->loadViewIfNeeded();
    // The ratios 3.2 and 1.2 make the 100 by 400 image 120 by 480, and the container reports that
    // size as its own.
    EXPECT_EQ(container->preferredContentSize(), (GFSize{120, 480}));
    EXPECT_TRUE(cover->view()->isDescendantOfView(container->view()));
    // Starts at -1, which neither report passes, so the final 0.5 can only have come through the
    // block.
    double reported = -1;
    container->reportDownloadProgress(0.5, false);  // no block yet: nothing
    container->setDownloadProgressBlock([&](double progress, bool) { reported = progress; });
    container->reportDownloadProgress(0.5, false);
    EXPECT_EQ(reported, 0.5);
}
