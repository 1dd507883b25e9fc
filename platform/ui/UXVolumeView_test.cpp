#include "platform/ui/UXVolumeView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"

// This program has no audio session (the media layer binds it: see platform/media's volume tests).
class UXVolumeViewTest : public UXToolkitTest {};

TEST_F(UXVolumeViewTest, TheSliderSpansTheViewAndIsOffWithoutASession) {
    Ref<UXVolumeView> view = UXVolumeView::make({{0, 0}, {280, 60}});
    view->layoutIfNeeded();
    UXVolumeSlider* slider = view->volumeSlider();
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->superview(), view.get());
    EXPECT_DOUBLE_EQ(slider->frame().size.width, 280);
    EXPECT_DOUBLE_EQ(GFRectGetMidY(slider->frame()), 30);
    EXPECT_EQ(view->sizeThatFits({500, 500}), (GFSize{500, UXVolumeView::preferredHeight}));
    EXPECT_FALSE(UXVolumeSlider::audioSession());
    EXPECT_FALSE(slider->isEnabled());
    view->setShowsVolumeSlider(false);
    EXPECT_TRUE(slider->isHidden());

    // Made by name (a storyboard's scene), with its slider.
    Ref<OBObject> made = obClassNamed("UXVolumeView")->makeInstance();
    auto* byName = dynamic_cast<UXVolumeView*>(made.get());
    ASSERT_TRUE(byName);
    byName->initWithFrame({{0, 0}, {100, 34}});
    EXPECT_TRUE(byName->volumeSlider());
    EXPECT_EQ(byName->subviews().size(), 1u);
}
