#pragma once
// The toolkit's own answers to the element questions: views give their frame
// on the screen and their superview as container; labels and buttons are
// elements with their text; controls activate as a tap would; scroll views
// scroll by a page and post the page-scrolled notification.

class OBRegistry;

void uxRegisterViewAccessibility(OBRegistry& r);
