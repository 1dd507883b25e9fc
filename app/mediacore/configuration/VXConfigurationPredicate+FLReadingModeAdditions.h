#pragma once
// Predicates that hold in one reading mode: a configuration under the reader
// picks its values per mode with them.

#include "app/mediacore/configuration/VXConfigurationPredicate.h"

class OBRegistry;

// "readingModePagedPredicate", "readingModeVerticalScrollPredicate", "readingModeHorizontalScrollPredicate".
Ref<VXConfigurationPredicate> VXReadingModePagedPredicate();
Ref<VXConfigurationPredicate> VXReadingModeVerticalScrollPredicate();
Ref<VXConfigurationPredicate> VXReadingModeHorizontalScrollPredicate();

// Registers the three on the predicate class; its own registration calls it, once the class is there.
void flRegisterReadingModePredicates(OBRegistry& r);
