#pragma once
// A view's frame environment: its own bounds and frame.

#include "platform/draw/GFGeometry.h"

class UXView;

GFRect vx_frameEnvironmentBounds(const UXView* view);
GFRect vx_frameEnvironmentFrame(const UXView* view);
