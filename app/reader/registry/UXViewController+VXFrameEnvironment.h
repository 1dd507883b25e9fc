#pragma once
// A view controller's frame environment: its view's rectangles once the view is
// loaded, the main screen's bounds before. Asking never loads the view.

#include "platform/draw/GFGeometry.h"

class UXViewController;

GFRect vx_frameEnvironmentBounds(const UXViewController* controller);
GFRect vx_frameEnvironmentFrame(const UXViewController* controller);
