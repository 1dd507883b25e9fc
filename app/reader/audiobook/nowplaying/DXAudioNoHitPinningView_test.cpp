/*
 * Pins a plain view to a button, moves the button, and checks both the content's frame and who
 * takes the touch.
 */
#include "DXAudioNoHitPinningView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTesting.h"

namespace {

class DXAudioNoHitPinningViewTest : public UXToolkitTest {};

TEST_F(DXAudioNoHitPinningViewTest, ItsContentFollowsTheSourceWhileTouchesGoBeneath) {
    Ref<UXWindow> window = makeVisibleWindow({300, 300});
    Ref<UXButton> source = UXButton::buttonWithType(UXButtonTypeCustom);
    source->setFrame({{20, 30}, {40, 40}});
    window->addSubview(source.get());
    Ref<DXAudioNoHitPinningView> pinning = DXAudioNoHitPinningView::make(window->bounds());
    window->addSubview(pinning.get());
    Ref<UXView> drawn = UXView::make();
    pinning->setContentView(drawn.get());
    pinning->setSourceView(source.get());
    EXPECT_EQ(drawn->frame(), source->frame());
    // Moving the source after pinning shows that the content follows later changes, not just the
    // frame it had when set. The point (140, 50) used below is the centre of this new frame, 120 +
    // 20 by 30 + 20.
    source->setFrame({{120, 30}, {40, 40}});
    EXPECT_EQ(drawn->frame(), source->frame());
    // The content lies over the button, yet the button takes the touch.
    EXPECT_EQ(window->hitTest_withEvent({140, 50}, nullptr), source.get());
    EXPECT_EQ(pinning->hitTest_withEvent({140, 50}, nullptr), nullptr);
    EXPECT_TRUE(obIsKindOfClass(pinning.get(), obClassNamed("UXPinningView")));
}

}  // namespace
