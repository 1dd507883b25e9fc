#pragma once
// A store page element's frame, measured from its first quad in the page (the
// layout's answer), from any thread: the extremes of the four corners, their
// differences taken in single precision as the page's script sees them.

#include "platform/draw/GFGeometry.h"

#include <array>

class DOMElement;

// The zero rectangle when the layout has no quad for the element.
GFRect frame_WebThreadAware(const DOMElement* element);
GFRect FLRectFromQuad(const std::array<GFPoint, 4>& corners);
