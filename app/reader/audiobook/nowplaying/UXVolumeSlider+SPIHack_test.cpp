#include "UXVolumeSlider+SPIHack.h"

#include "platform/ui/UXTesting.h"
#include "platform/ui/UXVolumeSlider.h"

namespace {

class UXVolumeSliderSPIHackTest : public UXToolkitTest {};

TEST_F(UXVolumeSliderSPIHackTest, TheThumbsImageViewIsTheLastSubviewWhenItIsAnImageView) {
    Ref<UXVolumeSlider> slider = UXVolumeSlider::make({{0, 0}, {200, 34}});
    slider->setValue(0.5);
    UXImageView* thumb = vx_thumbImageView(slider.get());
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->superview(), slider.get());
    // Laid out, it stands where the slider draws its thumb.
    const GFRect bounds = slider->bounds();
    EXPECT_EQ(thumb->frame(), slider->thumbRectForBounds_trackRect_value(bounds, slider->trackRectForBounds(bounds), 0.5));
    // Another view on top: no thumb to be found.
    Ref<UXView> cover = UXView::make();
    slider->addSubview(cover.get());
    EXPECT_EQ(vx_thumbImageView(slider.get()), nullptr);
    EXPECT_EQ(vx_thumbImageView(nullptr), nullptr);
}

}  // namespace
