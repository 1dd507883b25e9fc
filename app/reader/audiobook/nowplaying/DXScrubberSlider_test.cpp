/*
 * Checks that the slider's inset narrows its track and that the thumb keeps to the narrowed track,
 * using a plain VXCustomSlider as the reference for vertical placement.
 */
#include "DXScrubberSlider.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"

class DXScrubberSliderTest : public UXToolkitTest {};

// The inset narrows the track from the bounds; the vertical placement stays the base's.
TEST_F(DXScrubberSliderTest, TheTrackIsTheBoundsLessTheInsetAtEachEnd) {
    // The inset comes off both ends, so 300 - 2 × 12 = 276. The last case has bounds away from the
    // origin: x is 5 + 20 = 25 and the width 200 - 40 = 160, which shows that the rectangle passed
    // in is used, not the view's own bounds.
    struct Case {
        GFRect bounds;
        double inset, x, width;
    } cases[] = {
        {{{0, 0}, {300, 40}}, 12, 12, 276},
        {{{0, 0}, {300, 40}}, 0, 0, 300},
        {{{5, 3}, {200, 30}}, 20, 25, 160},
    };
    for (const Case& c : cases) {
        Ref<DXScrubberSlider> slider = DXScrubberSlider::make({{0, 0}, c.bounds.size});
        Ref<VXCustomSlider> plain = VXCustomSlider::make({{0, 0}, c.bounds.size});
        slider->setTrackRectHorizontalInset(c.inset);
        const GFRect track = slider->trackRectForBounds(c.bounds), base = plain->trackRectForBounds(c.bounds);
        EXPECT_EQ(track.origin.x, c.x) << c.inset;
        EXPECT_EQ(track.size.width, c.width) << c.inset;
        EXPECT_EQ(track.origin.y, base.origin.y) << c.inset;
        EXPECT_EQ(track.size.height, base.size.height) << c.inset;
    }
}

TEST_F(DXScrubberSliderTest, TheThumbTravelsTheNarrowedTrack) {
    Ref<DXScrubberSlider> slider = DXScrubberSlider::make({{0, 0}, {300, 40}});
    slider->setTrackRectHorizontalInset(12);
    const GFRect track = slider->trackRectForBounds(slider->bounds());
    EXPECT_EQ(slider->thumbRectForBounds_trackRect_value(slider->bounds(), track, 0).origin.x, 12);
    // At the maximum the thumb's right edge, not its centre, meets the track's end: 300 - 12 =
    // 288.
    const GFRect end = slider->thumbRectForBounds_trackRect_value(slider->bounds(), track, 1);
    EXPECT_EQ(end.origin.x + end.size.width, 288);
    // Asked by name, as the toolkit asks it.
    EXPECT_EQ(obSend<GFRect>(slider.get(), obSel("trackRectForBounds:"), slider->bounds()).size.width, 276);
    EXPECT_EQ(slider->alignmentRectInsets(), (GFEdgeInsets{0, 0, 1, 0}));
}
