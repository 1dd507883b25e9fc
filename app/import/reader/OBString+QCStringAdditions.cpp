/*
 * Turns text set in symbol fonts into the Unicode characters that look the same, and provides a
 * prefix test, a URL host test and in-place substring replacement. The conversion asks tableFor
 * for a lookup function by font family and passes the text's UTF-16 units through it; a family
 * without a table has its characters moved between 0x20 to 0xFF and the private use area, or left
 * alone. The replacing functions come down to two, one for a single occurrence and one that loops,
 * and both search through findWithin. Offsets there are bytes, not characters, and no state is
 * kept between calls.
 */
#include "app/import/reader/OBString+QCStringAdditions.h"

#include "app/import/reader/QCUnicodeCharForSymbolCodePoint.h"

#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>

namespace {

// The first occurrence at or after `from` that ends by `end`; npos when none.
size_t findWithin(const std::string& text, std::string_view substring, size_t from, size_t end) {
    // An empty substring counts as absent; otherwise it would match at every position and the
    // replacing loop would not end.
    if (substring.empty() || from > text.size()) return std::string::npos;
    const size_t at = text.find(substring, from);
    // The search itself is not bounded by `end`, so the match is checked afterwards: in "a+b-c"
    // with `end` 3, "-" is found at 3 but would end at 4, which gives npos.
    return at != std::string::npos && at + substring.size() <= end ? at : std::string::npos;
}

// The Unicode values of the dingbats font's encoding, by runs: from code point `from`, `count`
// characters starting at `first` (each run one more than the last).
struct Run {
    uint8_t from, count;
    char16_t first;
};
// Codes between the runs have no entry: 0x7F lies after the run of seven from 0x78 and before the
// one at 0x80, so fromRuns gives 0 and the character stays as it is.
constexpr Run kZapfDingbats[] = {
    {0x20, 1, 0x0020}, {0x21, 4, 0x2701}, {0x25, 1, 0x260E}, {0x26, 4, 0x2706}, {0x2A, 1, 0x261B}, {0x2B, 1, 0x261E},
    {0x2C, 28, 0x270C}, {0x48, 1, 0x2605}, {0x49, 23, 0x2729}, {0x60, 12, 0x2740}, {0x6C, 1, 0x25CF}, {0x6D, 1, 0x274D},
    {0x6E, 1, 0x25A0}, {0x6F, 4, 0x274F}, {0x73, 1, 0x25B2}, {0x74, 1, 0x25BC}, {0x75, 1, 0x25C6}, {0x76, 1, 0x2756},
    {0x77, 1, 0x25D7}, {0x78, 7, 0x2758}, {0x80, 14, 0x2768}, {0xA1, 7, 0x2761}, {0xA8, 1, 0x2663}, {0xA9, 1, 0x2666},
    {0xAA, 1, 0x2665}, {0xAB, 1, 0x2660}, {0xAC, 10, 0x2460}, {0xB6, 30, 0x2776}, {0xD4, 1, 0x2794}, {0xD5, 1, 0x2192},
    {0xD6, 2, 0x2194}, {0xD8, 24, 0x2798}, {0xF1, 14, 0x27B1},
};
// The rows of the two office symbol fonts whose characters are known; the rest show as written.
constexpr Run kWingdings[] = {{0x21, 1, 0x270F}, {0x48, 1, 0x261F}, {0x6C, 1, 0x25CF}, {0xAB, 1, 0x2605}, {0xFE, 1, 0x2611}};
constexpr Run kWingdings2[] = {{0x25, 1, 0x2704}, {0x6C, 1, 0x2462}, {0x75, 1, 0x2776}, {0x80, 1, 0x2609}, {0xAC, 1, 0x2B29}};

// Families whose characters are kept in the private use area. tableFor is asked first, so for the
// two listed here that have a table this list has no effect.
constexpr std::string_view kSymbolFamilies[] = {"Wingdings 3", "Wingdings 2", "Wingdings", "Webdings", "Marlett", "MT Extra",
                                                "MS Reference Specialty", "Monotype Sorts", "Bookshelf Symbol 7"};
// These are looked up for the symbol family alone: their private use characters are kept, but
// plain characters are not moved there when one is the Latin family.
constexpr std::string_view kDecorativeFamilies[] = {"Type Embellishments One LET", "Hoefler Text Ornaments", "Orivane Chancery"};

// Compares without regard to case. The sizes are compared first because std::equal reads as many
// characters from `b` as `a` has, and the casts are needed because std::tolower is undefined for
// negative char values.
bool sameFamily(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool isOneOf(std::string_view family, std::span<const std::string_view> families) {
    return std::any_of(families.begin(), families.end(), [&](std::string_view f) { return sameFamily(family, f); });
}

// Gives 0 for a code in no run, which callers read as "leave the character". For 0x27 in the
// dingbats table the run {0x26, 4, 0x2706} matches and gives 0x2706 + 1 = U+2707.
char16_t fromRuns(std::span<const Run> runs, uint32_t code) {
    for (const Run& r : runs)
        if (code >= r.from && code < uint32_t(r.from) + r.count) return char16_t(r.first + (code - r.from));
    return 0;
}

// The family's table as a function of a code point 0x20 to 0xFF; null for a family without one.
using Table = char16_t (*)(uint32_t);
// The lambdas capture nothing, so they convert to plain function pointers. Some names are accepted
// with and without the space; a new spelling has to be added here to find its table.
Table tableFor(std::string_view family) {
    if (sameFamily(family, "Symbol")) return [](uint32_t c) { return QCUnicodeCharForSymbolCodePoint(c); };
    if (sameFamily(family, "Zapf Dingbats") || sameFamily(family, "ZapfDingbats")) return [](uint32_t c) { return fromRuns(kZapfDingbats, c); };
    if (sameFamily(family, "Wingdings")) return [](uint32_t c) { return fromRuns(kWingdings, c); };
    if (sameFamily(family, "Wingdings 2") || sameFamily(family, "Wingdings2")) return [](uint32_t c) { return fromRuns(kWingdings2, c); };
    return nullptr;
}

}  // namespace

std::string stringByFixingCharactersWithLatinFontFamilyName_symbolFontFamilyName(const std::string& text,
                                                                                   std::string_view latinFamily,
                                                                                   std::string_view symbolFamily) {
    // Without a symbol family the Latin one stands for both, so private use characters are read by
    // the same table as plain ones.
    if (symbolFamily.empty()) symbolFamily = latinFamily;
    const Table latinTable = tableFor(latinFamily);
    const bool latinIsSymbol = isOneOf(latinFamily, kSymbolFamilies);
    // Working on UTF-16 units is enough: both ranges handled below are single units, and
    // surrogates (0xD800 to 0xDFFF) fall outside them and pass through unchanged.
    std::u16string chars = obUTF16String(text);
    bool changed = false, decided = false;
    Table symbolTable = nullptr;
    bool keepPrivate = false;
    for (char16_t& c : chars) {
        char16_t to = c;
        if (c >= 0x20 && c <= 0xFF) {
            if (latinTable) {
                // A 0 from the table means no known character, so `to` keeps the original instead
                // of becoming a NUL.
                if (char16_t v = latinTable(c)) to = v;
            } else if (latinIsSymbol) {
                // A symbol family without a table has its characters marked as symbols by moving
                // them up: "!" (0x21) in Webdings becomes U+F021.
                to = char16_t(c + 0xF000);
            }
        } else if (c >= 0xF020 && c <= 0xF0FF) {
            // The symbol family is looked up at the first private use character and the answer
            // kept for the rest of the text, so ordinary text does not pay for the comparisons.
            if (!decided) {
                decided = true;
                symbolTable = tableFor(symbolFamily);
                keepPrivate = !symbolTable && (isOneOf(symbolFamily, kSymbolFamilies) || isOneOf(symbolFamily, kDecorativeFamilies));
            }
            if (symbolTable) {
                if (char16_t v = symbolTable(c - 0xF000)) to = v;
            } else if (!keepPrivate) {
                // For a family that is neither in a table nor in the lists the private use code is
                // taken as a moved plain character: U+F041 becomes 0x41, "A".
                to = char16_t(c - 0xF000);
            }
        }
        changed |= to != c;
        c = to;
    }
    // Unchanged text is returned as it came in, not rebuilt from the UTF-16 copy.
    return changed ? obUTF8String(chars) : text;
}

// The extra test is needed because starts_with is true for an empty prefix.
bool startsWithString(std::string_view text, std::string_view prefix) { return !prefix.empty() && text.starts_with(prefix); }

// Looks at the parsed host alone, so a space in the path does not count. A string that does not
// parse or has no host gives false.
bool doesURLHostContainWhitespace(std::string_view url) {
    Ref<OBURL> parsed = OBURL::URLWithString(url);
    if (!parsed) return false;
    const std::optional<std::string> host = parsed->host();
    if (!host) return false;
    Ref<OBCharacterSet> whitespace = OBCharacterSet::whitespaceAndNewlineCharacterSet();
    for (char16_t c : obUTF16String(*host))
        if (whitespace->characterIsMember(c)) return true;
    return false;
}

bool replaceSubstr_with_range(std::string& text, std::string_view substring, std::string_view replacement, QCByteRange range) {
    // The end is cut to the text's length, so a range may reach past it.
    const size_t end = std::min(text.size(), range.first + range.second);
    const size_t at = findWithin(text, substring, range.first, end);
    if (at == std::string::npos) return false;
    text.replace(at, substring.size(), replacement);
    return true;
}

bool replaceSubstr_with(std::string& text, std::string_view substring, std::string_view replacement) {
    return replaceSubstr_with_range(text, substring, replacement, {0, text.size()});
}

void replaceAllSubstr_with_escStr_range(std::string& text, std::string_view substring, std::string_view replacement,
                                        std::string_view escape, QCByteRange range) {
    // The range limits this first search alone. If nothing in it matches, the text is left
    // untouched, even with occurrences further on.
    size_t at = findWithin(text, substring, range.first, std::min(text.size(), range.first + range.second));
    while (at != std::string::npos) {
        size_t location = at, length = substring.size();
        // The escape itself stays in the text. With escape "\" and "ab" replaced by "Z", "Z\abab"
        // has its match at 2, so the replaced part is the one byte at 3, giving "Z\aZab"; the
        // search goes on at 4.
        if (!escape.empty() && location >= escape.size() && std::string_view(text).substr(location - escape.size(), escape.size()) == escape) {
            ++location;
            if (--length == 0) return;
        }
        text.replace(location, length, replacement);
        // Going on behind the inserted text keeps a replacement that contains the substring from
        // being matched again, as when "x" becomes "xx". The size is read afresh because each
        // replacement may change it.
        at = findWithin(text, substring, location + replacement.size(), text.size());
    }
}

void replaceAllSubstr_with(std::string& text, std::string_view substring, std::string_view replacement) {
    replaceAllSubstr_with_escStr_range(text, substring, replacement, {}, {0, text.size()});
}

void replaceAllSubstr_with_escStr(std::string& text, std::string_view substring, std::string_view replacement,
                                  std::string_view escape) {
    replaceAllSubstr_with_escStr_range(text, substring, replacement, escape, {0, text.size()});
}

void replaceAllSubstr_with_range(std::string& text, std::string_view substring, std::string_view replacement, QCByteRange range) {
    replaceAllSubstr_with_escStr_range(text, substring, replacement, {}, range);
}
