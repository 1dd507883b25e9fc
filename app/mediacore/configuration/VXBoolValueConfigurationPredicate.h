#pragma once
// A constant: holds always or never, whatever the context, with score 0 so that
// any specific predicate that holds outranks it.

#include "app/mediacore/configuration/VXConfigurationPredicate.h"

class VXBoolValueConfigurationPredicate : public VXConfigurationPredicate {
public:
    static Ref<VXBoolValueConfigurationPredicate> predicateWithValue(bool value);
    // "initWithValue:": sets the score to 0.
    static Ref<VXBoolValueConfigurationPredicate> makeWithValue(bool value);

    bool value() const noexcept { return _value; }

    bool evaluateWithContext(OBObject* context) override;

    static void obRegister(OBRegistry&);

private:
    VXBoolValueConfigurationPredicate() = default;
    bool _value = false;
};
