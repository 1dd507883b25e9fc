#pragma once
// The reading range a text rep keeps between the reader's gestures, in rep
// positions: the text can change under it, so every use clamps it to the rep's
// range as it is now.

#include "platform/core/OBRange.h"

#include <cstdint>
#include <string_view>

class HXAXSelectedRange {
public:
    // The range within [0, length]; the invalid range reads as an empty range at 0.
    static OBRange clamped(OBRange range, uint64_t length);
    // Whether a new range lies within [0, length] (a range past the end is refused).
    static bool isWithin(OBRange range, uint64_t length);
    // A line fragment's range without one leading and one trailing line feed of its text.
    static OBRange withoutLineFeeds(OBRange line, std::string_view text);
};
