// The kit's toolbar and popover buttons and the media player's state.
#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/frameworks/rvreading/app/RVKPopoverBasedViewController.h"
#include "platform/frameworks/rvreading/canvas/RVKAVPlayerController.h"
#include "platform/ui/UXBarButtonItem.h"

namespace {

class RVKPopoverBasedViewControllerAccessibility : public RVKKitAccessibilityTest {};

TEST_F(RVKPopoverBasedViewControllerAccessibility, CloseAndTipsButtonsAreNamed) {
    Ref<RVKPopoverBasedViewController> screen = RVKPopoverBasedViewController::make();
    // The screen acts as the target of its own button, and the label is read from the item it
    // returns, so the name has to be on the item itself.
    Ref<UXBarButtonItem> close = screen->p_newCloseImageBarButtonWithTarget_action(screen.get(), obSel("dismissPopoverAnimated:"));
    EXPECT_EQ(UXAccessibility::label(close.get()), "Done");
    // Naming the button must leave its behaviour alone: the item still carries the selector that
    // was passed in when it was made.
    EXPECT_EQ(close->action(), obSel("dismissPopoverAnimated:")) << "the screen's own item";
    Ref<UXBarButtonItem> tips = screen->toolbarButtonItemForCoachingTipsWithTarget_action(screen.get(), obSel("showCoachingTips:"));
    EXPECT_EQ(UXAccessibility::label(tips.get()), "Tips");
    EXPECT_EQ(UXAccessibility::hint(tips.get()), "Shows tips for this screen");
    // The screen exists but nothing has been presented from it, so the accessor has to answer null
    // rather than hand out a popover.
    EXPECT_EQ(obSend<Ref<OBObject>>(screen.get(), obSel("rvaxPopoverController")), nullptr) << "no popover shown";
}

TEST_F(RVKPopoverBasedViewControllerAccessibility, APlayerThatHasNotPlayedIsNotPlaying) {
    // The player gets null data and no play call follows, yet the question must still be answered
    // with a plain false.
    Ref<RVKAVPlayerController> player = RVKAVPlayerController::makeWithData(nullptr);
    EXPECT_FALSE(obSend<bool>(player.get(), obSel("rvaxIsPlaying")));
}

}  // namespace
