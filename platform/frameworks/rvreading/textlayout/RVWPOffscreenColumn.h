#pragma once
// A target's first or last column as the text layout sees it across targets:
// a live column, or a page's hint standing in for one that is not laid out.

#include "platform/core/OBRange.h"

#include <cstdint>

class RVWPLayoutTarget;

class RVWPOffscreenColumn {
public:
    virtual ~RVWPOffscreenColumn() = default;
    virtual uint64_t startCharIndex() = 0;
    virtual OBRange range() = 0;
    virtual uint64_t startAnchoredCharIndex() = 0;
    virtual OBRange anchoredRange() = 0;
    // Where the next target may start instead, pulling the last line down for widow control;
    // the range's end when it may not.
    virtual uint64_t nextWidowPullsDownFromCharIndex() = 0;
    // Ends the column at the index (the next target took the lines after it).
    virtual void trimToCharIndex_inTarget_removeAutoNumberFootnoteCount(uint64_t index, RVWPLayoutTarget* target,
                                                                        uint64_t footnoteCount) = 0;
};
