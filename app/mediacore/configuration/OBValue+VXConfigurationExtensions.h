#pragma once
// Edge insets as a boxed value, the way configurations store them: the four
// doubles top, left, bottom, right, tagged as an edge-insets structure.

#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

// "+valueWithUXEdgeInsets:"
OBValue valueWithUXEdgeInsets(GFEdgeInsets insets);
// "-uiEdgeInsetsValue": all zero for a value that holds no edge insets.
GFEdgeInsets uiEdgeInsetsValue(const OBValue& value);
