#pragma once
// The line that joins two drawables: from a start to an end point, bent through
// a control point (a straight line when the control point lies on it). Points
// are in the box of the natural size.

#include "platform/frameworks/rvreading/infos/RVDPathSource.h"

#include <vector>

class RVDConnectionLinePathSource : public RVDPathSource {
public:
    // "pathSourceWithStart:control:end:naturalSize:"; null when a point is not finite.
    static Ref<RVDConnectionLinePathSource> pathSourceWithStart_control_end_naturalSize(GFPoint start, GFPoint control,
                                                                                         GFPoint end, GFSize size);

    GFPoint startPoint() const noexcept { return _points[0]; }    // "startPoint"
    GFPoint controlPoint() const noexcept { return _points[1]; }  // "controlPoint"
    GFPoint endPoint() const noexcept { return _points[2]; }      // "endPoint"
    Ref<RVDBezierPath> bezierPath() const override;

    static void obRegister(OBRegistry&);

private:
    Ref<RVDPathSource> copySource() const override { return adopt(new RVDConnectionLinePathSource(*this)); }
    bool isEqualSource(const RVDPathSource& other) const override;
    RVDConnectionLinePathSource(GFPoint start, GFPoint control, GFPoint end, GFSize size)
        : RVDPathSource(0, size), _points{start, control, end} {}
    GFPoint _points[3];
};
