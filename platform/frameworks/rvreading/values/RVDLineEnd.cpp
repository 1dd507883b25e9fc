/*
 * Makes the marks at a line's ends, from a fixed table of identifiers or from an outline passed
 * in. Both ways end in the same frame: the line's end at the origin and the line coming from
 * negative x. Because of that, one placing method can turn, scale and move any mark without
 * knowing where it came from.
 */
#include "RVDLineEnd.h"

#include "platform/core/OBRegistry.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVDLineEnd);

namespace {

// Left open at the back, so as a stroked mark it shows two barbs and no base line.
Ref<RVDBezierPath> openArrow() {
    Ref<RVDBezierPath> path = RVDBezierPath::make();
    path->moveToPoint({-1, -0.5});
    path->lineToPoint({0, 0});
    path->lineToPoint({-1, 0.5});
    return path;
}

Ref<RVDBezierPath> bar() {
    Ref<RVDBezierPath> path = RVDBezierPath::make();
    path->moveToPoint({0, -0.5});
    path->lineToPoint({0, 0.5});
    return path;
}

}  // namespace

RVDLineEnd::~RVDLineEnd() = default;

Ref<RVDLineEnd> RVDLineEnd::lineEndWithIdentifier(const std::string& identifier) {
    struct Kind {
        const char* identifier;
        Ref<RVDBezierPath> (*path)();
        bool filled;
    };
    // The table holds functions that build paths, not the paths, so only the matching outline is
    // made and each call gets a new one. The marks span -1 to 0 along the line, except the bar,
    // which has no length.
    static const Kind kinds[] = {
        {"simple arrow", &openArrow, false},
        {"filled arrow", [] { return RVDBezierPath::makeWithPolygon({{-1, -0.5}, {0, 0}, {-1, 0.5}}); }, true},
        {"filled circle", [] { return RVDBezierPath::bezierPathWithOvalInRect({{-1, -0.5}, {1, 1}}); }, true},
        {"open circle", [] { return RVDBezierPath::bezierPathWithOvalInRect({{-1, -0.5}, {1, 1}}); }, false},
        {"filled square", [] { return RVDBezierPath::bezierPathWithRect({{-1, -0.5}, {1, 1}}); }, true},
        {"filled diamond", [] { return RVDBezierPath::makeWithPolygon({{-1, 0}, {-0.5, -0.5}, {0, 0}, {-0.5, 0.5}}); }, true},
        {"line", &bar, false},
    };
    for (const Kind& kind : kinds)
        if (identifier == kind.identifier) return adopt(new RVDLineEnd(identifier, kind.path(), kind.filled));
    return nullptr;
}

Ref<RVDBezierPath> RVDLineEnd::path() const { return _path; }

Ref<RVDLineEnd> RVDLineEnd::lineEndWithPath_endPoint_isFilled_identifier(const RVDBezierPath* path, GFPoint endPoint,
                                                                         bool filled, const std::string& identifier) {
    if (!path || path->isEmpty() || size_t(path->elementCount()) > RVDBezierPath::kMaxElementCount) return nullptr;
    const GFRect bounds = path->bounds();
    // The larger side sets the scale, so a flat outline 10 wide and 0 high still gets 1/10. A
    // single point has neither side and is refused below, before the division.
    const double height = std::max(bounds.size.height, bounds.size.width);
    if (!std::isfinite(height) || !std::isfinite(bounds.origin.x) || !std::isfinite(bounds.origin.y) ||
        !std::isfinite(endPoint.x) || !std::isfinite(endPoint.y) || !(height > 0))
        return nullptr;
    // Kept in units of the mark's height, the end point at the origin, as the built-in marks are.
    const double s = kUnitHeight / height;
    GFAffineTransform t = GFAffineTransformMakeScale(s, s);
    // The translation is added last but acts on the points first: the end point moves to the
    // origin in the path's own units, and only then is everything scaled. With end point (10, 5)
    // and scale 1/10, the point (0, 0) lands on (-1, -0.5).
    t = GFAffineTransformTranslate(t, -endPoint.x, -endPoint.y);
    // The end point is stored as given, unscaled, for endPoint() and for equality.
    return adopt(new RVDLineEnd(identifier, path->pathByApplyingTransform(t), filled, endPoint));
}

Ref<RVDBezierPath> RVDLineEnd::pathAtPoint_direction_width(GFPoint tip, GFPoint direction, double width) const {
    // The direction may have any length, as it is divided out below; a zero one gives no angle to
    // turn to, so there is no path.
    const double length = std::hypot(direction.x, direction.y);
    if (!(length > 0) || !std::isfinite(length) || !std::isfinite(width) || !(width > 0)) return nullptr;
    // The marks are drawn at three stroke widths, so a hairline's arrow still shows.
    const double scale = std::max(width, 1.0) * 3;
    // Turns the mark's x axis onto the direction and its y axis onto the perpendicular, and puts
    // the origin on the tip. With direction (0, 1), width 2 and tip (100, 100), the corner (-1,
    // -0.5) goes to (103, 94).
    const GFAffineTransform t{direction.x / length * scale, direction.y / length * scale,
                              -direction.y / length * scale, direction.x / length * scale, tip.x, tip.y};
    return _path->pathByApplyingTransform(t);
}

bool RVDLineEnd::isEqual(const OBObject* other) const {
    const auto* end = dynamic_cast<const RVDLineEnd*>(other);
    if (!end || end->mIdentifier != mIdentifier || end->_filled != _filled) return false;
    // The built-in marks are known by identifier; a book's own by its outline too.
    return end->_path == _path || (end->_path->elementCount() == _path->elementCount() &&
                                   GFRectEqualToRect(end->_path->bounds(), _path->bounds()) &&
                                   end->_endPoint.x == _endPoint.x && end->_endPoint.y == _endPoint.y);
}

void RVDLineEnd::obRegister(OBRegistry& r) {
    r.def<RVDLineEnd, OBObject>("RVDLineEnd")
        .classMethod("lineEndWithIdentifier:", &RVDLineEnd::lineEndWithIdentifier)
        .exposed("identifier", &RVDLineEnd::identifier)
        .exposed("path", &RVDLineEnd::path)
        .exposed("isFilled", &RVDLineEnd::isFilled)
        .classMethod("lineEndWithPath:endPoint:isFilled:identifier:", &RVDLineEnd::lineEndWithPath_endPoint_isFilled_identifier)
        .exposed("endPoint", &RVDLineEnd::endPoint)
        .ivar("mIdentifier", &RVDLineEnd::mIdentifier);
}
