/*
 * Builds geometries that can be changed in place, freezes them into plain ones and compares them
 * with either kind. Width validity and the two flips are kept here, on top of the position, size,
 * angle and height validity of the base class.
 */
#include "RVDMutableInfoGeometry.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVDMutableInfoGeometry);

Ref<RVDMutableInfoGeometry>
RVDMutableInfoGeometry::makeWithPosition_size_widthValid_heightValid_horizontalFlip_verticalFlip_angle(
    GFPoint position, GFSize size, bool widthValid, bool heightValid, bool horizontalFlip, bool verticalFlip,
    GFFloat angle) {
    // The inherited constructor takes only the base's four values, so the other flags are set
    // afterwards.
    Ref<RVDMutableInfoGeometry> g = adopt(new RVDMutableInfoGeometry(position, size, angle, heightValid));
    g->_widthValid = widthValid;
    g->_horizontalFlip = horizontalFlip;
    g->_verticalFlip = verticalFlip;
    return g;
}

Ref<RVDInfoGeometry> RVDMutableInfoGeometry::copy() const {
    // This makes a new object of the base class, so later setter calls on this one don't reach it.
    return adopt(new RVDInfoGeometry(_position, _size, _angle, _heightValid));
}

bool RVDMutableInfoGeometry::isEqual(const OBObject* other) const {
    auto* g = dynamic_cast<const RVDMutableInfoGeometry*>(other);
    // A plain geometry has no such flags and counts as having a valid width and no flips, so
    // setting verticalFlip ends equality with it. For something that isn't a geometry this may
    // still be true, and the base's cast then answers false.
    const bool sameFlags = g ? g->_widthValid == _widthValid && g->_horizontalFlip == _horizontalFlip &&
                                   g->_verticalFlip == _verticalFlip
                             : _widthValid && !_horizontalFlip && !_verticalFlip;
    return sameFlags && RVDInfoGeometry::isEqual(other);
}

void RVDMutableInfoGeometry::obRegister(OBRegistry& r) {
    using C = RVDMutableInfoGeometry;
    r.def<C, RVDInfoGeometry>("RVDMutableInfoGeometry")
        .exposed("widthValid", &C::widthValid)
        .exposed("heightValid", &C::heightValid)
        .exposed("horizontalFlip", &C::horizontalFlip)
        .exposed("verticalFlip", &C::verticalFlip)
        .exposed("setPosition:", &C::setPosition)
        .exposed("setSize:", &C::setSize)
        .exposed("setAngle:", &C::setAngle)
        .exposed("setWidthValid:", &C::setWidthValid)
        .exposed("setHeightValid:", &C::setHeightValid)
        .exposed("setHorizontalFlip:", &C::setHorizontalFlip)
        .exposed("setVerticalFlip:", &C::setVerticalFlip)
        .exposed("copy", &C::copy);
}
