/*
 * Turns raw figures into shadow values that are normalised once, in the constructor, so the
 * equality test, the outset and the named accessors can use them without checking again. The
 * factories go through makeShadow, which answers a null colour with null before anything is
 * constructed. Registration publishes both the getters and the member variables by name.
 */
#include "RVDShadow.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/values/RVDValueEquality.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <cmath>
#include <typeinfo>

OB_REGISTERS(RVDShadow);

namespace {
double degreesInTurn(double degrees) {
    // fmod of an infinity is NaN, so figures that are not finite become 0 before it is reached.
    if (!std::isfinite(degrees)) return 0;
    const double angle = std::fmod(degrees, 360.0);
    // fmod keeps the sign of its first argument: -45 stays -45 and needs a turn added to give 315,
    // while 405 gives 45 directly.
    return angle < 0 ? angle + 360 : angle;
}
}  // namespace

RVDShadow::RVDShadow(double angle, double offset, double radius, double opacity, RVUColor* color, bool enabled)
    : mAngle(degreesInTurn(angle)),
      mOffset(rvdClampedFigure(offset, 0, kMaxOffset)),
      mRadius(rvdClampedFigure(radius, 0, kMaxRadius)),
      mOpacity(rvdClampedFigure(opacity, 0, 1)),
      mColor(color),
      mEnabled(enabled) {}
RVDShadow::~RVDShadow() = default;

Ref<RVDShadow> RVDShadow::shadowWithAngle_offset_radius_opacity_color_enabled(double angle, double offset, double radius,
                                                                              double opacity, RVUColor* color, bool enabled) {
    return makeShadow<RVDShadow>(angle, offset, radius, opacity, color, enabled);
}

Ref<RVDShadow> RVDShadow::defaultDisabledShadow() {
    // Built on the first call and then shared, so callers hold the same object.
    static const Ref<RVDShadow> shadow =
        shadowWithAngle_offset_radius_opacity_color_enabled(315, 5, 1, 0.75, RVUColor::blackColor().get(), false);
    return shadow;
}

Ref<RVUColor> RVDShadow::color() const { return mColor; }

// The angle plays no part, so one figure serves all sides: offset 3 and radius 2 give 5. A fully
// transparent shadow reaches nowhere even when enabled.
double RVDShadow::outset() const { return mEnabled && mOpacity > 0 ? mOffset + mRadius : 0; }

bool RVDShadow::isEqual(const OBObject* other) const {
    const auto* shadow = dynamic_cast<const RVDShadow*>(other);
    // The cast also accepts derived kinds, so the exact types are compared to keep kinds apart and
    // the answer the same from either side. Plain == works on the figures because the constructor
    // stores no NaN.
    return shadow && typeid(*shadow) == typeid(*this) && shadow->mAngle == mAngle && shadow->mOffset == mOffset &&
           shadow->mRadius == mRadius && shadow->mOpacity == mOpacity && shadow->mEnabled == mEnabled &&
           rvdEqualParts(shadow->mColor.get(), mColor.get());
}

void RVDShadow::obRegister(OBRegistry& r) {
    r.def<RVDShadow, OBObject>("RVDShadow")
        .classMethod("defaultDisabledShadow", &RVDShadow::defaultDisabledShadow)
        .classMethod("shadowWithAngle:offset:radius:opacity:color:enabled:",
                     &RVDShadow::shadowWithAngle_offset_radius_opacity_color_enabled)
        .exposed("angle", &RVDShadow::angle)
        .exposed("offset", &RVDShadow::offset)
        .exposed("radius", &RVDShadow::radius)
        .exposed("opacity", &RVDShadow::opacity)
        .exposed("RVUColor", &RVDShadow::color)
        .exposed("isEnabled", &RVDShadow::isEnabled)
        .exposed("copyWithZone:", &RVDShadow::copyWithZone)
        .ivar("mAngle", &RVDShadow::mAngle)
        .ivar("mOffset", &RVDShadow::mOffset)
        .ivar("mRadius", &RVDShadow::mRadius)
        .ivar("mOpacity", &RVDShadow::mOpacity)
        .ivar("mColor", &RVDShadow::mColor)
        .ivar("mEnabled", &RVDShadow::mEnabled);
}
