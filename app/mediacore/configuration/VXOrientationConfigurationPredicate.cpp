/*
 * Compares the two sides of the context's frame-environment bounds and answers by the stored type.
 * Both named factories go through makeWithType, and the type has no setter, so a predicate keeps
 * one orientation for life.
 */
#include "app/mediacore/configuration/VXOrientationConfigurationPredicate.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXOrientationConfigurationPredicate);

Ref<VXOrientationConfigurationPredicate> VXOrientationConfigurationPredicate::makeWithType(uint64_t type) {
    Ref<VXOrientationConfigurationPredicate> p = adopt(new VXOrientationConfigurationPredicate());
    // The number is stored unchecked: a type of 2 is still reported by type(), and evaluation
    // sends it to the default branch.
    p->_type = type;
    return p;
}

Ref<VXOrientationConfigurationPredicate> VXOrientationConfigurationPredicate::portraitPredicate() {
    return makeWithType(VXOrientationConfigurationPredicateTypePortrait);
}

Ref<VXOrientationConfigurationPredicate> VXOrientationConfigurationPredicate::landscapePredicate() {
    return makeWithType(VXOrientationConfigurationPredicateTypeLandscape);
}

bool VXOrientationConfigurationPredicate::evaluateWithContext(OBObject* context) {
    const GFSize bounds =
        frameEnvironmentSize(context, "-[VXOrientationConfigurationPredicate evaluateWithContext:]", "%@ must conform to %@");
    // Both comparisons are strict, so 1024 by 768 is landscape, while 500 by 500 fails either
    // test.
    switch (_type) {
        case VXOrientationConfigurationPredicateTypeLandscape: return bounds.width > bounds.height;
        case VXOrientationConfigurationPredicateTypePortrait: return bounds.height > bounds.width;
        default: return false;
    }
}

void VXOrientationConfigurationPredicate::obRegister(OBRegistry& r) {
    r.def<VXOrientationConfigurationPredicate, VXConfigurationPredicate>("VXOrientationConfigurationPredicate")
        .exposed("type", &VXOrientationConfigurationPredicate::type)
        .classMethod("portraitPredicate", &VXOrientationConfigurationPredicate::portraitPredicate)
        .classMethod("landscapePredicate", &VXOrientationConfigurationPredicate::landscapePredicate);
}
