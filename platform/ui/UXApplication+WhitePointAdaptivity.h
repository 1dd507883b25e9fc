#pragma once
// The display's white-point adaptivity: the style the key window's root view
// controller prefers ("_preferredWhitePointAdaptivityStyle", a signed integer;
// 0, none, when it answers none) is applied to the display's presentation. A
// desktop display has no adaptive white point, so applying keeps the style for
// what reads it back. Asked for by name as the application's
// "updateWhitePointAdaptivityStyle" and a view controller's
// "setNeedsWhitePointAdaptivityStyleUpdate". Main thread only.

#include "platform/core/OBSel.h"

#include <cstdint>

class OBObject;

void updateWhitePointAdaptivityStyle();
// The style applied last (0 before any).
int64_t currentWhitePointAdaptivityStyle();
// The by-name entry points' implementation (the receiver is not used).
void updateWhitePointAdaptivityStyleFromRuntime(OBObject*, OBSel);
