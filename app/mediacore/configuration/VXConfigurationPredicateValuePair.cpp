/*
 * Keeps one registration of a configuration, a predicate and the value it selects, and makes both
 * reachable at run time as properties. makeWithPredicate_value fills a pair from make; obRegister
 * binds the property names to the same accessors that C++ callers use.
 */
#include "app/mediacore/configuration/VXConfigurationPredicateValuePair.h"

#include "app/mediacore/configuration/VXConfigurationPredicate.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(VXConfigurationPredicateValuePair);

Ref<VXConfigurationPredicateValuePair> VXConfigurationPredicateValuePair::make() {
    return adopt(new VXConfigurationPredicateValuePair());
}

// Defined here because the header only forward-declares the predicate's class, and destroying the
// pair releases its Ref to one.
VXConfigurationPredicateValuePair::~VXConfigurationPredicateValuePair() = default;

Ref<VXConfigurationPredicateValuePair> VXConfigurationPredicateValuePair::makeWithPredicate_value(
    VXConfigurationPredicate* predicate, OBValue value) {
    Ref<VXConfigurationPredicateValuePair> pair = make();
    pair->_predicate = predicate;
    // The value is taken by copy in the signature and moved into the pair.
    pair->_value = std::move(value);
    return pair;
}

void VXConfigurationPredicateValuePair::setPredicate(VXConfigurationPredicate* predicate) { _predicate = predicate; }

std::string VXConfigurationPredicateValuePair::description() const {
    return obStringWithFormat("{%@ -> %@}", _predicate, _value);
}

void VXConfigurationPredicateValuePair::obRegister(OBRegistry& r) {
    r.def<VXConfigurationPredicateValuePair, OBObject>("VXConfigurationPredicateValuePair")
        .property("predicate", &VXConfigurationPredicateValuePair::predicate, &VXConfigurationPredicateValuePair::setPredicate)
        .property("value", &VXConfigurationPredicateValuePair::value, &VXConfigurationPredicateValuePair::setValue);
}
