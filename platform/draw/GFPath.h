#pragma once
// A path of lines and Bézier curves in subpaths, built up by its owner and
// drawn, filled, stroked or hit-tested. Arcs, ellipses and rounded rectangles
// become cubic curves as they are added.

#include "platform/core/OBObject.h"
#include "platform/draw/GFAffineTransform.h"

#include <cstdint>
#include <vector>

class OBRegistry;

// The element kinds in the platform's numbering.
enum class GFPathElementType : int32_t {
    MoveToPoint = 0,
    AddLineToPoint = 1,
    AddQuadCurveToPoint = 2,
    AddCurveToPoint = 3,
    CloseSubpath = 4,
};

struct GFPathElement {
    GFPathElementType type;
    GFPoint points[3];  // the control points first, the end point last
    int pointCount() const noexcept;
};

class GFPath : public OBObject {
public:
    static Ref<GFPath> make();
    static Ref<GFPath> makeWithRect(GFRect rect);
    static Ref<GFPath> makeWithRoundedRect(GFRect rect, GFFloat cornerWidth, GFFloat cornerHeight);
    static Ref<GFPath> makeWithEllipseInRect(GFRect rect);
    Ref<GFPath> copy() const;

    void moveToPoint(GFPoint p);
    // A line or curve with no current point starts a subpath at its first point.
    void addLineToPoint(GFPoint p);
    void addQuadCurveToPoint(GFPoint control, GFPoint end);
    void addCurveToPoint(GFPoint control1, GFPoint control2, GFPoint end);
    void closeSubpath();

    // A closed subpath, counter-clockwise in a y-up space (clockwise on screen).
    void addRect(GFRect rect);
    void addRects(const std::vector<GFRect>& rects);
    void addRoundedRect(GFRect rect, GFFloat cornerWidth, GFFloat cornerHeight);
    void addEllipseInRect(GFRect rect);
    // From startAngle to endAngle (radians, counter-clockwise from the x axis in a
    // y-up space); clockwise runs the other way. A line joins the current point
    // to the arc's start.
    void addArc(GFPoint center, GFFloat radius, GFFloat startAngle, GFFloat endAngle, bool clockwise);
    // The arc of the radius tangent to the lines from the current point to p1
    // and from p1 to p2, preceded by a line to its first tangent point.
    void addArcToPoint(GFPoint p1, GFPoint p2, GFFloat radius);
    void addPath(const GFPath& other, GFAffineTransform transform = GFAffineTransformIdentity);
    // Transforms every point in place.
    void applyTransform(GFAffineTransform transform);

    bool isEmpty() const noexcept { return _elements.empty(); }
    // The last point added (the subpath's start after a close); the origin when empty.
    GFPoint currentPoint() const noexcept;
    const std::vector<GFPathElement>& elements() const noexcept { return _elements; }
    // Every point, control points included; null when empty.
    GFRect boundingBox() const;
    // The area the path covers, curves by their extremes; null when empty.
    GFRect pathBoundingBox() const;
    // Every subpath counts as closed; non-zero winding unless evenOdd.
    bool containsPoint(GFPoint p, bool evenOdd = false) const;
    // Whether the path is exactly one axis-aligned rectangle, and which.
    bool isRect(GFRect* rect = nullptr) const;

    // Each subpath as a polygon (curves cut into lines within the tolerance), closed or not.
    struct Polygon {
        std::vector<GFPoint> points;
        bool closed = false;
    };
    std::vector<Polygon> flattened(GFFloat tolerance = 0.1) const;

    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    GFPath() = default;
    void append(GFPathElementType type, std::initializer_list<GFPoint> points);
    void ensureStart(GFPoint p);

    std::vector<GFPathElement> _elements;
    GFPoint _current{};
    GFPoint _subpathStart{};
    bool _hasCurrent = false;
};
