/*
 * Works on UTF-8 text while its callers count positions in UTF-16 code units. A walker decodes
 * character by character, and the offset conversions built on it turn a caller's range into the
 * byte range that the substring and replacement functions cut with. These conversions scan from
 * the start of the text, so converting many positions of a long text costs a scan for each. Case
 * mapping, normalisation and character boundaries go through ICU on a UTF-16 copy, while the
 * number and path helpers read the bytes directly. The conversions report a bad position through
 * their result; the functions that cut text raise OBRangeException instead.
 */
#include "platform/core/OBString.h"

#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBException.h"
#include "platform/core/OBICUSupport.h"
#include "platform/core/OBRegularExpression.h"
#include "platform/core/OBStringCompare.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <memory>

namespace {

// One character of UTF-8 text: where it starts and ends, and what it is
// (U+FFFD for bytes that are not UTF-8).
struct Utf8Char {
    size_t start;
    size_t end;
    UChar32 c;
    // One unit up to U+FFFF and two beyond: a three-byte euro sign counts one, a four-byte emoji
    // two. Broken bytes count one, as U+FFFD does.
    uint64_t units() const { return uint64_t(U16_LENGTH(c)); }
};

// Steps forward through a text that must outlive the walker. A character starts where the one
// before it ended, broken bytes included, so cutting the text at these offsets loses nothing.
class Utf8Walker {
public:
    explicit Utf8Walker(std::string_view s) : _s(s) {}
    bool next(Utf8Char& out) {
        if (_i >= int64_t(_s.size())) return false;
        out.start = size_t(_i);
        U8_NEXT_OR_FFFD(_s.data(), _i, int64_t(_s.size()), out.c);
        out.end = size_t(_i);
        return true;
    }

private:
    std::string_view _s;
    int64_t _i = 0;
};

enum class Rounding { Down, Up };

// An offset inside a character gives the units before it when rounding down and those after it
// when rounding up. In "a€b" byte 2 lies within the euro sign, so the answers are 1 and 2. The
// text's size is a valid offset; beyond it the result is OBNotFound.
uint64_t toUTF16(std::string_view s, size_t utf8Offset, Rounding rounding) {
    if (utf8Offset > s.size()) return OBNotFound;
    uint64_t units = 0;
    Utf8Walker walk(s);
    Utf8Char ch;
    while (walk.next(ch) && ch.start < utf8Offset) {
        if (ch.end > utf8Offset) return rounding == Rounding::Down ? units : units + ch.units();
        units += ch.units();
    }
    return units;
}

// The reverse of toUTF16, where the doubtful case is an offset between the halves of a surrogate
// pair. With an "a" before an emoji, offset 2 gives byte 1 rounding down and byte 5 rounding up.
// An offset past the text's units gives OBNotFound.
uint64_t toUTF8(std::string_view s, uint64_t utf16Offset, Rounding rounding) {
    uint64_t units = 0;
    Utf8Walker walk(s);
    Utf8Char ch;
    while (units < utf16Offset) {
        if (!walk.next(ch)) return OBNotFound;
        if (units + ch.units() > utf16Offset) return rounding == Rounding::Down ? ch.start : ch.end;
        units += ch.units();
        if (units == utf16Offset) return ch.end;
    }
    // Reached for offset zero alone; the loop returns for the others.
    return 0;
}

[[noreturn]] void raiseOutOfBounds(const char* method, OBRange range, uint64_t length) {
    OBException::raise(OBRangeException, "%s: Range {%llu, %llu} out of bounds; string length %llu", method,
                       (unsigned long long)range.location, (unsigned long long)range.length,
                       (unsigned long long)length);
}

// The text's length is worked out just for the error message, since it takes another scan of the
// whole text.
OBRange checkedUTF8Range(const char* method, std::string_view s, OBRange range) {
    OBRange bytes = obUTF8Range(s, range);
    if (bytes.isNotFound()) raiseOutOfBounds(method, range, obUTF16Length(s));
    return bytes;
}

// `instance` is one of ICU's getters, whose normalizer belongs to ICU and must not be deleted.
// When ICU reports a failure the text comes back unchanged.
std::string normalize(std::string_view s, const icu::Normalizer2* (*instance)(UErrorCode&)) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = instance(status);
    if (U_FAILURE(status)) return std::string(s);
    icu::UnicodeString out = n->normalize(obICUString(s), status);
    return U_SUCCESS(status) ? obFromICU(out) : std::string(s);
}

// Without a locale the root one is used, so the result does not depend on the user's language, as
// Turkish dotted and dotless i would.
icu::Locale caseLocale(const OBLocale* locale) { return locale ? obICULocale(locale) : obICURootLocale(); }

// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

size_t skipSpace(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    return i;
}

// Made once and kept for the life of the process. Number parsing needs it because a program locale
// with a decimal comma would read "1.5" as 1.
locale_t cLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

// Path helpers work on the path without its trailing slashes (the root keeps its one).
std::string_view withoutTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

// Returns -1 for a character that is no hexadecimal digit; callers rely on the sign to stop or to
// refuse.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool wellFormed(std::string_view s) {
    int64_t i = 0, n = int64_t(s.size());
    while (i < n) {
        UChar32 c;
        // U8_NEXT gives a negative value for broken bytes, where the walker's macro gives U+FFFD.
        // A U+FFFD really present in the text thus still counts as well formed.
        U8_NEXT(s.data(), i, n, c);
        if (c < 0) return false;
    }
    return true;
}

}  // namespace

// --- UTF-16 lengths and positions ---------------------------------------

uint64_t obUTF16Length(std::string_view s) {
    uint64_t units = 0;
    Utf8Walker walk(s);
    Utf8Char ch;
    while (walk.next(ch)) units += ch.units();
    return units;
}

uint64_t obUTF16Offset(std::string_view s, size_t utf8Offset) { return toUTF16(s, utf8Offset, Rounding::Down); }

uint64_t obUTF8Offset(std::string_view s, uint64_t utf16Offset) { return toUTF8(s, utf16Offset, Rounding::Down); }

OBRange obUTF16Range(std::string_view s, OBRange utf8Range) {
    // Comparing the length with what is left after the location avoids a sum that could wrap
    // around.
    if (utf8Range.location > s.size() || utf8Range.length > s.size() - utf8Range.location) return OBInvalidRange;
    // The start rounds down and the end up, so a range touching part of a character covers all of
    // it: bytes {2, 1} of "a€b" become units {1, 1}.
    uint64_t start = toUTF16(s, utf8Range.location, Rounding::Down);
    uint64_t end = toUTF16(s, utf8Range.end(), Rounding::Up);
    return {start, end - start};
}

OBRange obUTF8Range(std::string_view s, OBRange utf16Range) {
    // A not-found location or length is turned away before end() adds the two.
    if (utf16Range.location >= OBNotFound || utf16Range.length >= OBNotFound) return OBInvalidRange;
    // Rounding outwards keeps the bytes whole characters: with an "a" before an emoji, units {2,
    // 1} name the second half of the pair and give bytes {1, 4}.
    uint64_t start = toUTF8(s, utf16Range.location, Rounding::Down);
    uint64_t end = toUTF8(s, utf16Range.end(), Rounding::Up);
    if (start == OBNotFound || end == OBNotFound) return OBInvalidRange;
    return {start, end - start};
}

bool obIsValidUTF8(std::string_view s) { return wellFormed(s); }

std::u16string obUTF16String(std::string_view s) {
    std::u16string out;
    // Enough for the whole result: one to three bytes make one unit, and four make two.
    out.reserve(s.size());
    Utf8Walker walk(s);
    Utf8Char ch;
    while (walk.next(ch)) {
        if (U16_LENGTH(ch.c) == 1) {
            out.push_back(char16_t(ch.c));
        } else {
            out.push_back(char16_t(U16_LEAD(ch.c)));
            out.push_back(char16_t(U16_TRAIL(ch.c)));
        }
    }
    return out;
}

std::string obUTF8String(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    int64_t i = 0, n = int64_t(s.size());
    while (i < n) {
        UChar32 c;
        U16_NEXT(s.data(), i, n, c);
        // A surrogate left without its partner has no UTF-8 form, so it becomes U+FFFD.
        if (U_IS_SURROGATE(c)) c = 0xFFFD;
        char buf[4];
        int32_t len = 0;
        // The macro checks no bounds; four bytes hold the longest UTF-8 character.
        U8_APPEND_UNSAFE(buf, len, c);
        out.append(buf, size_t(len));
    }
    return out;
}

namespace {

// Code units of `width` bytes (2 or 4) in either byte order.
class UnitReader {
public:
    UnitReader(std::string_view bytes, unsigned width, bool bigEndian) : _b(bytes), _width(width), _big(bigEndian) {}
    // Lets the caller tell a clean end from a cut unit, since next() returns false for both.
    bool atEnd() const { return _at == _b.size(); }
    bool next(uint32_t& unit) {
        // _at does not pass the size, so the subtraction cannot wrap.
        if (_b.size() - _at < _width) return false;
        unit = 0;
        for (unsigned i = 0; i < _width; ++i) {
            // The first byte is the highest in big-endian order and the lowest otherwise: 20 AC
            // reads as 0x20AC or as 0xAC20.
            unsigned shift = 8 * (_big ? _width - 1 - i : i);
            unit |= uint32_t(uint8_t(_b[_at + i])) << shift;
        }
        _at += _width;
        return true;
    }

private:
    std::string_view _b;
    size_t _at = 0;
    unsigned _width;
    bool _big;
};

// The next code point of UTF-16 or UTF-32; false at a cut unit, an unpaired surrogate or past U+10FFFF.
bool nextCodePoint(UnitReader& in, unsigned width, UChar32& c) {
    uint32_t unit;
    if (!in.next(unit)) return false;
    // Pairs exist in UTF-16 alone. A lead surrogate in UTF-32, or a lone trail in either form,
    // falls through to the last test and is refused.
    if (width == 2 && U16_IS_LEAD(unit)) {
        uint32_t trail;
        if (!in.next(trail) || !U16_IS_TRAIL(trail)) return false;
        // For example D83D followed by DE00 gives U+1F600.
        unit = uint32_t(U16_GET_SUPPLEMENTARY(unit, trail));
    }
    c = UChar32(unit);
    // The upper bound is tested on the unsigned unit, because a large UTF-32 value could turn
    // negative as a UChar32.
    return unit <= 0x10FFFF && !U_IS_SURROGATE(c);
}

// One bad unit refuses the whole text rather than replacing the character; no bytes at all give an
// empty string.
std::optional<std::string> wideToUTF8(std::string_view bytes, unsigned width, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    UnitReader in(bytes, width, bigEndian);
    while (!in.atEnd()) {
        UChar32 c;
        if (!nextCodePoint(in, width, c)) return std::nullopt;
        char buf[4];
        int32_t len = 0;
        U8_APPEND_UNSAFE(buf, len, c);
        out.append(buf, size_t(len));
    }
    return out;
}

}  // namespace

// The mark itself is left out of the decoded text. A marked text that does not decode still
// reports its mark, with no string beside it, so a caller can tell it from an unmarked one.
OBMarkedText obReadWideMarkedText(std::string_view bytes) {
    // Marks with zero bytes are written with an explicit length, as a plain literal would end at
    // its first zero.
    struct Mark {
        std::string_view bytes;
        unsigned width;
        bool bigEndian;
    };
    // UTF-32's marks first: the little-endian one starts with UTF-16's.
    static constexpr Mark kMarks[] = {{std::string_view("\xFF\xFE\0\0", 4), 4, false},
                                      {std::string_view("\0\0\xFE\xFF", 4), 4, true},
                                      {"\xFF\xFE", 2, false},
                                      {"\xFE\xFF", 2, true}};
    for (const Mark& m : kMarks)
        if (bytes.starts_with(m.bytes)) return {true, wideToUTF8(bytes.substr(m.bytes.size()), m.width, m.bigEndian)};
    return {};
}

char16_t obCharacterAtIndex(std::string_view s, uint64_t index) {
    uint64_t units = 0;
    Utf8Walker walk(s);
    Utf8Char ch;
    while (walk.next(ch)) {
        if (index < units + ch.units()) {
            if (ch.units() == 1) return char16_t(ch.c);
            // An index on the first unit of a pair gives the lead surrogate, and the next index
            // gives the trail.
            return index == units ? char16_t(U16_LEAD(ch.c)) : char16_t(U16_TRAIL(ch.c));
        }
        units += ch.units();
    }
    // The walk has reached the end here, so `units` is the full length.
    OBException::raise(OBRangeException, "obCharacterAtIndex: Index %llu out of bounds; string length %llu",
                       (unsigned long long)index, (unsigned long long)units);
}

// A range that cuts a surrogate pair takes the whole character: {1, 1} of a lone emoji returns the
// emoji.
std::string obSubstringWithRange(std::string_view s, OBRange range) {
    OBRange bytes = checkedUTF8Range("obSubstringWithRange", s, range);
    return std::string(s.substr(bytes.location, bytes.length));
}

std::string obSubstringFromIndex(std::string_view s, uint64_t index) {
    uint64_t length = obUTF16Length(s);
    // Checked first, since `length - index` below would wrap around for an index past the end.
    if (index > length) raiseOutOfBounds("obSubstringFromIndex", {index, 0}, length);
    return obSubstringWithRange(s, {index, length - index});
}

std::string obSubstringToIndex(std::string_view s, uint64_t index) { return obSubstringWithRange(s, {0, index}); }

// Widens a range to whole user-visible characters. For "e", a combining acute and "x", both {1, 0}
// and {0, 1} give {0, 2}. The ICU string is indexed in UTF-16 units, so the range needs no
// conversion.
OBRange obRangeOfComposedCharacterSequencesForRange(std::string_view s, OBRange range) {
    icu::UnicodeString text = obICUString(s);
    uint64_t length = uint64_t(text.length());
    if (range.location > length || range.length > length - range.location)
        raiseOutOfBounds("obRangeOfComposedCharacterSequencesForRange", range, length);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(obICURootLocale(), status));
    // Without a break iterator the range is returned as it was given.
    if (U_FAILURE(status)) return range;
    it->setText(text);
    auto loc = int32_t(range.location), endAt = int32_t(range.end()), len = int32_t(length);
    // ICU steps back a whole character from the middle of a surrogate pair; start at the pair instead.
    if (loc > 0 && loc < len && U16_IS_TRAIL(text.charAt(loc)) && U16_IS_LEAD(text.charAt(loc - 1))) --loc;
    // A start already on a boundary stays; otherwise it moves back to the boundary before it.
    int32_t start = it->isBoundary(loc) ? loc : it->preceding(loc);
    int32_t end;
    // At the very end of the text there is no character to cover, so the result is an empty range
    // there.
    if (range.length == 0) end = loc < len ? it->following(loc) : len;  // the one character at the index
    else end = it->isBoundary(endAt) ? endAt : it->following(endAt);
    return {uint64_t(start), uint64_t(end - start)};
}

OBRange obRangeOfComposedCharacterSequenceAtIndex(std::string_view s, uint64_t index) {
    return obRangeOfComposedCharacterSequencesForRange(s, {index, 0});
}

// --- Case and normalisation ---------------------------------------------

std::string obLowercaseString(std::string_view s, const OBLocale* locale) {
    return obFromICU(obICUString(s).toLower(caseLocale(locale)));
}

std::string obUppercaseString(std::string_view s, const OBLocale* locale) {
    return obFromICU(obICUString(s).toUpper(caseLocale(locale)));
}

// Drops blanks at both ends and turns each inner run into one space: "  a \n b " gives "a b". Only
// XML's four blanks count, so a vertical tab or form feed is kept.
std::string obStringByCollapsingXMLWhiteSpace(std::string_view s) {
    std::string out;
    bool blank = false;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // The space is held back until another character follows, which drops trailing blanks;
            // while nothing is written yet, leading ones are dropped too.
            blank = !out.empty();
            continue;
        }
        if (blank) out.push_back(' ');
        blank = false;
        out.push_back(c);
    }
    return out;
}

std::string obCapitalizedString(std::string_view s, const OBLocale* locale) {
    // With no break iterator passed, ICU finds the words itself by the locale's rules.
    return obFromICU(obICUString(s).toTitle(nullptr, caseLocale(locale)));
}

// The locale goes to obICULocale as it is, null included, without the root-locale choice
// obLowercaseString makes.
std::string obLowercaseStringWithLocale(std::string_view s, const OBLocale* locale) {
    return obFromICU(obICUString(s).toLower(obICULocale(locale)));
}

std::string obUppercaseStringWithLocale(std::string_view s, const OBLocale* locale) {
    return obFromICU(obICUString(s).toUpper(obICULocale(locale)));
}

std::string obPrecomposedStringWithCanonicalMapping(std::string_view s) {
    return normalize(s, &icu::Normalizer2::getNFCInstance);
}
std::string obDecomposedStringWithCanonicalMapping(std::string_view s) {
    return normalize(s, &icu::Normalizer2::getNFDInstance);
}
std::string obPrecomposedStringWithCompatibilityMapping(std::string_view s) {
    return normalize(s, &icu::Normalizer2::getNFKCInstance);
}
std::string obDecomposedStringWithCompatibilityMapping(std::string_view s) {
    return normalize(s, &icu::Normalizer2::getNFKDInstance);
}

// --- Numbers read from text ---------------------------------------------

int64_t obLongLongValue(std::string_view s) {
    // Reading stops at the first character that is no digit, so " -12abc" gives -12 and a text
    // without digits gives 0.
    size_t i = skipSpace(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // Accumulate towards the sign so the most negative value needs no special case.
    int64_t value = 0;
    constexpr int64_t maxValue = std::numeric_limits<int64_t>::max();
    constexpr int64_t minValue = std::numeric_limits<int64_t>::min();
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        int d = s[i] - '0';
        if (negative) {
            // Tests the next step before taking it. Division truncates towards zero, so from
            // -922337203685477580 a digit 8 still fits, giving exactly the minimum, while 9
            // returns the minimum here.
            if (value < (minValue + d) / 10) return minValue;
            value = value * 10 - d;
        } else {
            if (value > (maxValue - d) / 10) return maxValue;
            value = value * 10 + d;
        }
    }
    return value;
}

int64_t obIntegerValue(std::string_view s) { return obLongLongValue(s); }

// Clamps instead of cutting off bits: "3000000000" gives 2147483647.
int32_t obIntValue(std::string_view s) {
    int64_t v = obLongLongValue(s);
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// The prefix picks the base: "0x1F" is 31, "010" is 8 and "10" is 10. Text without digits gives 0.
uint64_t obUnsignedLongLongValue(std::string_view s) {
    size_t i = skipSpace(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    unsigned base = 10;
    // The prefix counts only with a hexadecimal digit after it. "0xg" is read as octal instead,
    // stops at the x and gives 0.
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') && hexValue(i + 2 < s.size() ? s[i + 2] : 0) >= 0) {
        base = 16;
        i += 2;
    } else if (i < s.size() && s[i] == '0') {
        // The zero is not skipped: it is read as a digit that adds nothing, so a plain "0" works
        // too.
        base = 8;
    }
    uint64_t value = 0;
    bool overflow = false;
    for (; i < s.size(); ++i) {
        int d = hexValue(s[i]);
        // hexValue also knows letters and high digits, so the base decides what ends the number:
        // "09" stops at the 9 and gives 0.
        if (d < 0 || unsigned(d) >= base) break;
        // Once set, the flag decides the result; the value may then wrap, which is well defined
        // for unsigned numbers.
        if (value > (std::numeric_limits<uint64_t>::max() - uint64_t(d)) / base) overflow = true;
        value = value * base + uint64_t(d);
    }
    if (overflow) return std::numeric_limits<uint64_t>::max();
    // A minus sign wraps modulo 2^64, so "-1" gives the largest value. An overflow above ignores
    // the sign.
    return negative ? uint64_t(0) - value : value;
}

double obDoubleValue(std::string_view s) {
    // The longest prefix of the form [+-]digits[.digits][e[+-]digits], read in the C locale.
    size_t i = skipSpace(s), start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) ++digits;
    // Digits on either side of the point are enough, so ".5" and "5." are numbers, while "." and
    // "e5" give 0.
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // A trial index: the exponent is taken only if a digit follows, so "2e+" reads as 2.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            i = j;
        }
    }
    // strtod_l needs a terminated string, which a view is not. Passing just the scanned prefix
    // also keeps it from accepting "inf", "nan" or hexadecimal forms.
    std::string number(s.substr(start, i - start));
    return strtod_l(number.c_str(), nullptr, cLocale());
}

float obFloatValue(std::string_view s) { return float(obDoubleValue(s)); }

// One character decides, after blanks, a sign and leading zeros: "0012" and "yes" are true, while
// "-0", "0.5" and "no" are false.
bool obBoolValue(std::string_view s) {
    size_t i = skipSpace(s);
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] == '0') ++i;
    return i < s.size() && (s[i] == 'Y' || s[i] == 'y' || s[i] == 'T' || s[i] == 't' || (s[i] >= '1' && s[i] <= '9'));
}

// --- Pieces ---------------------------------------------------------------

bool obHasPrefix(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool obHasSuffix(std::string_view s, std::string_view suffix) {
    // The size test comes first because the subtraction would wrap for a longer suffix. An empty
    // suffix matches.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool obContainsString(std::string_view s, std::string_view other) {
    // An empty text counts as not contained, though find would report it at position 0.
    return !other.empty() && s.find(other) != std::string_view::npos;
}

// Neighbouring separators, and those at the ends, leave empty pieces: ",a,,b" split at "," gives
// "", "a", "" and "b".
std::vector<std::string> obComponentsSeparatedByString(std::string_view s, std::string_view separator) {
    std::vector<std::string> out;
    // An empty separator would be found again at the same place, and the loop below would not end.
    if (separator.empty()) return {std::string(s)};
    size_t from = 0;
    for (size_t at; (at = s.find(separator, from)) != std::string_view::npos; from = at + separator.size())
        out.emplace_back(s.substr(from, at - from));
    out.emplace_back(s.substr(from));
    return out;
}

// Pieces are cut from the original bytes, so broken UTF-8 passes through unchanged, though it is
// tested against the set as U+FFFD.
std::vector<std::string> obComponentsSeparatedByCharactersInSet(std::string_view s, const OBCharacterSet& separators) {
    std::vector<std::string> out;
    size_t from = 0;
    Utf8Walker walk(s);
    Utf8Char ch;
    while (walk.next(ch)) {
        if (!separators.longCharacterIsMember(char32_t(ch.c))) continue;
        out.emplace_back(s.substr(from, ch.start - from));
        from = ch.end;
    }
    out.emplace_back(s.substr(from));
    return out;
}

std::string obComponentsJoinedByString(const std::vector<std::string>& components, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < components.size(); ++i) {
        if (i) out += separator;
        out += components[i];
    }
    return out;
}

std::string obStringByTrimmingCharactersInSet(std::string_view s, const OBCharacterSet& set) {
    // These values stand for "nothing to keep yet". No character starts at the text's size, so
    // that start is a usable mark, and a text made wholly of members comes out empty.
    size_t start = s.size(), end = 0;
    Utf8Walker walk(s);
    Utf8Char ch;
    while (walk.next(ch)) {
        if (set.longCharacterIsMember(char32_t(ch.c))) continue;
        if (start == s.size()) start = ch.start;
        // Moves on with each character that stays, so members of the set between two kept
        // characters are kept as well.
        end = ch.end;
    }
    return start < end ? std::string(s.substr(start, end - start)) : std::string();
}

std::string obStringByReplacingOccurrencesOfString(std::string_view s, std::string_view target,
                                                   std::string_view replacement, uint64_t options) {
    return obStringByReplacingOccurrencesOfString(s, target, replacement, options, {0, obUTF16Length(s)});
}

std::string obStringByReplacingOccurrencesOfString(std::string_view s, std::string_view target,
                                                   std::string_view replacement, uint64_t options, OBRange range) {
    if (options & OBRegularExpressionSearch) {
        // Of the search options, only case-insensitivity is carried over to the expression.
        Ref<OBRegularExpression> re = OBRegularExpression::regularExpressionWithPattern_options_error(
            target, (options & OBCaseInsensitiveSearch) ? uint64_t(OBRegularExpressionCaseInsensitive) : 0, nullptr);
        // When no expression could be made from the pattern, the text is returned unchanged.
        if (!re) return std::string(s);
        return re->stringByReplacingMatchesInString_options_range_withTemplate(s, 0, range, replacement);
    }
    // The loop below copies forward from the end of the last hit, so the hits must come in rising
    // order; the backwards and anchored options are therefore masked out.
    std::vector<OBRange> hits = obRangesOfString(s, target, options & ~uint64_t(OBBackwardsSearch | OBAnchoredSearch), range);
    std::string out;
    size_t from = 0;
    for (OBRange hit : hits) {
        // Hits are in UTF-16 units, while the pieces are cut by bytes.
        OBRange bytes = obUTF8Range(s, hit);
        out.append(s.substr(from, bytes.location - from));
        out.append(replacement);
        from = bytes.end();
    }
    out.append(s.substr(from));
    return out;
}

// An empty range between two characters inserts the replacement there, and an empty replacement
// deletes the range.
std::string obStringByReplacingCharactersInRange(std::string_view s, OBRange range, std::string_view replacement) {
    OBRange bytes = checkedUTF8Range("obStringByReplacingCharactersInRange", s, range);
    std::string out(s.substr(0, bytes.location));
    out.append(replacement);
    out.append(s.substr(bytes.end()));
    return out;
}

// --- Paths ------------------------------------------------------------------

std::string obLastPathComponent(std::string_view path) {
    path = withoutTrailingSlashes(path);
    // A path of slashes alone has been cut down to "/", which is its own last component.
    if (path == "/") return "/";
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string obPathExtension(std::string_view path) {
    std::string last = obLastPathComponent(path);
    size_t dot = last.rfind('.');
    // A leading dot marks a hidden file, not an extension: ".profile" has none, while "a.tar.gz"
    // has "gz".
    if (dot == std::string::npos || dot == 0) return "";
    return last.substr(dot + 1);
}

std::string obStringByDeletingLastPathComponent(std::string_view path) {
    path = withoutTrailingSlashes(path);
    if (path == "/") return "/";
    size_t slash = path.rfind('/');
    // A lone name has no parent to return, so the result is empty, while "/a" gives "/" by the
    // next line.
    if (slash == std::string_view::npos) return "";
    if (slash == 0) return "/";
    // The parent may end in slashes of its own: "a//b" gives "a".
    return std::string(withoutTrailingSlashes(path.substr(0, slash)));
}

std::string obStringByDeletingPathExtension(std::string_view path) {
    path = withoutTrailingSlashes(path);
    std::string ext = obPathExtension(path);
    if (ext.empty()) return std::string(path);
    // The extension ends the trimmed path, so its length plus one for the dot is cut off. "a." has
    // an empty extension and keeps its dot.
    return std::string(path.substr(0, path.size() - ext.size() - 1));
}

std::string obStringByAppendingPathComponent(std::string_view path, std::string_view component) {
    while (!component.empty() && component.front() == '/') component.remove_prefix(1);
    std::string out(withoutTrailingSlashes(path));
    // Leading slashes of the component are gone, so this puts in the single slash between the
    // parts. Neither an empty path nor the root takes one, giving "b" and "/b".
    if (!out.empty() && out != "/" && !component.empty()) out += '/';
    out.append(component);
    return std::string(withoutTrailingSlashes(out));
}

std::string obStringByAppendingPathExtension(std::string_view path, std::string_view extension) {
    path = withoutTrailingSlashes(path);
    // Neither an empty path nor the root has a name to extend, so the result is empty.
    if (path.empty() || path == "/") return "";
    std::string out(path);
    out += '.';
    out.append(extension);
    return out;
}

// The root and a trailing slash become components of their own: "/a//b/" gives "/", "a", "b" and
// "/".
std::vector<std::string> obPathComponents(std::string_view path) {
    std::vector<std::string> out;
    if (path.empty()) return out;
    if (path.front() == '/') out.emplace_back("/");
    for (std::string& piece : obComponentsSeparatedByString(path, "/"))
        if (!piece.empty()) out.push_back(std::move(piece));
    // The size test keeps "/" from being listed twice.
    if (path.size() > 1 && path.back() == '/') out.emplace_back("/");
    return out;
}

std::string obPathWithComponents(const std::vector<std::string>& components) {
    std::string out;
    for (size_t i = 0; i < components.size(); ++i) {
        const std::string& c = components[i];
        if (c == "/") {
            // Adds a slash unless one is there already, so the components "/", "a", "b" and "/"
            // join to "/a/b/".
            if (out.empty() || out.back() != '/') out += '/';
            continue;
        }
        if (!out.empty() && out.back() != '/') out += '/';
        out += c;
    }
    return out;
}

bool obIsAbsolutePath(std::string_view path) { return !path.empty() && path.front() == '/'; }

// Works on the text alone, without asking the file system, so symbolic links are not followed.
// "/a/./b/../c/" gives "/a/c".
std::string obStringByStandardizingPath(std::string_view path) {
    if (path.empty()) return "";
    bool absolute = obIsAbsolutePath(path);
    std::vector<std::string> kept;
    for (std::string& piece : obComponentsSeparatedByString(path, "/")) {
        if (piece.empty() || piece == ".") continue;
        if (piece == "..") {
            // A ".." cancels the name before it, but not an earlier "..": "a/../../b" gives
            // "../b".
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
                continue;
            }
            if (absolute) continue;  // nothing lies above the root
        }
        kept.push_back(std::move(piece));
    }
    std::string out = obComponentsJoinedByString(kept, "/");
    if (absolute) return "/" + out;
    // A relative path whose parts cancel out, such as "a/..", is the current directory.
    return out.empty() ? "." : out;
}

// --- Percent-encoding -------------------------------------------------------

std::string obStringByAddingPercentEncodingWithAllowedCharacters(std::string_view s, const OBCharacterSet& allowed) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    Utf8Walker walk(s);
    Utf8Char ch;
    while (walk.next(ch)) {
        // The walker gives U+FFFD both for broken bytes and for a real U+FFFD, whose bytes are EF
        // BF BD. Telling them apart makes broken bytes come out escaped even if the set allows
        // U+FFFD.
        bool wellFormed = !(ch.c == 0xFFFD && s.substr(ch.start, ch.end - ch.start) != "\xEF\xBF\xBD");
        if (wellFormed && allowed.longCharacterIsMember(char32_t(ch.c))) {
            out.append(s.substr(ch.start, ch.end - ch.start));
            continue;
        }
        // Escapes the character byte by byte: "é" becomes %C3%A9. The percent sign is escaped too,
        // unless the set allows it.
        for (size_t i = ch.start; i < ch.end; ++i) {
            auto b = static_cast<unsigned char>(s[i]);
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

// A cut or malformed escape such as "%4" or "%zz" refuses the whole text. A plus sign is copied as
// it is, not read as a space.
std::optional<std::string> obStringByRemovingPercentEncoding(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        int hi = i + 1 < s.size() ? hexValue(s[i + 1]) : -1;
        int lo = i + 2 < s.size() ? hexValue(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) return std::nullopt;
        out += char(hi * 16 + lo);
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    // Checked once everything is decoded, since one character may span several escapes: %C3%A9 is
    // valid together, while %C3 alone is refused.
    if (!wellFormed(out)) return std::nullopt;
    return out;
}
