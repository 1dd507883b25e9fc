#pragma once
// Predicates that hold in one reading mode: a configuration under the reader
// picks its values per mode with them.

#include "app/mediacore/configuration/VXConfigurationPredicate.h"

// "readingModePagedPredicate", "readingModeVerticalScrollPredicate", "readingModeHorizontalScrollPredicate".
Ref<VXConfigurationPredicate> VXReadingModePagedPredicate();
Ref<VXConfigurationPredicate> VXReadingModeVerticalScrollPredicate();
Ref<VXConfigurationPredicate> VXReadingModeHorizontalScrollPredicate();
