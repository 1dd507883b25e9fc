#pragma once
// One registration of a configuration key: the predicate under which the value
// applies, and the value (any value, null included).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

class OBRegistry;
class VXConfigurationPredicate;

class VXConfigurationPredicateValuePair : public OBObject {
public:
    static Ref<VXConfigurationPredicateValuePair> make();
    ~VXConfigurationPredicateValuePair() override;
    static Ref<VXConfigurationPredicateValuePair> makeWithPredicate_value(VXConfigurationPredicate* predicate, OBValue value);

    VXConfigurationPredicate* predicate() const noexcept { return _predicate.get(); }
    void setPredicate(VXConfigurationPredicate* predicate);
    const OBValue& value() const noexcept { return _value; }
    void setValue(OBValue value) { _value = std::move(value); }

    // "{predicate -> value}"
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    VXConfigurationPredicateValuePair() = default;
    Ref<VXConfigurationPredicate> _predicate;
    OBValue _value;
};
