#pragma once
// A path of lines and cubic curves in an info's own coordinates: the outline of a
// shape and the source of a wrap polygon. Books hand us these, so the element
// count is bounded before anything is stored and points that are not finite are
// refused.

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <vector>

class GFImage;
class GFPath;
class OBRegistry;

class RVDBezierPath : public OBObject, public OBSecureCoding {
public:
    enum ElementType : uint8_t { RVDMoveTo, RVDLineTo, RVDCurveTo, RVDClosePath };
    struct Element {
        ElementType type;
        GFPoint points[3];  // the end point last; curves' control points first
    };
    // More elements than any drawn outline needs; past it a path takes no more.
    static constexpr size_t kMaxElementCount = 1 << 16;
    // Segments a curve is flattened into.
    static constexpr int kCurveSegments = 8;

    static Ref<RVDBezierPath> make();
    static Ref<RVDBezierPath> bezierPathWithRect(GFRect rect);        // "bezierPathWithRect:"
    static Ref<RVDBezierPath> bezierPathWithOvalInRect(GFRect rect);  // "bezierPathWithOvalInRect:"
    // A closed polygon through the points; null when there are more than the bound or one is not finite.
    static Ref<RVDBezierPath> makeWithPolygon(const std::vector<GFPoint>& points);

    // Each answers false (and adds nothing) when the path is full or a point is not finite.
    bool moveToPoint(GFPoint p);                                                     // "moveToPoint:"
    bool lineToPoint(GFPoint p);                                                     // "lineToPoint:"
    bool curveToPoint_controlPoint1_controlPoint2(GFPoint end, GFPoint c1, GFPoint c2);
    bool closePath();                                                                // "closePath"

    int64_t elementCount() const noexcept { return int64_t(_elements.size()); }  // "elementCount"
    const std::vector<Element>& elements() const noexcept { return _elements; }
    bool isEmpty() const noexcept { return _elements.empty(); }
    // "elementAtIndex:associatedPoints:": the element's type, its points written to points (one for a
    // move or line, control points then end for a curve, none for a close); -1 past the end.
    int64_t elementAtIndex_associatedPoints(uint64_t index, GFPoint* points) const;
    int64_t elementAtIndex(uint64_t index) const { return elementAtIndex_associatedPoints(index, nullptr); }  // "elementAtIndex:"
    // The box of every point, control points included; the null rect when empty.
    GFRect bounds() const;  // "bounds"

    bool isFlat() const;         // "isFlat": no curves
    bool isLineSegment() const;  // "isLineSegment": one line from a move
    bool isRectangular() const;  // "isRectangular": an axis-aligned rectangle
    bool isTriangular() const;   // "isTriangular"
    bool isDiamond() const;      // "isDiamond": the corners on the middles of its bounds' edges
    bool isCircular() const;     // "isCircular": made as an oval in a square

    Ref<RVDBezierPath> pathByApplyingTransform(GFAffineTransform transform) const;
    // The outline as straight segments: one polygon per subpath, at most maxPoints points in all.
    std::vector<std::vector<GFPoint>> flattenedSubpaths(size_t maxPoints) const;
    // Even-odd containment of the flattened outline.
    bool containsPoint(GFPoint point) const;  // "containsPoint:"
    // "bezierPathByOffsettingPath:joinStyle:withThreshold:": the outline grown outwards by the offset, as
    // the round pen of that radius traces it round the path's convex hull (a superset, so text kept
    // clear of it stays clear of the path); corners are arcs whose chords stray at most the threshold.
    // Join style 1 is round, the only one wraps use; others are drawn round too. None for an empty path.
    static Ref<RVDBezierPath> bezierPathByOffsettingPath_joinStyle_withThreshold(const RVDBezierPath* path,
                                                                                 GFFloat offset, int64_t joinStyle,
                                                                                 GFFloat threshold);
    // "exteriorOfBezierPath": the outer boundary only (the subpath of the largest bounds), holes and
    // islands inside it dropped; flattened. None for an empty path.
    Ref<RVDBezierPath> exteriorOfPath() const;
    static bool polygonsContainPoint(const std::vector<std::vector<GFPoint>>& polygons, GFPoint point);
    Ref<GFPath> gfPath() const;
    // "tracedPathForImage:alphaThreshold:pointSpacing:": the outline of the pixels whose alpha (0 to 1)
    // is at least the threshold, in the image's pixels (y down), one closed subpath per boundary, holes
    // included; corners closer than the spacing to the last kept one are dropped, so stairs become
    // slopes and specks vanish. None when nothing is that opaque or the outline passes the element bound.
    static Ref<RVDBezierPath> tracedPathForImage_alphaThreshold_pointSpacing(const GFImage* image, double alphaThreshold,
                                                                            double pointSpacing);

    // "yValueFromXValue:": the path read as a curve y(x), as timing curves are: y where the first segment
    // spanning x crosses it (curves solved by bisection on their parameter); x before the path's start or
    // past its end gives the nearer end point's y, and an empty path 0.
    double yValueFromXValue(double x) const;

    // Keyed archiving: the elements as one byte record each ("elements") and whether it is an oval
    // ("circular"). A record of another length, a type it does not know, a point that is not finite or
    // more elements than the bound fail the decode.
    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;

    static void obRegister(OBRegistry&);

private:
    RVDBezierPath() = default;
    bool append(Element element);
    std::vector<GFPoint> vertices() const;  // the end points of a flat closed single subpath

    std::vector<Element> _elements;
    bool _circular = false;
};
