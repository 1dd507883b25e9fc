#pragma once
// The outline body text keeps clear of, in root coordinates, with the wrap that
// says how: the drawable's box or outline, pushed out by the wrap's margin. The
// point count is bounded (a book's million-point outline is cut to the bound
// when flattened, never stored whole).

#include "platform/core/OBObject.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/draw/GFGeometry.h"

#include <vector>

class OBRegistry;
class RVDBezierPath;
class RVDExteriorTextWrap;

class RVDWrapPolygon : public OBObject {
public:
    static constexpr size_t kMaxPoints = 4096;

    // The outline (none: the box of the size) in the drawable's own space, placed by the transform;
    // a contour fit takes the path, a box fit its bounds; the margin pushes either out.
    static Ref<RVDWrapPolygon> makeWithPath_size_transform_wrap(const RVDBezierPath* path, GFSize size,
                                                                GFAffineTransform transform,
                                                                const RVDExteriorTextWrap* wrap);
    static Ref<RVDWrapPolygon> makeWithPoints(std::vector<GFPoint> points, int32_t type, int32_t direction);

    const std::vector<GFPoint>& points() const noexcept { return _points; }  // "points"
    int32_t type() const noexcept { return _type; }
    int32_t direction() const noexcept { return _direction; }
    GFRect bounds() const;                                                    // "bounds"
    // "intersectsSelf": whether the outline may cross itself (the text wrapper then treats it as its hull).
    bool intersectsSelf() const noexcept { return _intersectsSelf; }
    void setIntersectsSelf(bool value) { _intersectsSelf = value; }  // "setIntersectsSelf:"
    // The polygon in another space.
    Ref<RVDWrapPolygon> polygonByApplyingTransform(GFAffineTransform transform) const;

    static void obRegister(OBRegistry&);

private:
    RVDWrapPolygon(std::vector<GFPoint> points, int32_t type, int32_t direction)
        : _points(std::move(points)), _type(type), _direction(direction) {}
    std::vector<GFPoint> _points;
    int32_t _type, _direction;
    bool _intersectsSelf = true;
};
