#pragma once
// An info geometry changed in place, for an owner that resizes its own info
// (a small text canvas growing to its text). Those who read it see the change
// at their next layout; nothing is told, so the owner invalidates the layout.

#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

class RVDMutableInfoGeometry : public RVDInfoGeometry {
public:
    // "initWithPosition:size:widthValid:heightValid:horizontalFlip:verticalFlip:angle:"
    static Ref<RVDMutableInfoGeometry> makeWithPosition_size_widthValid_heightValid_horizontalFlip_verticalFlip_angle(
        GFPoint position, GFSize size, bool widthValid, bool heightValid, bool horizontalFlip, bool verticalFlip,
        GFFloat angle);

    bool widthValid() const noexcept { return _widthValid; }
    bool horizontalFlip() const noexcept { return _horizontalFlip; }
    bool verticalFlip() const noexcept { return _verticalFlip; }

    void setPosition(GFPoint position) { _position = position; }
    void setSize(GFSize size) { _size = size; }
    void setAngle(GFFloat angle) { _angle = angle; }
    void setWidthValid(bool valid) { _widthValid = valid; }
    void setHeightValid(bool valid) { _heightValid = valid; }
    void setHorizontalFlip(bool flip) { _horizontalFlip = flip; }
    void setVerticalFlip(bool flip) { _verticalFlip = flip; }
    // "copy": an immutable geometry as it stands now.
    Ref<RVDInfoGeometry> copy() const;

    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);

private:
    using RVDInfoGeometry::RVDInfoGeometry;
    bool _widthValid = true;
    bool _horizontalFlip = false;
    bool _verticalFlip = false;
};
