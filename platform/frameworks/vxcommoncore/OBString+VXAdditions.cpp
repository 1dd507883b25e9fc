/*
 * Text helpers over UTF-8 strings: newline replacement, blank tests, durations, relative paths,
 * quoting, truncation and word counts. Strings are indexed in bytes, while the lengths taken and
 * returned by truncation and word counting are UTF-16 units, so an offset must be converted before
 * it is used to slice. The functions keep no state and can be called in any order.
 */
#include "platform/frameworks/vxcommoncore/OBString+VXAdditions.h"

#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringEnumeration.h"

#include <vector>

// Works byte by byte without decoding. The output is never longer than the input, so the one
// reservation is enough. CR LF counts as two characters and gives two spaces.
std::string stringByConvertingNewlineCharacterSetToSpace(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Bytes below 0x80 never occur inside a multi-byte UTF-8 sequence, so this test cannot hit
        // the middle of another character.
        if (c >= 0x0A && c <= 0x0D) {
            out += ' ';
        } else if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x85) {
            out += ' ';  // U+0085
            // The loop's own increment passes the lead byte and this one the trailing byte. The
            // size checks in the conditions let a sequence cut off at the end of the text be
            // copied as it is.
            ++i;
        } else if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(s[i + 2]) == 0xA8 || static_cast<unsigned char>(s[i + 2]) == 0xA9)) {
            out += ' ';  // U+2028, U+2029
            i += 2;
        } else {
            out += char(c);
        }
    }
    return out;
}

bool isWhitespace(std::string_view s) {
    return obStringByTrimmingCharactersInSet(s, *OBCharacterSet::whitespaceAndNewlineCharacterSet()).empty();
}

bool isNotWhitespace(std::string_view s) { return !isWhitespace(s); }

// Each further part multiplies the sum so far by 60, so one loop serves all three forms: "1:02:03"
// goes 1, 62, 3723. Parts are not held below 60; "1:75" gives 135.
double durationWithHMSString(std::string_view s) {
    std::vector<std::string> parts = obComponentsSeparatedByString(s, ":");
    if (parts.empty() || parts.size() > 3) return 0;
    double seconds = 0;
    for (const std::string& part : parts)
        seconds = seconds * 60 + obDoubleValue(obStringByTrimmingCharactersInSet(part, *OBCharacterSet::whitespaceCharacterSet()));
    return seconds;
}

std::string vx_stringWithPathRelativeTo(std::string_view path, std::string_view base) {
    if (obIsAbsolutePath(path) != obIsAbsolutePath(base)) return std::string(path);
    // Both paths are standardized first, so a trailing slash makes no difference to the component
    // comparison.
    std::vector<std::string> p = obPathComponents(obStringByStandardizingPath(path));
    std::vector<std::string> b = obPathComponents(obStringByStandardizingPath(base));
    size_t common = 0;
    while (common < p.size() && common < b.size() && p[common] == b[common]) ++common;
    // One ".." for each base component past the shared lead, then the rest of the path: "/a/x"
    // against "/a/b" leaves "b" and "x", giving "../x". Equal paths leave nothing on either side
    // and give "".
    std::vector<std::string> rel(b.size() - common, "..");
    rel.insert(rel.end(), p.begin() + long(common), p.end());
    return obComponentsJoinedByString(rel, "/");
}

std::string stringByEnclosingInQuotes(std::string_view s) { return "\u201C" + std::string(s) + "\u201D"; }

std::string stringByTruncatingToLength_options_truncationString(std::string_view s, uint64_t length, uint64_t,
                                                                std::string_view truncationString) {
    if (obUTF16Length(s) <= length) return std::string(s);
    // The mark counts within the length, so the result always fits. A cut inside a user-perceived
    // character (a surrogate pair, an emoji sequence, a base and its marks) moves to that character's
    // start, so no half of one is shown.
    uint64_t mark = obUTF16Length(truncationString);
    // The subtraction is unsigned and would wrap for a mark longer than the length, hence the
    // test. When the mark takes the whole length, nothing of the text is kept.
    uint64_t keep = length > mark ? length - mark : 0;
    // The unit at index keep is the first one dropped. If it starts a character the cut stays
    // there, otherwise it moves back: in "a🙂b" with length 3, keep is 2, the emoji's second half,
    // so the cut is 1 and the result "a…". The index is within the text, which is known here to be
    // longer than length.
    uint64_t cut = keep == 0 ? 0 : obRangeOfComposedCharacterSequenceAtIndex(s, keep).location;
    return std::string(s.substr(0, obUTF8Offset(s, cut))) + std::string(truncationString);
}

uint64_t tokenCountWithEnumerationOptions_maxTokenCount_outLimitLength(std::string_view s, uint64_t,
                                                                       uint64_t maxTokenCount, uint64_t* outLimitLength) {
    std::vector<OBRange> words = obTokenRanges(s, OBTokenUnit::Word);
    // Strictly more: a text with exactly maxTokenCount words is not limited, and its limit length
    // then covers any punctuation after the last word. A true result also means count is at least
    // 1, which the index below relies on.
    bool limited = maxTokenCount > 0 && words.size() > maxTokenCount;
    uint64_t count = limited ? maxTokenCount : words.size();
    if (outLimitLength) *outLimitLength = limited ? words[count - 1].end() : obUTF16Length(s);
    return count;
}
