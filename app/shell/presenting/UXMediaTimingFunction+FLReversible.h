#pragma once
// The category "FLReversible" on the layer framework's timing function: its time-reverse, so an animation
// can play backwards.

#include "platform/core/OBObject.h"

class UXMediaTimingFunction;

// "reversedTimingFunction": control points (x1, y1), (x2, y2) become (1 - x2, 1 - y2), (1 - x1, 1 - y1),
// in single precision as the points are read. None for none.
Ref<UXMediaTimingFunction> reversedTimingFunction(const UXMediaTimingFunction* function);
