/*
 * Pairs a copied property name with a value; nothing is checked here, as VM3Entity resolves the
 * name to a column and converts the value when it runs the look-up.
 */
#include "VM3ComparisonPredicate.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VM3ComparisonPredicate);

Ref<VM3ComparisonPredicate> VM3ComparisonPredicate::predicateWithProperty_equalToValue(std::string_view property,
                                                                                    const OBValue& value) {
    return adopt(new VM3ComparisonPredicate(std::string(property), value));
}

void VM3ComparisonPredicate::obRegister(OBRegistry& r) {
    r.def<VM3ComparisonPredicate, OBObject>("VM3ComparisonPredicate").factory(nullptr);
}
