/*
 * Maps between the UTF-16 units callers count in and the UTF-8 bytes the strings hold: replacing
 * and extracting clamp the range first, then turn it into bytes before cutting.
 */
#include "platform/ui/UXTextRanges.h"

#include "platform/core/OBString.h"

#include <algorithm>

uint64_t uxTextLength(std::string_view text) { return obUTF16Length(text); }

OBRange uxClampTextRange(OBRange r, std::string_view text) {
    uint64_t len = uxTextLength(text);
    uint64_t loc = std::min(r.location, len);
    // Cutting against len - loc avoids adding location and length, which could overflow; {3, 10}
    // in five units gives {3, 2}.
    return {loc, std::min(r.length, len - loc)};
}

std::string uxReplaceTextRange(std::string_view text, OBRange range, std::string_view with) {
    OBRange u = obUTF8Range(text, uxClampTextRange(range, text));
    std::string out(text.substr(0, u.location));
    out += with;
    out += text.substr(u.location + u.length);
    return out;
}

std::string uxTextSubstring(std::string_view text, OBRange range) {
    OBRange u = obUTF8Range(text, uxClampTextRange(range, text));
    return std::string(text.substr(u.location, u.length));
}

OBRange uxDeletionRange(std::string_view text, OBRange selection) {
    OBRange s = uxClampTextRange(selection, text);
    if (s.length > 0 || s.location == 0) return s;
    std::u16string units = obUTF16String(text);
    // With the caret at 2 after one surrogate pair, both halves match and the result is {0, 2}.
    uint64_t take = s.location >= 2 && units[s.location - 1] >= 0xDC00 && units[s.location - 1] <= 0xDFFF &&
                            units[s.location - 2] >= 0xD800 && units[s.location - 2] <= 0xDBFF
                        ? 2
                        : 1;
    return {s.location - take, take};
}
