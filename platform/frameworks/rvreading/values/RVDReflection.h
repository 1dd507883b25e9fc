#pragma once
// A shape's reflection (style property 519): a mirror image below it, faded to an opacity (0 to 1).

#include "platform/core/OBObject.h"

class OBRegistry;

class RVDReflection : public OBObject {
public:
    static Ref<RVDReflection> reflectionWithOpacity(double opacity);  // "reflectionWithOpacity:"

    double opacity() const noexcept { return mOpacity; }  // "opacity"
    bool isEqual(const OBObject* other) const override;
    Ref<OBObject> copyWithZone(void*) const { return Ref<OBObject>(const_cast<RVDReflection*>(this)); }  // "copyWithZone:"

    static void obRegister(OBRegistry&);

private:
    explicit RVDReflection(double opacity) : mOpacity(opacity) {}
    double mOpacity;
};
