#pragma once
// The popover controllers of the engine now on screen, process-wide and held
// weakly: the popover controller category adds one as it is presented and
// forgets it as it goes away; the keyboard categories ask whether any is up.
// Main thread only.
#include "platform/core/OBObject.h"

#include <vector>

void RVAccessibilityAddVisiblePopoverController(OBObject* popoverController);
void RVAccessibilityRemoveVisiblePopoverController(OBObject* popoverController);
// The registered controllers still alive, in the order they were added.
std::vector<Ref<OBObject>> RVAccessibilityVisiblePopoverControllers();

// Whether the keyboard is hidden from the screen reader: an engine popover is up and none of those up
// holds the key window's first responder in its content view.
bool RVAccessibilityShouldHideKeyboard();
