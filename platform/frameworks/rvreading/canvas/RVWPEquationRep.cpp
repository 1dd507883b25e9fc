/*
 * Hit-tests an equation by its ink: a point in the natural bounds is scaled to a pixel of the
 * picture and counts if that pixel isn't fully transparent. The test with slop repeats this at
 * points around the first one, and both go through the "containsPoint:" selector.
 */
#include "RVWPEquationRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/infos/RVWPEquationInfo.h"

#include <cmath>

OB_REGISTERS(RVWPEquationRep);

RVWPEquationInfo* RVWPEquationRep::equationInfo() const { return dynamic_cast<RVWPEquationInfo*>(info()); }

bool RVWPEquationRep::containsPoint(GFPoint point) { return obSend<bool>(this, OB_SEL("containsPoint:"), point); }

bool RVWPEquationRep::impl_containsPoint(GFPoint point) {
    const GFRect bounds = naturalBounds();
    // A NaN or infinite coordinate must not get as far as the conversion to size_t below, which is
    // undefined for such values.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !GFRectContainsPoint(bounds, point)) return false;
    GFImage* picture = image();
    if (!picture || picture->width() == 0 || picture->height() == 0 || bounds.size.width <= 0 || bounds.size.height <= 0)
        return false;
    const double x = (point.x - bounds.origin.x) / bounds.size.width * double(picture->width());
    const double y = (point.y - bounds.origin.y) / bounds.size.height * double(picture->height());
    // The bounds may be larger or smaller than the picture: x = 10 in a 40-point box is pixel 20
    // of an 80-pixel picture. The clamp keeps a point on the far edge inside the last pixel.
    const size_t px = std::min(size_t(x), picture->width() - 1), py = std::min(size_t(y), picture->height() - 1);
    return picture->pixelAt(px, py).alpha > 0;
}

// The point itself, else ink at the slop's reach around it.
bool RVWPEquationRep::impl_containsPoint_withSlop(GFPoint point, GFFloat slop) {
    if (containsPoint(point)) return true;
    // Written as a negation so that a NaN slop is turned away along with zero and negative ones.
    if (!(slop > 0)) return false;
    for (GFFloat dx : {-slop, 0.0, slop})
        for (GFFloat dy : {-slop, 0.0, slop})
            if ((dx != 0 || dy != 0) && containsPoint({point.x + dx, point.y + dy})) return true;
    return false;
}

void RVWPEquationRep::obRegister(OBRegistry& r) {
    r.def<RVWPEquationRep, RVDImageRep>("RVWPEquationRep")
        .factory([] { return Ref<OBObject>(adopt(new RVWPEquationRep())); })
        .exposed("equationInfo", &RVWPEquationRep::equationInfo)
        .dispatched("containsPoint:", &RVWPEquationRep::impl_containsPoint)
        .dispatched("containsPoint:withSlop:", &RVWPEquationRep::impl_containsPoint_withSlop);
}
