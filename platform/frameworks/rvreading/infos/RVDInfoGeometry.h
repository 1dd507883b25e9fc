#pragma once
// Where an info sits on its parent: position of the unrotated frame's origin,
// size, and a rotation in degrees about the frame's centre. Immutable: a change
// is a new geometry.

#include "platform/core/OBObject.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;

class RVDInfoGeometry : public OBObject {
public:
    // "initWithPosition:size:angle:"
    static Ref<RVDInfoGeometry> makeWithPosition_size_angle(GFPoint position, GFSize size, GFFloat angle = 0);
    // "initWithWidth:": a box of that width at the origin whose height grows with its content.
    static Ref<RVDInfoGeometry> makeWithWidth(GFFloat width);
    static Ref<RVDInfoGeometry> make() { return makeWithPosition_size_angle({}, {}); }

    GFPoint position() const noexcept { return _position; }
    GFSize size() const noexcept { return _size; }
    GFFloat angle() const noexcept { return _angle; }
    bool heightValid() const noexcept { return _heightValid; }

    // The frame before the rotation is applied, in the parent's coordinates.
    GFRect boundsBeforeRotation() const noexcept;
    // From the info's own coordinates (origin at its top left) to the parent's.
    GFAffineTransform transform() const noexcept;
    // The rotated frame's bounding box in the parent's coordinates.
    GFRect frame() const noexcept;

    Ref<RVDInfoGeometry> geometryWithPosition(GFPoint position) const;
    Ref<RVDInfoGeometry> geometryWithSize(GFSize size) const;

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;

    static void obRegister(OBRegistry&);

protected:
    friend class RVDMutableInfoGeometry;
    RVDInfoGeometry(GFPoint position, GFSize size, GFFloat angle, bool heightValid)
        : _position(position), _size(size), _angle(angle), _heightValid(heightValid) {}
    GFPoint _position;
    GFSize _size;
    GFFloat _angle = 0;
    bool _heightValid = true;
};

// Sizes that differ by less than a hundredth of a point in each dimension.
bool RVDNearlyEqualSizes(GFSize a, GFSize b);
// The rectangle snapped outwards to whole pixels of the main screen.
GFRect RVDRoundedRectForMainScreen(GFRect rect);
// The same for a given pixel scale (a scale of 0 or less counts as 1).
GFRect RVDRoundedRectForScale(GFRect rect, GFFloat scale);
