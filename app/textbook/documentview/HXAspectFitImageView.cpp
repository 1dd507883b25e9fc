/*
 * Works out an intrinsic size by scaling the image to the preferred height with one factor for
 * both sides. The base's answer is fetched first and stands whenever there is no image, or none
 * with a height to divide by.
 */
#include "HXAspectFitImageView.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <cmath>

OB_REGISTERS(HXAspectFitImageView);

Ref<HXAspectFitImageView> HXAspectFitImageView::make(GFRect frame) { return makeWithFrame<HXAspectFitImageView>(frame); }

void HXAspectFitImageView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXImageView>(), OB_SEL("initWithFrame:"), frame);
    setContentMode(UXViewContentModeScaleAspectFit);
}

void HXAspectFitImageView::setPreferredMaxLayoutHeight(double height) {
    _preferredMaxLayoutHeight = height;
}

GFSize HXAspectFitImageView::impl_intrinsicContentSize() {
    const GFSize base = obSendSuper<GFSize>(this, obClassOf<UXImageView>(), OB_SEL("intrinsicContentSize"));
    UXImage* picture = image().get();
    if (!picture) return base;
    const GFSize size = picture->size();
    // An image with no height has no proportion to keep.
    if (size.height <= 0) return base;
    // A 30 by 20 image at a preferred height of 25 has a factor of 1.25, which gives 37.5 by 25
    // and rounds up to 38 by 25. At the default height of 0 the factor is 0, and so is the size.
    const double factor = _preferredMaxLayoutHeight / size.height;
    return {std::ceil(size.width * factor), std::ceil(size.height * factor)};
}

void HXAspectFitImageView::obRegister(OBRegistry& r) {
    using C = HXAspectFitImageView;
    r.def<C, UXImageView>("HXAspectFitImageView")
        .factory([] { return Ref<OBObject>(C::make()); })
        .ivar("_preferredMaxLayoutHeight", &C::_preferredMaxLayoutHeight)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("intrinsicContentSize", &C::impl_intrinsicContentSize)
        .property("preferredMaxLayoutHeight", &C::preferredMaxLayoutHeight, &C::setPreferredMaxLayoutHeight);
}
