#pragma once
// Lifting a view above the status bar for a gesture and putting it back: into
// the window itself or into the shared effects window, keeping its place on
// screen, with the superview, centre and z position it had kept as a restore
// step on the view until it goes back.

#include "platform/draw/GFGeometry.h"

class UXView;
class UXWindow;

// "moveViewAboveStatusBar:zPosition:hostView:": into the window, which must be the view's own.
void moveViewAboveStatusBar_zPosition_hostView(UXWindow* window, UXView* view, GFFloat zPosition, UXView* hostView);
// "moveViewToEffectsWindowAboveStatusBar:zPosition:hostView:": into the shared effects window.
void moveViewToEffectsWindowAboveStatusBar_zPosition_hostView(UXView* view, GFFloat zPosition, UXView* hostView);
// "moveViewBackBelowStatusBar:preserveCurrentFrame:": runs and clears the view's restore step.
void moveViewBackBelowStatusBar_preserveCurrentFrame(UXView* view, bool preserveCurrentFrame);
// Whether the view has a restore step.
bool isViewAboveStatusBar(const UXView* view);
