#pragma once
// Lifting a view above the status bar for a gesture and putting it back, two
// ways: raising the view's own window above the status bar (its content kept
// below the status-bar strip in a clipping view, the lifted views beside it in
// a new root view), or moving the view into the shared effects window. Each
// moved view, and a raised window, keeps a restore step
// (UXView+HXStateStateRestoreBlock) that puts it back.

#include "platform/draw/GFGeometry.h"

class UXView;
class UXWindow;

// "rootView": the root view of the raised window, raising it first when it is not.
UXView* hx_rootView(UXWindow* window);
// "hasRaisedViews": a view other than the clipping view is raised (raising the window if needed).
bool hx_hasRaisedViews(UXWindow* window);
// "moveViewAboveStatusBar:zPosition:hostView:": into the window's root view. The host view stands in
// for the superview of a view that has none.
void moveViewAboveStatusBar_zPosition_hostView(UXWindow* window, UXView* view, GFFloat zPosition, UXView* hostView);
// "moveViewToEffectsWindowAboveStatusBar:zPosition:hostView:": into the shared effects window.
void moveViewToEffectsWindowAboveStatusBar_zPosition_hostView(UXView* view, GFFloat zPosition, UXView* hostView);
// "moveViewBackBelowStatusBar:preserveCurrentFrame:": runs the view's restore step; the window comes
// back below the status bar once none of its views is raised.
void moveViewBackBelowStatusBar_preserveCurrentFrame(UXWindow* window, UXView* view, bool preserveCurrentFrame);
// Whether the view has been moved and not put back.
bool isViewAboveStatusBar(const UXView* view);
