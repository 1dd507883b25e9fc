/*
 * Makes a frame by building a plain stroke of the right width and copying it into the RVDStroke
 * base, next to the spec and the scale. The width is worked out once, in the factory, and the
 * scale kept is the held one, so the two agree.
 */
#include "RVDFrame.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/values/RVDValueEquality.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(RVDFrame);

RVDFrame::~RVDFrame() = default;

Ref<RVDFrame> RVDFrame::frameWithSpec_assetScale(RVDFrameSpec* spec, double scale) {
    if (!spec) return nullptr;
    // A spec of art width 12 at scale 2 gives a stroke 24 wide; a scale of 25 is held at 10 and
    // gives 120.
    const double held = rvdClampedFigure(scale, kMinScale, kMaxScale, 1);
    // The art is drawn in its own colours; black stands for it where a colour is asked.
    Ref<RVDStroke> line = strokeWithColor_width(RVUColor::blackColor().get(), spec->artWidth() * held);
    return adopt(new RVDFrame(*line, Ref<RVDFrameSpec>(spec), held));
}

Ref<RVDFrameSpec> RVDFrame::spec() const { return mSpec; }

void RVDFrame::obRegister(OBRegistry& r) {
    r.def<RVDFrame, RVDStroke>("RVDFrame")
        .classMethod("frameWithSpec:assetScale:", &RVDFrame::frameWithSpec_assetScale)
        .classMethod("initWithFrameSpec:assetScale:", &RVDFrame::frameWithSpec_assetScale)
        .exposed("spec", &RVDFrame::spec)
        .exposed("assetScale", &RVDFrame::assetScale)
        .ivar("mSpec", &RVDFrame::mSpec);
}
