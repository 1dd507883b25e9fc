#pragma once
// Holds when the context's frame-environment bounds are portrait (taller than
// wide) or landscape (wider than tall); square bounds are neither.

#include "app/mediacore/configuration/VXConfigurationPredicate.h"

enum VXOrientationConfigurationPredicateType : uint64_t {
    VXOrientationConfigurationPredicateTypePortrait = 0,
    VXOrientationConfigurationPredicateTypeLandscape = 1,
};

class VXOrientationConfigurationPredicate : public VXConfigurationPredicate {
public:
    // "initWithType:"; a type other than the two never holds.
    static Ref<VXOrientationConfigurationPredicate> makeWithType(uint64_t type);
    static Ref<VXOrientationConfigurationPredicate> portraitPredicate();
    static Ref<VXOrientationConfigurationPredicate> landscapePredicate();

    uint64_t type() const noexcept { return _type; }

    bool evaluateWithContext(OBObject* context) override;

    static void obRegister(OBRegistry&);

private:
    VXOrientationConfigurationPredicate() = default;
    uint64_t _type = VXOrientationConfigurationPredicateTypePortrait;
};
