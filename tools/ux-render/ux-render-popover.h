#pragma once
// The textbook engine's pop-over in a ux-render tree: a top-level "popover" dictionary presents a pop-over
// once the window shows, pointing at "target" [x, y, width, height] (window points; the middle of the screen
// when absent), holding content of "contentSize" [width, height] (200 x 120 when absent) filled with "fill"
// ("#RRGGBB", white when absent). The device decides its look: an arrow pop-over on a tablet, centred over a
// scrim with a close box on a phone.

class OBValue;
class UXWindow;

// Nothing for a tree without "popover"; false with a line on standard error for a value it cannot read.
bool showEnginePopover(const OBValue& tree, UXWindow* window);
