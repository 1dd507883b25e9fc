#pragma once
// The textbook controller's two validation tables, as data: run after the shared
// controller's own, only while validation checks are on.
#include "app/accessibility/engine/RVAccessibilityValidationCheck.h"

#include <span>

std::span<const RVAccessibilityValidationCheck> HXAccessibilityBaseValidationChecks();
std::span<const RVAccessibilityValidationCheck> HXAccessibilityExtraValidationChecks();
