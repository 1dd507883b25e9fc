/*
 * Builds immutable wrap settings from numbers that may come straight from a book, and compares and
 * hashes them by value. Both factories go through the same clamping, so a finished object holds
 * only known types, directions and fits and a margin from 0 to kMaxMargin.
 */
#include "RVDExteriorTextWrap.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <cmath>
#include <functional>

OB_REGISTERS(RVDExteriorTextWrap);

Ref<RVDExteriorTextWrap> RVDExteriorTextWrap::makeWithType_direction_fitType_margin(int32_t type, int32_t direction,
                                                                                    int32_t fit, GFFloat margin) {
    // Out-of-range values are replaced, not refused, so the factory never returns null: type 7
    // becomes around.
    if (type < RVDWrapTypeNone || type > RVDWrapTypeLargest) type = RVDWrapTypeAround;
    if (direction < RVDWrapDirectionBoth || direction > RVDWrapDirectionRight) direction = RVDWrapDirectionBoth;
    if (fit != RVDWrapFitContour) fit = RVDWrapFitBoundingBox;
    if (!(margin > 0)) margin = 0;  // NaN too
    // The cap also takes infinity, which becomes 1000.
    return adopt(new RVDExteriorTextWrap(type, direction, fit, std::fmin(margin, kMaxMargin)));
}

Ref<RVDExteriorTextWrap> RVDExteriorTextWrap::makeHTMLWrapWithType_direction_fitType_margin(int32_t type,
                                                                                            int32_t direction,
                                                                                            int32_t fit, GFFloat margin) {
    Ref<RVDExteriorTextWrap> wrap = makeWithType_direction_fitType_margin(type, direction, fit, margin);
    // Set before the object is handed out, so callers never see the flag change.
    wrap->_htmlWrap = true;
    return wrap;
}

bool RVDExteriorTextWrap::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const RVDExteriorTextWrap*>(other);
    // Plain comparison of margins works because NaN was already turned into 0.
    return o && o->_type == _type && o->_direction == _direction && o->_fit == _fit && o->_margin == _margin &&
           o->_htmlWrap == _htmlWrap;
}

size_t RVDExteriorTextWrap::hash() const {
    // The shifts bind tighter than the xor and give the three small numbers separate bits. The
    // HTML flag is left out, so wraps differing only in it share a hash but are still unequal.
    return std::hash<double>()(_margin) ^ size_t(_type) << 1 ^ size_t(_direction) << 4 ^ size_t(_fit) << 7;
}

void RVDExteriorTextWrap::obRegister(OBRegistry& r) {
    r.def<RVDExteriorTextWrap, OBObject>("RVDExteriorTextWrap")
        .classMethod("initWithType:direction:fitType:margin:", &RVDExteriorTextWrap::makeWithType_direction_fitType_margin)
        .exposed("type", &RVDExteriorTextWrap::type)
        .exposed("direction", &RVDExteriorTextWrap::direction)
        .exposed("fitType", &RVDExteriorTextWrap::fitType)
        .exposed("margin", &RVDExteriorTextWrap::margin)
        .exposed("isHTMLWrap", &RVDExteriorTextWrap::isHTMLWrap);
}
