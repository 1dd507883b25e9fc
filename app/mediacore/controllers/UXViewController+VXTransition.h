#pragma once
// The view controller's "VXTransition" additions: a whole controller tree
// hears of a transition its container runs. Screens override the two to hide
// or restore parts of themselves; by default each passes the call to every child.

class UXViewController;
class VXTransition;

void prepareForTransition(UXViewController* controller, VXTransition* transition);
void cleanupAfterTransition(UXViewController* controller, VXTransition* transition);
