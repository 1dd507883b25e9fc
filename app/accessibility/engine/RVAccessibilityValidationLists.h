#pragma once
// The controller's two validation lists: what the engine's categories rely on
// (classes, methods, variables and protocols of the engine and the platform) and
// what the extra support relies on, in the order they run.
#include "app/accessibility/engine/RVAccessibilityValidationCheck.h"

#include <span>

std::span<const RVAccessibilityValidationCheck> RVAccessibilityEngineValidationChecks();
std::span<const RVAccessibilityValidationCheck> RVAccessibilityExtraValidationChecks();
