/*
 * Lays the image view over a smaller button in a visible window and asks for hits inside and
 * outside the button.
 */
#include "DXAudioNoHitImageView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTesting.h"

namespace {

class DXAudioNoHitImageViewTest : public UXToolkitTest {};

TEST_F(DXAudioNoHitImageViewTest, TouchesGoToTheButtonBeneath) {
    Ref<UXWindow> window = makeVisibleWindow({200, 200});
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
    button->setFrame({{0, 0}, {100, 100}});
    window->addSubview(button.get());
    // Added last and twice the button's width and height, so it lies on top at both points tried:
    // (50, 50) over the button, (150, 150) over bare window.
    Ref<DXAudioNoHitImageView> over = DXAudioNoHitImageView::make({{0, 0}, {200, 200}});
    window->addSubview(over.get());
    EXPECT_EQ(window->hitTest_withEvent({50, 50}, nullptr), button.get());
    EXPECT_EQ(window->hitTest_withEvent({150, 150}, nullptr), window.get());  // nothing beneath: the window
    EXPECT_EQ(over->hitTest_withEvent({50, 50}, nullptr), nullptr);
    EXPECT_TRUE(obIsKindOfClass(over.get(), obClassNamed("UXImageView")));
}

}  // namespace
