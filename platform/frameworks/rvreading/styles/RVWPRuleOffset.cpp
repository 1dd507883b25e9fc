/*
 * Makes rule offsets whose distances are finite, compares them by value and registers the class
 * with its two getters.
 */
#include "platform/frameworks/rvreading/styles/RVWPRuleOffset.h"

#include "platform/core/OBRuntime.h"

#include <cmath>

OB_REGISTERS(RVWPRuleOffset);

Ref<RVWPRuleOffset> RVWPRuleOffset::makeWithDX_dY(double dx, double dy) {
    // Each axis is checked separately, and negative distances pass: (-2, NaN) becomes (-2, 0). As
    // no NaN is stored, an offset equals itself in isEqual.
    return adopt(new RVWPRuleOffset(std::isfinite(dx) ? dx : 0, std::isfinite(dy) ? dy : 0));
}

bool RVWPRuleOffset::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const RVWPRuleOffset*>(other);
    return o && o->_dx == _dx && o->_dy == _dy;
}

void RVWPRuleOffset::obRegister(OBRegistry& r) {
    r.def<RVWPRuleOffset, OBObject>("RVWPRuleOffset")
        .exposed("dx", &RVWPRuleOffset::dx)
        .exposed("dy", &RVWPRuleOffset::dy);
}
