/*
 * Gives a fixed answer as a predicate, ignoring the context. Both ways of creating one end in
 * makeWithValue, so the score is set in one place.
 */
#include "app/mediacore/configuration/VXBoolValueConfigurationPredicate.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXBoolValueConfigurationPredicate);

Ref<VXBoolValueConfigurationPredicate> VXBoolValueConfigurationPredicate::predicateWithValue(bool value) {
    return makeWithValue(value);
}

Ref<VXBoolValueConfigurationPredicate> VXBoolValueConfigurationPredicate::makeWithValue(bool value) {
    Ref<VXBoolValueConfigurationPredicate> p = adopt(new VXBoolValueConfigurationPredicate());
    p->_value = value;
    // Set on creation for true and false alike, so a constant true can serve as the fallback
    // behind predicates with a higher score.
    p->setScore(0);
    return p;
}

bool VXBoolValueConfigurationPredicate::evaluateWithContext(OBObject*) { return _value; }

void VXBoolValueConfigurationPredicate::obRegister(OBRegistry& r) {
    r.def<VXBoolValueConfigurationPredicate, VXConfigurationPredicate>("VXBoolValueConfigurationPredicate")
        .exposed("value", &VXBoolValueConfigurationPredicate::value)
        .classMethod("predicateWithValue:", &VXBoolValueConfigurationPredicate::predicateWithValue);
}
