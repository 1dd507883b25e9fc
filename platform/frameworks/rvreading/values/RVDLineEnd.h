#pragma once
// The mark at one end of a line (an arrow head, a dot, a bar), by identifier. Its
// outline is made in a unit box with the line's end at the origin and the line
// coming from the left, so a layout scales it by the stroke's width.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"

#include <string>

class OBRegistry;

class RVDLineEnd : public OBObject {
public:
    // "lineEndWithIdentifier:": "simple arrow", "filled arrow", "filled circle", "open circle",
    // "filled square", "filled diamond", "line"; null for any other.
    static Ref<RVDLineEnd> lineEndWithIdentifier(const std::string& identifier);
    // "lineEndWithPath:endPoint:isFilled:identifier:": a mark of a book's own outline, in its units, whose
    // end point sits on the line's end; it is scaled so its height is kUnitHeight. Null for an empty path, one
    // past kMaxElementCount elements or with figures that are not finite.
    static Ref<RVDLineEnd> lineEndWithPath_endPoint_isFilled_identifier(const RVDBezierPath* path, GFPoint endPoint,
                                                                        bool filled, const std::string& identifier);
    static constexpr double kUnitHeight = 1;
    ~RVDLineEnd() override;

    const std::string& identifier() const noexcept { return mIdentifier; }  // "identifier"
    Ref<RVDBezierPath> path() const;                                        // "path"
    bool isFilled() const noexcept { return _filled; }                      // "isFilled"
    GFPoint endPoint() const noexcept { return _endPoint; }                 // "endPoint", in the path's units
    // The outline placed at a line's end: the end point on `tip`, the line coming in along `direction`,
    // scaled by the stroke's width.
    Ref<RVDBezierPath> pathAtPoint_direction_width(GFPoint tip, GFPoint direction, double width) const;
    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);

private:
    RVDLineEnd(std::string identifier, Ref<RVDBezierPath> path, bool filled, GFPoint endPoint = {0, 0})
        : mIdentifier(std::move(identifier)), _path(std::move(path)), _filled(filled), _endPoint(endPoint) {}
    std::string mIdentifier;
    Ref<RVDBezierPath> _path;
    bool _filled;
    GFPoint _endPoint;
};
