#pragma once
// Helpers on the system's strings (UTF-8 std::string). Where the system counts
// characters (ranges in text, offsets of a search hit, stored locations) it
// counts UTF-16 code units, so every length, index and range here is in UTF-16
// code units unless its name says otherwise. Bytes that are not UTF-8 count as
// one unit each (they read as U+FFFD).
//
// Comparison and search live in OBStringCompare.h, formats in OBStringFormat.h,
// word, sentence and line iteration in OBStringEnumeration.h.

#include "platform/core/OBRange.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBCharacterSet;
class OBLocale;

// --- UTF-16 lengths and positions ---------------------------------------

// The length in UTF-16 code units (the platform's `length`).
uint64_t obUTF16Length(std::string_view s);
// The UTF-16 position of a UTF-8 byte offset; an offset inside a character
// counts as that character's start. OBNotFound past the end.
uint64_t obUTF16Offset(std::string_view s, size_t utf8Offset);
// The UTF-8 byte offset of a UTF-16 position; a position between the halves of
// a surrogate pair counts as the pair's start. OBNotFound past the end.
uint64_t obUTF8Offset(std::string_view s, uint64_t utf16Offset);
// Ranges both ways. The start rounds down and the end up to whole characters;
// OBInvalidRange when the range reaches past the end.
OBRange obUTF16Range(std::string_view s, OBRange utf8Range);
OBRange obUTF8Range(std::string_view s, OBRange utf16Range);

// Well-formed UTF-8 (no stray bytes, surrogates or overlong forms), as readers of
// wire formats must check before taking bytes as text.
bool obIsValidUTF8(std::string_view s);
std::u16string obUTF16String(std::string_view s);
// Unpaired surrogates become U+FFFD.
std::string obUTF8String(std::u16string_view s);

// Text under a UTF-16 or UTF-32 byte-order mark (either byte order), for readers that take UTF-8.
// UTF-8 text, with its mark or without, is not `wide`: such readers take it as it is.
struct OBMarkedText {
    bool wide = false;                // a UTF-16 or UTF-32 mark starts the bytes
    std::optional<std::string> utf8;  // the text after it as UTF-8; none when ill-formed
};
OBMarkedText obReadWideMarkedText(std::string_view bytes);

// The UTF-16 code unit at a position; raises "OBRangeException" past the end.
char16_t obCharacterAtIndex(std::string_view s, uint64_t index);
// Raise "OBRangeException" when the range reaches past the end.
std::string obSubstringWithRange(std::string_view s, OBRange range);
std::string obSubstringFromIndex(std::string_view s, uint64_t index);
std::string obSubstringToIndex(std::string_view s, uint64_t index);
// The user-perceived character (grapheme cluster) around a position, and the
// smallest run of whole ones covering a range.
OBRange obRangeOfComposedCharacterSequenceAtIndex(std::string_view s, uint64_t index);
OBRange obRangeOfComposedCharacterSequencesForRange(std::string_view s, OBRange range);

// --- Case and normalisation (ICU) ---------------------------------------

// Without a locale, the locale-independent mapping; with one, that language's
// rules (Turkish dotless i and the like).
std::string obLowercaseString(std::string_view s, const OBLocale* locale = nullptr);
std::string obUppercaseString(std::string_view s, const OBLocale* locale = nullptr);
// The first letter of each word in capitals, the rest in lower case.
std::string obCapitalizedString(std::string_view s, const OBLocale* locale = nullptr);
std::string obLowercaseStringWithLocale(std::string_view s, const OBLocale* locale);
std::string obUppercaseStringWithLocale(std::string_view s, const OBLocale* locale);

std::string obPrecomposedStringWithCanonicalMapping(std::string_view s);      // NFC
std::string obDecomposedStringWithCanonicalMapping(std::string_view s);       // NFD
std::string obPrecomposedStringWithCompatibilityMapping(std::string_view s);  // NFKC
std::string obDecomposedStringWithCompatibilityMapping(std::string_view s);   // NFKD

// Runs of XML white space (space, tab, line feed, carriage return) as one space, none at either end.
std::string obStringByCollapsingXMLWhiteSpace(std::string_view s);

// --- Numbers read from text ---------------------------------------------

// Leading white space, an optional sign, then decimal digits up to the first
// other character; no digits give 0; values past the range stop at its ends.
int64_t obLongLongValue(std::string_view s);
int64_t obIntegerValue(std::string_view s);
int32_t obIntValue(std::string_view s);
// Like obLongLongValue, but the base comes from the prefix: "0x" or "0X"
// hexadecimal, a leading "0" octal, else decimal; a minus sign negates modulo
// 2^64 ("-1" gives the largest value); past the range gives the largest value.
uint64_t obUnsignedLongLongValue(std::string_view s);
// A decimal number with an optional exponent, always with "." as the separator;
// no number gives 0.
double obDoubleValue(std::string_view s);
float obFloatValue(std::string_view s);
// Leading white space, an optional sign and zeros, then Y, y, T, t or a digit 1–9.
bool obBoolValue(std::string_view s);

// --- Pieces ---------------------------------------------------------------

bool obHasPrefix(std::string_view s, std::string_view prefix);
bool obHasSuffix(std::string_view s, std::string_view suffix);
bool obContainsString(std::string_view s, std::string_view other);
// An empty separator gives the whole string as the one component.
std::vector<std::string> obComponentsSeparatedByString(std::string_view s, std::string_view separator);
std::vector<std::string> obComponentsSeparatedByCharactersInSet(std::string_view s, const OBCharacterSet& separators);
std::string obComponentsJoinedByString(const std::vector<std::string>& components, std::string_view separator);
std::string obStringByTrimmingCharactersInSet(std::string_view s, const OBCharacterSet& set);
// Every occurrence, left to right, without overlaps; options as for obRangeOfString.
std::string obStringByReplacingOccurrencesOfString(std::string_view s, std::string_view target,
                                                   std::string_view replacement, uint64_t options = 0);
std::string obStringByReplacingOccurrencesOfString(std::string_view s, std::string_view target,
                                                   std::string_view replacement, uint64_t options, OBRange range);
// Raises "OBRangeException" when the range reaches past the end.
std::string obStringByReplacingCharactersInRange(std::string_view s, OBRange range, std::string_view replacement);

// --- Paths (a string of "/"-separated components) --------------------------

// "/tmp/" → "tmp"; "/" → "/"; "" → "".
std::string obLastPathComponent(std::string_view path);
// "a.tar.gz" → "gz"; ".profile" and "a." → "".
std::string obPathExtension(std::string_view path);
// "/tmp/a" → "/tmp"; "/tmp" → "/"; "a" → "".
std::string obStringByDeletingLastPathComponent(std::string_view path);
std::string obStringByDeletingPathExtension(std::string_view path);
// Joins with exactly one "/" and drops a trailing one.
std::string obStringByAppendingPathComponent(std::string_view path, std::string_view component);
// "" when the path is empty or ends in "/" only; an extension is never added to "/".
std::string obStringByAppendingPathExtension(std::string_view path, std::string_view extension);
// "/tmp/a/" → {"/", "tmp", "a", "/"}.
std::vector<std::string> obPathComponents(std::string_view path);
std::string obPathWithComponents(const std::vector<std::string>& components);
bool obIsAbsolutePath(std::string_view path);
// Removes "." components, doubled and trailing slashes, and folds "x/.." pairs
// (not past the root); text only: links are not resolved.
std::string obStringByStandardizingPath(std::string_view path);

// --- Percent-encoding -------------------------------------------------------

// Every UTF-8 byte of a character outside the set becomes "%XX" (capital hex).
std::string obStringByAddingPercentEncodingWithAllowedCharacters(std::string_view s, const OBCharacterSet& allowed);
// Every "%XX" becomes its byte; none when an escape is malformed or the bytes
// are not UTF-8.
std::optional<std::string> obStringByRemovingPercentEncoding(std::string_view s);
