/*
 * Carries a dictionary without looking inside it: makeWithDictionary fills a new hint, and
 * dictionaryRepresentation gives the contents back.
 */
#include "RVDHint.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVDHint);

Ref<RVDHint> RVDHint::makeWithDictionary(const OBDictionary& dictionary) {
    Ref<RVDHint> hint = make();
    hint->_values = dictionary;
    return hint;
}

void RVDHint::obRegister(OBRegistry& r) { r.def<RVDHint, OBObject>("RVDHint"); }
