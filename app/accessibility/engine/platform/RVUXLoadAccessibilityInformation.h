#pragma once
// The platform's load-information hook of windows, view controllers and
// navigation items: the target's own step, then the engine's
// rvaxLoadAccessibilityInformation, where categories over them do their set-up.
#include "platform/core/OBRuntime.h"

void rvaxLoadAccessibilityInformationAfterOwn(const OBClass* category, OBObject* self, OBSel sel);
