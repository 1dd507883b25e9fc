/*
 * Builds search keys and compares strings without regard to case, with a fast path for pure ASCII.
 */
#include "app/textbook/search/OBString+UnicharAdditions.h"

#include "platform/core/OBString.h"
#include "platform/core/OBStringCompare.h"

#include <algorithm>

namespace {

bool isASCII(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

unsigned char asciiLower(char c) { return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

}  // namespace

std::u16string createQueryString(std::string_view s) {
    std::u16string key = obUTF16String(obLowercaseString(s));
    // The final 0 unit keeps a whole word apart from a longer one: the key of "ab" is no prefix of
    // the key of "abc".
    key.push_back(u'\0');
    return key;
}

bool obCaseInsensitiveLess(std::string_view a, std::string_view b) {
    // One non-ASCII byte on either side is enough to need the full comparison.
    if (!isASCII(a) || !isASCII(b)) return obCaseInsensitiveCompare(a, b) == OBOrderedAscending;
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return asciiLower(x) < asciiLower(y); });
}
