/*
 * Fits stored or proposed ranges to the current text length and trims line feeds from a line's
 * range.
 */
#include "app/accessibility/textbook/canvas/HXAXSelectedRange.h"

#include <algorithm>

OBRange HXAXSelectedRange::clamped(OBRange range, uint64_t length) {
    if (range == OBInvalidRange) return {0, 0};
    const uint64_t location = std::min(range.location, length);
    // For length 10, {8, 5} becomes {8, 2} and {12, 3} becomes {10, 0}.
    return {location, std::min(range.length, length - location)};
}

bool HXAXSelectedRange::isWithin(OBRange range, uint64_t length) {
    // The location test comes first so the unsigned subtraction can't wrap.
    return range != OBInvalidRange && range.location <= length && range.length <= length - range.location;
}

OBRange HXAXSelectedRange::withoutLineFeeds(OBRange line, std::string_view text) {
    if (!text.empty() && text.front() == '\n' && line.length) {
        ++line.location;
        --line.length;
        // Drops the consumed feed so a lone "\n" isn't trimmed twice.
        text.remove_prefix(1);
    }
    if (!text.empty() && text.back() == '\n' && line.length) --line.length;
    return line;
}
