#pragma once
// The now-playing screen's progress slider: a custom slider (fine scrubbing,
// breadcrumb, delegate) whose track is narrowed by a horizontal inset at each
// end, from the bounds rather than from the base's track, so that the marker
// track laid out with the same inset lines up with it. The thumb, the
// breadcrumb and fine scrubbing's value per point all follow the narrowed track.

#include "app/mediacore/tables/VXCustomSlider.h"

class DXScrubberSlider : public VXCustomSlider {
public:
    static Ref<DXScrubberSlider> make(GFRect frame = GFRectZero) { return makeWithFrame<DXScrubberSlider>(frame); }
    DXScrubberSlider() = default;

    // Setting it asks for no layout.
    double trackRectHorizontalInset() const noexcept { return _trackRectHorizontalInset; }
    void setTrackRectHorizontalInset(double inset) { _trackRectHorizontalInset = inset; }
    // 1 point at the bottom, none elsewhere.
    GFEdgeInsets alignmentRectInsets() const { return {0, 0, 1, 0}; }

    static void obRegister(OBRegistry&);

private:
    GFRect impl_trackRect(GFRect bounds);

    double _trackRectHorizontalInset = 0;
};
