#include "DXScrubberSlider.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(DXScrubberSlider);

// The horizontal extent comes from the bounds, so a base that leaves margins of its own does not narrow it twice.
GFRect DXScrubberSlider::impl_trackRect(GFRect bounds) {
    const GFRect base = obSendSuper<GFRect>(this, obClassOf<VXCustomSlider>(), OB_SEL("trackRectForBounds:"), bounds);
    return {{bounds.origin.x + _trackRectHorizontalInset, base.origin.y},
            {bounds.size.width - 2 * _trackRectHorizontalInset, base.size.height}};
}

void DXScrubberSlider::obRegister(OBRegistry& r) {
    using C = DXScrubberSlider;
    r.def<C, VXCustomSlider>("DXScrubberSlider")
        .ivar("trackRectHorizontalInset", &C::_trackRectHorizontalInset)
        .property("trackRectHorizontalInset", &C::trackRectHorizontalInset, &C::setTrackRectHorizontalInset)
        .exposed("alignmentRectInsets", &C::alignmentRectInsets)
        .dispatched("trackRectForBounds:", &C::impl_trackRect);
}
