#pragma once
// A shape's shadow (style property 520): cast at an angle (degrees) and offset,
// blurred by a radius, with an opacity and a colour; a disabled shadow keeps its
// values but draws nothing. The figures come from books and are held in range.
// The kinds (drop, contact, curved) share these values.

#include "platform/core/OBObject.h"

class OBRegistry;
class RVUColor;

class RVDShadow : public OBObject {
public:
    static constexpr double kMaxOffset = 1000, kMaxRadius = 1000;

    // "shadowWithAngle:offset:radius:opacity:color:enabled:"; null without a colour.
    static Ref<RVDShadow> shadowWithAngle_offset_radius_opacity_color_enabled(double angle, double offset, double radius,
                                                                               double opacity, RVUColor* color, bool enabled);
    // "defaultDisabledShadow": the engine's shadow (black, down and to the right) switched off.
    static Ref<RVDShadow> defaultDisabledShadow();
    ~RVDShadow() override;

    double angle() const noexcept { return mAngle; }      // "angle", degrees in 0 to 360
    double offset() const noexcept { return mOffset; }    // "offset"
    double radius() const noexcept { return mRadius; }    // "radius"
    double opacity() const noexcept { return mOpacity; }  // "opacity", 0 to 1
    Ref<RVUColor> color() const;                          // "RVUColor"
    bool isEnabled() const noexcept { return mEnabled; }  // "isEnabled"
    // How far the shadow reaches beyond the shape on each side; 0 when disabled.
    double outset() const;
    bool isEqual(const OBObject* other) const override;
    Ref<OBObject> copyWithZone(void*) const { return Ref<OBObject>(const_cast<RVDShadow*>(this)); }  // "copyWithZone:"

    static void obRegister(OBRegistry&);

protected:
    RVDShadow(double angle, double offset, double radius, double opacity, RVUColor* color, bool enabled);
    // Makes a shadow of kind S with the values held in range; null without a colour.
    template <class S>
    static Ref<S> makeShadow(double angle, double offset, double radius, double opacity, RVUColor* color, bool enabled) {
        return color ? adopt(new S(angle, offset, radius, opacity, color, enabled)) : nullptr;
    }

private:
    double mAngle, mOffset, mRadius, mOpacity;
    Ref<RVUColor> mColor;
    bool mEnabled;
};

// The three kinds differ only in how the engine lays the shadow under the shape.
#define RVD_SHADOW_KIND(Kind)                                                                                   \
    class Kind : public RVDShadow {                                                                             \
    public:                                                                                                     \
        static Ref<Kind> shadowWithAngle_offset_radius_opacity_color_enabled(double angle, double offset,       \
                                                                             double radius, double opacity,     \
                                                                             RVUColor* color, bool enabled) {   \
            return makeShadow<Kind>(angle, offset, radius, opacity, color, enabled);                            \
        }                                                                                                       \
        static void obRegister(OBRegistry&);                                                                    \
                                                                                                                \
    private:                                                                                                    \
        friend class RVDShadow;                                                                                 \
        using RVDShadow::RVDShadow;                                                                             \
    }
