#pragma once
// The reader's appearance popovers in a ux-render tree: a top-level "appearancePopover" ("appearance",
// "brightness" or "audio") shows that popover over the window's root book view controller once the window
// shows, from the point "anchor" [x, y] (the middle of the screen when absent), in the tree's "theme".

class OBValue;
class UXWindow;

// Nothing for a tree without "appearancePopover"; false with a line on standard error when the root is not
// a book view controller or the kind is unknown.
bool showAppearancePopover(const OBValue& tree, UXWindow* window);
