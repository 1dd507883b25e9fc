/*
 * Compares paddings side by side and registers a getter for each side; the comparison is exact, so
 * sides that differ by rounding alone make two paddings unequal.
 */
#include "platform/frameworks/rvreading/styles/RVWPPadding.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVWPPadding);

bool RVWPPadding::isEqual(const OBObject* other) const {
    auto* p = dynamic_cast<const RVWPPadding*>(other);
    return p && p->_top == _top && p->_left == _left && p->_bottom == _bottom && p->_right == _right;
}

void RVWPPadding::obRegister(OBRegistry& r) {
    r.def<RVWPPadding, OBObject>("RVWPPadding")
        .exposed("top", &RVWPPadding::top)
        .exposed("left", &RVWPPadding::left)
        .exposed("bottom", &RVWPPadding::bottom)
        .exposed("right", &RVWPPadding::right);
}
