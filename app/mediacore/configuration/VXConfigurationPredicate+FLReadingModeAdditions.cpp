/*
 * Wraps a trait collection for reading mode 1, 2 or 3 in a labelled predicate and adds the three
 * factories to the predicate class as class methods.
 */
#include "app/mediacore/configuration/VXConfigurationPredicate+FLReadingModeAdditions.h"

#include "app/mediacore/configuration/UXTraitCollection+FLReadingModeAdditions.h"

#include "platform/core/OBRuntime.h"

namespace {
Ref<VXConfigurationPredicate> readingModePredicate(uint64_t mode, std::string identifier) {
    Ref<VXConfigurationPredicate> predicate =
        VXConfigurationPredicate::predicateWithTraitCollection(fl_traitCollectionWithReadingMode(mode).get());
    // Replaces the "traitCollection" label that the factory has just set, so that descriptions
    // tell the modes apart.
    predicate->setDebugIdentifier(std::move(identifier));
    return predicate;
}
}  // namespace

Ref<VXConfigurationPredicate> VXReadingModePagedPredicate() { return readingModePredicate(1, "Reading Mode Paged"); }
Ref<VXConfigurationPredicate> VXReadingModeVerticalScrollPredicate() {
    return readingModePredicate(2, "Reading Mode Vertical Scroll");
}
Ref<VXConfigurationPredicate> VXReadingModeHorizontalScrollPredicate() {
    return readingModePredicate(3, "Reading Mode Horizontal Scroll");
}

void flRegisterReadingModePredicates(OBRegistry& r) {
    // These are free functions, yet they are registered as class methods and so can be reached by
    // name like the class's own factories.
    r.extend<VXConfigurationPredicate>()
        .classMethod("readingModePagedPredicate", &VXReadingModePagedPredicate)
        .classMethod("readingModeVerticalScrollPredicate", &VXReadingModeVerticalScrollPredicate)
        .classMethod("readingModeHorizontalScrollPredicate", &VXReadingModeHorizontalScrollPredicate);
}
