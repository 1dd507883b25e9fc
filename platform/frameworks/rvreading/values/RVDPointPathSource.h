#pragma once
// A shape made from one point of figures, in the box of its natural size: an
// arrow (type 0 pointing right, 1 left; x the head's length, y the shaft's share
// of the height), a double arrow (10), a star (100; x its points, y the inner
// radius's share) or a plus (200; x the bars' thickness).

#include "platform/frameworks/rvreading/infos/RVDPathSource.h"

class RVDPointPathSource : public RVDPathSource {
public:
    enum : int32_t {
        RVDPointPathSourceRightArrow = 0,
        RVDPointPathSourceLeftArrow = 1,
        RVDPointPathSourceDoubleArrow = 10,
        RVDPointPathSourceStar = 100,
        RVDPointPathSourcePlus = 200,
    };
    static constexpr int kMaxStarPoints = 100;

    // "pathSourceWithType:point:naturalSize:"; an unknown type is a right arrow.
    static Ref<RVDPointPathSource> pathSourceWithType_point_naturalSize(int32_t type, GFPoint point, GFSize size);
    // "initWithType:point:naturalSize:" (sent through the runtime): this source made again with these values.
    Ref<OBObject> initWithType_point_naturalSize(int32_t type, GFPoint point, GFSize size);
    Ref<OBObject> impl_initWithType_point_naturalSize(int32_t type, GFPoint point, GFSize size);

    GFPoint point() const noexcept { return _point; }  // "point"
    Ref<RVDBezierPath> bezierPath() const override;

    static void obRegister(OBRegistry&);

private:
    Ref<RVDPathSource> copySource() const override { return adopt(new RVDPointPathSource(*this)); }
    bool isEqualSource(const RVDPathSource& other) const override;
    RVDPointPathSource(int32_t type, GFPoint point, GFSize size) : RVDPathSource(type, size), _point(point) {}
    static int32_t knownType(int32_t type);
    GFPoint _point;
};
