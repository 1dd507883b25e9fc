#pragma once
// The canvas's editing overlays in a ux-render tree.

class OBValue;
class UXView;
class UXWindow;

// An "RVDCanvasView" with "editMenu" [location, length] (a range of its first text) or "loupe" [x, y]
// (a point of the canvas view) shows its infos through a text canvas controller of its own, so the
// edit menu over that range or the loupe at that point can be drawn over it once the window shows.
// Answers false, with a line on standard error, for a key it cannot read.
bool applyCanvasEditingKeys(UXView* view, const OBValue& d);

// Shows the menus and loupes the canvas views of the tree asked for.
void showCanvasEditingOverlays(UXWindow* window);
