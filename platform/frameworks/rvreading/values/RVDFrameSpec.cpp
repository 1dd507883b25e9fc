#include "RVDFrameSpec.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/values/RVDSmartStroke.h"
#include "platform/frameworks/rvreading/values/RVDValueEquality.h"

OB_REGISTERS(RVDFrameSpec);

Ref<RVDFrameSpec> RVDFrameSpec::frameSpecWithName_artWidth(const std::string& name, double artWidth) {
    if (!RVDSmartStroke::isValidStrokeName(name)) return nullptr;
    return adopt(new RVDFrameSpec(name, rvdClampedFigure(artWidth, 0, kMaxArtWidth)));
}

bool RVDFrameSpec::isEqual(const OBObject* other) const {
    const auto* spec = dynamic_cast<const RVDFrameSpec*>(other);
    return spec && spec->mFrameName == mFrameName && spec->mArtWidth == mArtWidth;
}

void RVDFrameSpec::obRegister(OBRegistry& r) {
    r.def<RVDFrameSpec, OBObject>("RVDFrameSpec")
        .classMethod("frameSpecWithName:artWidth:", &RVDFrameSpec::frameSpecWithName_artWidth)
        .exposed("frameName", &RVDFrameSpec::frameName)
        .exposed("artWidth", &RVDFrameSpec::artWidth)
        .ivar("mFrameName", &RVDFrameSpec::mFrameName)
        .ivar("mArtWidth", &RVDFrameSpec::mArtWidth);
}
