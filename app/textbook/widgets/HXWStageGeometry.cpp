/*
 * Makes a fixed record of a stage's frame and corner radius, cleaning each number before it is
 * stored.
 */
#include "app/textbook/widgets/HXWStageGeometry.h"

#include "platform/core/OBRegistry.h"

#include <cmath>

OB_REGISTERS(HXWStageGeometry);

namespace {
// NaN and both infinities become 0; negative numbers are finite and pass unchanged.
double finiteOrZero(double v) { return std::isfinite(v) ? v : 0; }
}  // namespace

Ref<HXWStageGeometry> HXWStageGeometry::makeWithFrame_cornerRadius(GFRect frame, double cornerRadius) {
    // Each number is checked separately, so (NaN, 20, 300, infinity) becomes (0, 20, 300, 0) and
    // keeps its good parts.
    const GFRect sane{{finiteOrZero(frame.origin.x), finiteOrZero(frame.origin.y)},
                      {finiteOrZero(frame.size.width), finiteOrZero(frame.size.height)}};
    return adopt(new HXWStageGeometry(sane, finiteOrZero(cornerRadius)));
}

void HXWStageGeometry::obRegister(OBRegistry& r) {
    r.def<HXWStageGeometry, OBObject>("HXWStageGeometry")
        .classMethod("initWithFrame:cornerRadius:", &HXWStageGeometry::makeWithFrame_cornerRadius)
        .exposed("frame", &HXWStageGeometry::frame)
        .exposed("cornerRadius", &HXWStageGeometry::cornerRadius);
}
