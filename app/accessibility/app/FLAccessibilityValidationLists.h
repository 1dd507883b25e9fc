#pragma once
// The start-up's three validation lists as tables of checks: what the app's
// categories rely on (for the running release), what the media core's rely on,
// and what the reader plug-ins' rely on, each in the order it runs.
#include "app/accessibility/engine/RVAccessibilityValidationCheck.h"

#include <span>
#include <vector>

std::vector<RVAccessibilityValidationCheck> FLAccessibilityAppValidationChecks();
std::span<const RVAccessibilityValidationCheck> VXAccessibilityMediaCoreValidationChecks();
std::span<const RVAccessibilityValidationCheck> DXAccessibilityReaderPluginValidationChecks();
