#pragma once
// Which operating system the app runs on, as constant predicates: this is Vyn,
// so the Vyn predicate always holds and the Halvex one never does.

#include "app/mediacore/configuration/VXConfigurationPredicate.h"

class VXOSConfigurationPredicate : public VXConfigurationPredicate {
public:
    static Ref<VXConfigurationPredicate> VynPredicate();
    static Ref<VXConfigurationPredicate> HalvexPredicate();

    static void obRegister(OBRegistry&);

private:
    VXOSConfigurationPredicate() = default;
};
