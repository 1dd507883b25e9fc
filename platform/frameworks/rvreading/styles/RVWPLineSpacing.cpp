/*
 * Compares line spacings by mode and amount and registers the class with its two getters; null or
 * an object of an unrelated class is unequal, because dynamic_cast gives null for both.
 */
#include "platform/frameworks/rvreading/styles/RVWPLineSpacing.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVWPLineSpacing);

bool RVWPLineSpacing::isEqual(const OBObject* other) const {
    auto* s = dynamic_cast<const RVWPLineSpacing*>(other);
    return s && s->_mode == _mode && s->_amount == _amount;
}

void RVWPLineSpacing::obRegister(OBRegistry& r) {
    r.def<RVWPLineSpacing, OBObject>("RVWPLineSpacing")
        .exposed("mode", &RVWPLineSpacing::mode)
        .exposed("amount", &RVWPLineSpacing::amount);
}
