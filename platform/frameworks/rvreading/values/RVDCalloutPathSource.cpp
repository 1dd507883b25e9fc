/*
 * Builds a speech bubble as one polygon from the natural size and a tail tip held as fractions of
 * it. Since nothing is stored in points, the whole bubble scales with the size.
 */
#include "RVDCalloutPathSource.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/values/RVDValueEquality.h"

OB_REGISTERS(RVDCalloutPathSource);

namespace {
// The box's share of the height; the tail's base is a fifth of the width.
constexpr double kBoxShare = 0.8, kTailBase = 0.2;
}  // namespace

Ref<RVDCalloutPathSource> RVDCalloutPathSource::pathSourceWithTailPosition_tailAtCenter_naturalSize(GFPoint tip,
                                                                                                   bool atCenter,
                                                                                                   GFSize size) {
    // The tip's y is held from 0.8 to 1, so the tail cannot point up into the box.
    return adopt(new RVDCalloutPathSource({rvdClampedFigure(tip.x, 0, 1, 0.5), rvdClampedFigure(tip.y, kBoxShare, 1, 1)},
                                          atCenter, size));
}

Ref<RVDBezierPath> RVDCalloutPathSource::bezierPath() const {
    // At 200 by 100 with the tail off center, the box ends at y 80, middle is 50 and half is 20,
    // so the tail's base runs from x 30 to 70.
    const double w = naturalSize().width, h = naturalSize().height, box = h * kBoxShare;
    const double middle = (_atCenter ? 0.5 : 0.25) * w, half = kTailBase * w / 2;
    return RVDBezierPath::makeWithPolygon({{0, 0}, {w, 0}, {w, box}, {middle + half, box}, {_tip.x * w, _tip.y * h},
                                           {middle - half, box}, {0, box}});
}

// Compares only what this class adds, not the size. The cast needs other to be of this class.
bool RVDCalloutPathSource::isEqualSource(const RVDPathSource& other) const {
    const auto& source = static_cast<const RVDCalloutPathSource&>(other);
    return source._atCenter == _atCenter && source._tip.x == _tip.x && source._tip.y == _tip.y;
}

void RVDCalloutPathSource::obRegister(OBRegistry& r) {
    r.def<RVDCalloutPathSource, RVDPathSource>("RVDCalloutPathSource")
        .classMethod("pathSourceWithTailPosition:tailAtCenter:naturalSize:",
                     &RVDCalloutPathSource::pathSourceWithTailPosition_tailAtCenter_naturalSize)
        .exposed("tailPosition", &RVDCalloutPathSource::tailPosition)
        .exposed("isTailAtCenter", &RVDCalloutPathSource::isTailAtCenter);
}
