#pragma once
// A shape made from one figure: a rounded rectangle (type 0, the figure its
// corner radius) or a regular polygon (type 1, the figure its number of sides,
// 3 to 100), in the box of its natural size.

#include "platform/frameworks/rvreading/infos/RVDPathSource.h"

class RVDScalarPathSource : public RVDPathSource {
public:
    enum : int32_t { RVDScalarPathSourceRoundedRectangle = 0, RVDScalarPathSourceRegularPolygon = 1 };
    static constexpr double kMinSides = 3, kMaxSides = 100;

    // "pathSourceWithType:scalar:naturalSize:"; an unknown type is a rounded rectangle, and the figure is held in range.
    static Ref<RVDScalarPathSource> pathSourceWithType_scalar_naturalSize(int32_t type, double scalar, GFSize size);

    double scalar() const noexcept { return _scalar; }  // "scalar"
    Ref<RVDBezierPath> bezierPath() const override;

    static void obRegister(OBRegistry&);

private:
    Ref<RVDPathSource> copySource() const override { return adopt(new RVDScalarPathSource(*this)); }
    bool isEqualSource(const RVDPathSource& other) const override;
    RVDScalarPathSource(int32_t type, double scalar, GFSize size) : RVDPathSource(type, size), _scalar(scalar) {}
    double _scalar;
};
