/*
 * Checks the controller's hooks on a plain instance and on a subclass that replaces two of them,
 * then the fallback for unknown gravities and the sizing of the video view. The subclass overrides
 * by registering selector names, not through C++ virtual methods, so the calls go through the same
 * public hooks in both cases.
 */
#include "platform/ui/UXPlayerViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXPlayerLayer.h"
#include "platform/ui/UXPlayerVideoView.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

namespace {

// A subclass that takes over the Done button and the tap on the video, as the textbook's player does.
class TOwnPlayerViewController : public UXPlayerViewController {
public:
    static Ref<TOwnPlayerViewController> make() {
        // A function-local static registers the class once, before the first instance is made,
        // however often make() is called. The comma expression gives the void call a value to
        // store.
        static const bool registered = (obRegister(OBRegistry::shared()), true);
        (void)registered;
        return makeController<TOwnPlayerViewController>();
    }
    int done = 0, rebuilt = 0;
    static void obRegister(OBRegistry& r) {
        r.def<TOwnPlayerViewController, UXPlayerViewController>("TOwnPlayerViewController")
            .dispatched("doneButtonTapped:", &TOwnPlayerViewController::impl_done)
            .dispatched("playbackControlsDidRebuild", &TOwnPlayerViewController::impl_rebuilt);

    }

private:
    // The constructor is private, so the base class that makes controllers needs access to it.
    friend class UXViewController;
    TOwnPlayerViewController() = default;
    // Sends nothing to super, so the built-in step is skipped and isDismissed() stays false.
    void impl_done(OBObject*) { ++done; }
    void impl_rebuilt() {
        obSendSuper<void>(this, obClassOf<UXPlayerViewController>(), OB_SEL("playbackControlsDidRebuild"));
        ++rebuilt;
        // Each rebuild makes a new child whose Done button is off, so it is switched on again
        // here. The child is null when the controls were just hidden.
        if (playbackControlsViewController()) playbackControlsViewController()->setShowsDoneButton(true);
    }
};

TEST(UXPlayerViewController, TheHooksDoThePlatformsStepsUnlessTakenOver) {
    Ref<UXPlayerViewController> plain = UXPlayerViewController::make();
    // The controls are made as the view loads; without this call the next check would find none.
    plain->loadViewIfNeeded();
    ASSERT_TRUE(plain->playbackControlsViewController());
    EXPECT_FALSE(plain->playbackControlsViewController()->showsDoneButton());
    plain->fullScreenButtonTapped(nullptr);
    EXPECT_TRUE(plain->isFullScreen());
    // Controls start out visible, so one tap hides them.
    plain->videoTapped(nullptr);
    EXPECT_FALSE(plain->playbackControlsViewController()->isVisible());
    plain->mediaSelectionButtonTapped(nullptr);
    EXPECT_TRUE(plain->isMediaSelectionShown());
    plain->doneButtonTapped(nullptr);
    EXPECT_TRUE(plain->isDismissed());
    // Full screen was switched on above, so this shows that Done switches it off.
    EXPECT_FALSE(plain->isFullScreen());

    Ref<TOwnPlayerViewController> own = TOwnPlayerViewController::make();
    own->loadViewIfNeeded();
    // The one rebuild so far came from viewDidLoad.
    EXPECT_EQ(own->rebuilt, 1);
    EXPECT_TRUE(own->playbackControlsViewController()->showsDoneButton());
    own->doneButtonTapped(nullptr);
    EXPECT_EQ(own->done, 1);
    EXPECT_FALSE(own->isDismissed());
    own->setShowsPlaybackControls(false);
    // Hiding the controls counts as a rebuild too, though no new child is made.
    EXPECT_EQ(own->rebuilt, 2);
    EXPECT_FALSE(own->playbackControlsViewController());
}

TEST(UXPlayerViewController, UnknownGravitiesFitTheAspect) {
    Ref<UXPlayerLayer> layer = UXPlayerLayer::make();
    layer->setVideoGravity("sideways");
    EXPECT_EQ(layer->videoGravity(), UXLayerVideoGravityResizeAspect);
    EXPECT_FALSE(layer->displayLatestFrame());  // no player, nothing to show
    EXPECT_FALSE(layer->isReadyForDisplay());
}

}  // namespace

TEST(UXPlayerViewController, TheVideoShowsInAViewOfItsOwnThatFollowsTheViewsSize) {
    Ref<UXPlayerViewController> player = UXPlayerViewController::make();
    player->view()->setFrame({{0, 0}, {320, 180}});
    UXPlayerVideoView* video = player->videoView();
    ASSERT_TRUE(video);
    EXPECT_EQ(video->superview(), player->view());
    EXPECT_EQ(video->playerLayer(), player->playerLayer());
    EXPECT_EQ(player->playerLayer()->superlayer(), video->layer());
    EXPECT_EQ(obClassNamed("UXPlayerVideoView"), video->obClass());
    player->view()->setFrame({{0, 0}, {640, 360}});
    // The new size arrives in two steps: the autoresizing mask carries it to the video view, whose
    // layout then fits the player layer.
    player->view()->layoutIfNeeded();
    EXPECT_EQ(video->bounds().size, (GFSize{640, 360}));
    EXPECT_EQ(player->playerLayer()->bounds().size, (GFSize{640, 360}));
}
