#pragma once
// What paints a shape's inside (style property 516): a colour, a gradient or an
// image. Fills are immutable values: a copy is the fill itself.

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;
class RVUColor;

enum RVDFillType : int32_t { RVDFillTypeColor = 0, RVDFillTypeGradient = 1, RVDFillTypeImage = 2 };

class RVDFill : public OBObject {
public:
    virtual int32_t fillType() const = 0;                 // "fillType"
    // The one colour that stands for the fill (a swatch, a contrasting text colour).
    virtual Ref<RVUColor> referenceColor() const = 0;     // "referenceColor"
    Ref<OBObject> copyWithZone(void*) const { return Ref<OBObject>(const_cast<RVDFill*>(this)); }  // "copyWithZone:"

    static void obRegister(OBRegistry&);

protected:
    RVDFill() = default;
};
