#pragma once
// An entity property equal to a value (a null value matches a missing one), for look-ups.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class VM3ComparisonPredicate : public OBObject {
public:
    enum Comparison : int64_t { Equal = 1 };
    static Ref<VM3ComparisonPredicate> predicateWithProperty_equalToValue(std::string_view property, const OBValue& value);

    const std::string& property() const { return _property; }
    const OBValue& value() const { return _value; }
    Comparison comparison() const { return Equal; }

    static void obRegister(OBRegistry&);

private:
    VM3ComparisonPredicate(std::string property, OBValue value) : _property(std::move(property)), _value(std::move(value)) {}
    std::string _property;
    OBValue _value;
};
