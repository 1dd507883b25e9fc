#pragma once
// Where a word of laid-out text stands, in its rep's natural points: the box of
// the word on its line, then the baseline's y and the line's ascent and descent.

#include "platform/core/OBRange.h"
#include "platform/draw/GFGeometry.h"

struct RVWPWordMetrics {
    GFRect rect = GFRectNull;
    double baseline = 0, ascent = 0, descent = 0;
    OBRange wordRange{UINT64_MAX >> 1, 0};
    bool found = false;
};

// No word: the answer where there is none.
inline const RVWPWordMetrics RVWPEmptyWordMetrics{};
