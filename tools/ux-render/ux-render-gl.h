#pragma once
// The GL layer's keys of a ux-render tree.

#include <string>

class OBValue;
class UXView;

// "glLayer" puts an RVDGLLayer over the view's bounds that draws one frame through the GL kit:
// "clearColor" ("#RRGGBB" or "#RRGGBBAA", transparent when absent), then "image" (a PNG or JPEG file,
// relative to the tree's, only a regular file) as a textured rectangle at "imageFrame" [x, y, width,
// height] in the view's points (the whole layer when absent), blended over the clear colour.
// Answers false, with a line on standard error, for an image it cannot read or a frame GL cannot draw
// (no EGL on the machine); true when the view has no GL layer.
bool applyGLKeys(UXView* view, const OBValue& d, const std::string& folder);
