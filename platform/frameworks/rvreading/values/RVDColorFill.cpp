/*
 * Wraps a color as a fill and offers a set of named fills. Both ways go through the same factory,
 * which refuses a null color, and equality and hash are passed on to the color held.
 */
#include "RVDColorFill.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(RVDColorFill);

namespace {
// Opaque, with each part from 0 to 1.
Ref<RVDColorFill> named(double red, double green, double blue) {
    return RVDColorFill::colorWithColor(RVUColor::colorWithRed_green_blue_alpha(red, green, blue, 1).get());
}
}  // namespace

RVDColorFill::RVDColorFill(Ref<RVUColor> color) : _color(std::move(color)) {}
RVDColorFill::~RVDColorFill() = default;

// Refusing null here is what lets isEqual and hash use the color without a check.
Ref<RVDColorFill> RVDColorFill::colorWithColor(RVUColor* color) {
    return color ? adopt(new RVDColorFill(Ref<RVUColor>(color))) : nullptr;
}

// Each named fill is made on its first call and kept, so later calls return the same object. A
// static inside the function is set up once even when threads race, and does not depend on the
// order in which files are initialized.
#define RVD_NAMED_FILL(name, red, green, blue)                  \
    Ref<RVDColorFill> RVDColorFill::name() {                     \
        static const Ref<RVDColorFill> fill = named(red, green, blue); \
        return fill;                                             \
    }
RVD_NAMED_FILL(blackColor, 0, 0, 0)
RVD_NAMED_FILL(whiteColor, 1, 1, 1)
RVD_NAMED_FILL(grayColor, 0.5, 0.5, 0.5)
RVD_NAMED_FILL(redColor, 1, 0, 0)
RVD_NAMED_FILL(greenColor, 0, 1, 0)
RVD_NAMED_FILL(blueColor, 0, 0, 1)
RVD_NAMED_FILL(cyanColor, 0, 1, 1)
RVD_NAMED_FILL(yellowColor, 1, 1, 0)
RVD_NAMED_FILL(magentaColor, 1, 0, 1)
RVD_NAMED_FILL(orangeColor, 1, 0.5, 0)
RVD_NAMED_FILL(purpleColor, 0.5, 0, 0.5)
#undef RVD_NAMED_FILL

Ref<RVUColor> RVDColorFill::color() const { return _color; }

Ref<RVUColor> RVDColorFill::referenceColor() const { return color(); }

// Two fills made apart are equal when their colors are, so a fill built from red 1, green 0, blue
// 0 and alpha 1 can match redColor.
bool RVDColorFill::isEqual(const OBObject* other) const {
    const auto* fill = dynamic_cast<const RVDColorFill*>(other);
    return fill && _color->isEqual(fill->_color.get());
}

// Must rest on the same color that isEqual compares, or equal fills could hash apart.
size_t RVDColorFill::hash() const { return _color->hash(); }

void RVDColorFill::obRegister(OBRegistry& r) {
    r.def<RVDColorFill, RVDFill>("RVDColorFill")
        .classMethod("colorWithColor:", &RVDColorFill::colorWithColor)
        .classMethod("blackColor", &RVDColorFill::blackColor)
        .classMethod("whiteColor", &RVDColorFill::whiteColor)
        .classMethod("grayColor", &RVDColorFill::grayColor)
        .classMethod("redColor", &RVDColorFill::redColor)
        .classMethod("greenColor", &RVDColorFill::greenColor)
        .classMethod("blueColor", &RVDColorFill::blueColor)
        .classMethod("cyanColor", &RVDColorFill::cyanColor)
        .classMethod("yellowColor", &RVDColorFill::yellowColor)
        .classMethod("magentaColor", &RVDColorFill::magentaColor)
        .classMethod("orangeColor", &RVDColorFill::orangeColor)
        .classMethod("purpleColor", &RVDColorFill::purpleColor)
        .exposed("color", &RVDColorFill::color);
}
