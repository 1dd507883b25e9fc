/*
 * Compares and searches UTF-8 strings, by folding them to code points, through an ICU collator or
 * by regular expression. The folding path turns each string into a Folded, whose elements keep a
 * link to the character they came from, so that a hit among folded code points can be reported as
 * a UTF-16 range of the original. Comparison uses a collator when a locale is given and one can be
 * made, else folded code points. Search never uses the collator: there the locale only decides
 * whether Turkic case rules apply. Collators are the only state kept between calls, one cache per
 * thread.
 */
#include "platform/core/OBStringCompare.h"

#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBException.h"
#include "platform/core/OBICUSupport.h"
#include "platform/core/OBRegularExpression.h"
#include "platform/core/OBString.h"

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <map>
#include <memory>
#include <string>

namespace {

// A string turned into the code points that comparison and search look at,
// each remembering the character of the original it came from.
struct Folded {
    // One code point after folding. Elements that came from the same character share a source and
    // stand side by side: "é" decomposed gives "e" and U+0301, both with the same index.
    struct Element {
        UChar32 key;
        uint32_t source;  // index into sources
    };
    // One character of the original. It is recorded even when folding leaves nothing of it, so an
    // index may have no element pointing to it.
    struct Source {
        uint64_t start;  // UTF-16 range in the original
        uint64_t end;
    };
    std::vector<Element> elements;
    std::vector<Source> sources;

    // These two tell whether an element is the first or last of its original character. A hit must
    // begin and end on such borders, or its range would cover a character of which only a part
    // matched.
    bool startsSource(size_t i) const { return i == 0 || elements[i - 1].source != elements[i].source; }
    bool endsSource(size_t i) const { return i + 1 == elements.size() || elements[i + 1].source != elements[i].source; }
};

bool isMark(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

// Turkish and Azerbaijani pair "I" with the dotless "ı", so they need their own case folding. No
// locale means the default folding.
bool turkic(const OBLocale* locale) {
    if (!locale) return false;
    std::string lang = locale->languageCode();
    return lang == "tr" || lang == "az";
}

// Advances by one or two units, so that a surrogate pair is appended as one code point.
void appendCodePoints(const icu::UnicodeString& s, std::vector<UChar32>& out) {
    for (int32_t i = 0; i < s.length();) {
        UChar32 c = s.char32At(i);
        out.push_back(c);
        i += U16_LENGTH(c);
    }
}

// The folding one character of the original undergoes under the options.
void foldCharacter(UChar32 c, uint64_t options, bool turkicCase, std::vector<UChar32>& out) {
    // The caller reuses one buffer for all characters, so whatever the previous one left must go
    // first.
    out.clear();
    // ASCII has no decomposition, width variant or mark, and folds to its lower case (but a Turkic capital I,
    // which folds to the dotless i).
    if (c < 0x80 && !(turkicCase && c == 'I')) {
        out.push_back((options & OBCaseInsensitiveSearch) && c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        return;
    }
    // Literal mode keeps the character as it is; otherwise canonical decomposition makes a
    // precomposed "é" equal to "e" followed by U+0301.
    if (options & OBLiteralSearch) {
        out.push_back(c);
    } else {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
        icu::UnicodeString decomposition;
        if (U_SUCCESS(status) && nfd->getDecomposition(c, decomposition)) appendCodePoints(decomposition, out);
        else out.push_back(c);
    }
    // Replaces only wide and narrow variants: full-width "Ａ" becomes "A", while a circled digit
    // keeps its form because its decomposition is of another type. This has to come before marks
    // are dropped: the half-width voiced sound mark U+FF9E is a letter by category and becomes the
    // non-spacing mark U+3099 only here.
    if (options & OBWidthInsensitiveSearch) {
        std::vector<UChar32> widened;
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
        for (UChar32 x : out) {
            auto type = u_getIntPropertyValue(x, UCHAR_DECOMPOSITION_TYPE);
            icu::UnicodeString d;
            if ((type == U_DT_WIDE || type == U_DT_NARROW) && U_SUCCESS(status) && nfkd->getDecomposition(x, d))
                appendCodePoints(d, widened);
            else widened.push_back(x);
        }
        out.swap(widened);
    }
    // Full case folding may lengthen the text: "ß" becomes "ss", two elements of one source. A
    // search for a single "s" therefore doesn't hit "ß", but "ss" does.
    if (options & OBCaseInsensitiveSearch) {
        std::vector<UChar32> folded;
        for (UChar32 x : out) {
            UChar src[2], dst[8];
            int32_t n = 0;
            U16_APPEND_UNSAFE(src, n, x);
            UErrorCode status = U_ZERO_ERROR;
            int32_t len = u_strFoldCase(dst, 8, src, n, turkicCase ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT, &status);
            if (U_FAILURE(status)) folded.push_back(x);
            else appendCodePoints(icu::UnicodeString(dst, len), folded);
        }
        out.swap(folded);
    }
    // Drops only marks standing as separate code points. Under OBLiteralSearch "é" was not split
    // above, so it keeps its accent.
    if (options & OBDiacriticInsensitiveSearch) std::erase_if(out, [](UChar32 x) { return u_charType(x) == U_NON_SPACING_MARK; });
}

// Folds the UTF-16 range of s; positions in the result count from the range's start.
Folded fold(std::string_view s, OBRange utf16Range, uint64_t options, const OBLocale* locale) {
    Folded f;
    // The range is in UTF-16 units but the string is sliced by bytes, hence the conversion.
    // Callers check the range beforehand.
    OBRange bytes = obUTF8Range(s, utf16Range);
    icu::UnicodeString text = obICUString(s.substr(bytes.location, bytes.length));
    bool turkicCase = turkic(locale);
    std::vector<UChar32> pieces;
    f.elements.reserve(size_t(text.length()));
    for (int32_t i = 0; i < text.length();) {
        UChar32 c = text.char32At(i);
        int32_t width = U16_LENGTH(c);
        foldCharacter(c, options, turkicCase, pieces);
        auto source = uint32_t(f.sources.size());
        // Adding the range's start makes positions count from the beginning of s, so hits need no
        // later shift. With a range starting at 10, a surrogate pair at its front is recorded as
        // 10 to 12.
        f.sources.push_back({utf16Range.location + uint64_t(i), utf16Range.location + uint64_t(i + width)});
        for (UChar32 x : pieces) f.elements.push_back({x, source});
        i += width;
    }
    return f;
}

// Code points in UTF-16 code unit order: the code points U+E000–U+FFFF sort after
// the supplementary ones, whose lead surrogates come first.
uint32_t unitOrder(UChar32 c) { return (c >= 0xE000 && c <= 0xFFFF) ? uint32_t(c) + 0x200000 : uint32_t(c); }

// Accepts decimal digits of every script, so an Arabic-Indic three equals "3" in a numeric
// comparison. The -1 marks a non-digit and can't be confused with the digit zero.
int digitValue(UChar32 c) { return u_isdigit(c) ? u_charDigitValue(c) : -1; }

// Returns -1, 0 or 1. Both sides must have been folded under the same options, since only the keys
// are compared.
int compareFolded(const Folded& a, const Folded& b, bool numeric) {
    size_t i = 0, j = 0;
    const auto& x = a.elements;
    const auto& y = b.elements;
    while (i < x.size() && j < y.size()) {
        if (numeric && digitValue(x[i].key) >= 0 && digitValue(y[j].key) >= 0) {
            // Compare the two runs of digits by value: skip leading zeros, then the longer run is larger.
            size_t ei = i, ej = j;
            while (ei < x.size() && digitValue(x[ei].key) >= 0) ++ei;
            while (ej < y.size() && digitValue(y[ej].key) >= 0) ++ej;
            // Stops one short of the run's end, so "000" keeps a single zero and compares as 0.
            size_t si = i, sj = j;
            while (si + 1 < ei && digitValue(x[si].key) == 0) ++si;
            while (sj + 1 < ej && digitValue(y[sj].key) == 0) ++sj;
            // Comparing lengths and then digits avoids building a number, so long runs can't
            // overflow: "12" against "9" is decided by two digits against one.
            if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
            for (; si < ei; ++si, ++sj) {
                int dx = digitValue(x[si].key), dy = digitValue(y[sj].key);
                if (dx != dy) return dx < dy ? -1 : 1;
            }
            // Equal values continue after both runs, which may differ in length: "a007b" and "a7b"
            // come out the same here.
            i = ei;
            j = ej;
            continue;
        }
        uint32_t cx = unitOrder(x[i].key), cy = unitOrder(y[j].key);
        if (cx != cy) return cx < cy ? -1 : 1;
        ++i;
        ++j;
    }
    // Everything up to the shorter end was equal, so the string with elements left over is the
    // larger.
    if (i < x.size()) return 1;
    if (j < y.size()) return -1;
    return 0;
}

// Collators are costly to make and not meant to be changed while shared, so each
// thread keeps its own per locale and set of options.
const icu::Collator* collator(const OBLocale* locale, uint64_t options) {
    thread_local std::map<std::string, std::unique_ptr<icu::Collator>> cache;
    // Only the options that shape the collator go into the key, so calls differing in others share
    // one.
    uint64_t relevant = options & (OBCaseInsensitiveSearch | OBDiacriticInsensitiveSearch | OBNumericSearch);
    std::string id = locale->localeIdentifier();
    std::string key = id + "#" + std::to_string(relevant);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::createCanonical(id.c_str()), status));
    if (U_FAILURE(status) || !c) return nullptr;
    bool ci = options & OBCaseInsensitiveSearch, di = options & OBDiacriticInsensitiveSearch;
    // Primary strength ignores accents and case, secondary ignores case only, tertiary heeds both.
    // Ignoring accents while heeding case fits none of these, so the case level is switched on
    // above primary strength for it.
    c->setStrength(di ? icu::Collator::PRIMARY : ci ? icu::Collator::SECONDARY : icu::Collator::TERTIARY);
    if (di && !ci) c->setAttribute(UCOL_CASE_LEVEL, UCOL_ON, status);
    if (options & OBNumericSearch) c->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    // The cache keeps ownership: callers must not delete the collator or hand it to another
    // thread. Failures aren't stored, so they are tried again on the next call.
    return cache.emplace(key, std::move(c)).first->second.get();
}

OBComparisonResult result(int c) { return c < 0 ? OBOrderedAscending : c > 0 ? OBOrderedDescending : OBOrderedSame; }

void checkRange(const char* method, std::string_view s, OBRange range) {
    uint64_t length = obUTF16Length(s);
    // Subtracts instead of adding location and length, whose sum could wrap around for a huge
    // length. An empty range at the very end passes.
    if (range.location > length || range.length > length - range.location)
        OBException::raise(OBRangeException, "%s: Range {%llu, %llu} out of bounds; string length %llu", method,
                           (unsigned long long)range.location, (unsigned long long)range.length,
                           (unsigned long long)length);
}

// The needle must have at least one element, since its last one is read below; search returns
// early otherwise. Without OBLiteralSearch, "e" is not found in "é" in either form: precomposed,
// the border check refuses it; as two characters, the mark check does.
bool matchesAt(const Folded& hay, const Folded& needle, size_t at, bool literal) {
    if (at + needle.elements.size() > hay.elements.size() || !hay.startsSource(at)) return false;
    for (size_t k = 0; k < needle.elements.size(); ++k)
        if (hay.elements[at + k].key != needle.elements[k].key) return false;
    size_t last = at + needle.elements.size() - 1;
    if (!hay.endsSource(last)) return false;
    // A match ends before a combining mark that belongs to the character it ended on.
    if (!literal && last + 1 < hay.elements.size() && isMark(hay.elements[last + 1].key) &&
        !isMark(needle.elements.back().key))
        return false;
    return true;
}

// Maps elements back to whole original characters, so the length may differ from the count: "ss"
// found in "ß" covers two elements but one unit.
OBRange rangeOfMatch(const Folded& hay, size_t at, size_t count) {
    uint64_t start = hay.sources[hay.elements[at].source].start;
    uint64_t end = hay.sources[hay.elements[at + count - 1].source].end;
    return {start, end - start};
}

// Of the options, only case, anchoring and direction count here. A pattern that gives no
// expression yields no hits instead of raising.
std::vector<OBRange> regexSearch(std::string_view s, std::string_view pattern, uint64_t options, OBRange range, bool all) {
    Ref<OBRegularExpression> re = OBRegularExpression::regularExpressionWithPattern_options_error(
        pattern, (options & OBCaseInsensitiveSearch) ? uint64_t(OBRegularExpressionCaseInsensitive) : 0, nullptr);
    if (!re) return {};
    uint64_t matchOptions = (options & OBAnchoredSearch) && !(options & OBBackwardsSearch) ? uint64_t(OBMatchingAnchored) : 0;
    std::vector<OBRange> out;
    for (const OBTextCheckingResult& m : re->matchesInString_options_range(s, matchOptions, range)) {
        // The anchored flag ties a match to the range's start. A backwards anchored search needs
        // it at the end instead, so matches ending elsewhere are skipped.
        if ((options & OBAnchoredSearch) && (options & OBBackwardsSearch) && m.range().end() != range.end()) continue;
        out.push_back(m.range());
        if (all == false && !(options & OBBackwardsSearch)) break;
    }
    if (!all && (options & OBBackwardsSearch) && !out.empty()) return {out.back()};
    return out;
}

std::vector<OBRange> search(std::string_view s, std::string_view needle, uint64_t options, OBRange range,
                            const OBLocale* locale, bool all) {
    // Checked before the empty needle, so a bad range raises even when there is nothing to look
    // for.
    checkRange("obRangeOfString", s, range);
    if (needle.empty()) return {};
    if (options & OBRegularExpressionSearch) return regexSearch(s, needle, options, range, all);
    Folded hay = fold(s, range, options, locale);
    Folded pattern = fold(needle, {0, obUTF16Length(needle)}, options, locale);
    size_t n = pattern.elements.size();
    // A needle can fold to nothing, such as a lone accent when diacritics are ignored; it is never
    // found. The size test also keeps the unsigned subtraction below from wrapping.
    if (n == 0 || n > hay.elements.size()) return {};
    bool literal = options & OBLiteralSearch;
    bool anchored = options & OBAnchoredSearch;
    std::vector<OBRange> out;
    if (options & OBBackwardsSearch) {
        // With 5 elements and a needle of 2, the start value 4 is lowered before use, so positions
        // 3 down to 0 are tried. Anchored, only 3 is.
        for (size_t at = hay.elements.size() - n + 1; at-- > 0;) {
            if (matchesAt(hay, pattern, at, literal)) return {rangeOfMatch(hay, at, n)};
            if (anchored) break;
        }
        return {};
    }
    for (size_t at = 0; at + n <= hay.elements.size();) {
        if (matchesAt(hay, pattern, at, literal)) {
            out.push_back(rangeOfMatch(hay, at, n));
            if (!all) break;
            // Skipping the whole hit prevents overlaps: "aa" in "aaaa" is found at 0 and 2. When
            // anchored, further hits must follow without a gap, so "ab" in "ababc" gives two and
            // the search stops at "c".
            at += n;
            continue;
        }
        if (anchored) break;
        ++at;
    }
    return out;
}

}  // namespace

OBComparisonResult obCompare(std::string_view a, std::string_view b, uint64_t options) {
    return obCompare(a, b, options, {0, obUTF16Length(a)}, nullptr);
}

// The range cuts a only; b is always compared whole.
OBComparisonResult obCompare(std::string_view a, std::string_view b, uint64_t options, OBRange rangeOfA,
                             const OBLocale* locale) {
    checkRange("obCompare", a, rangeOfA);
    OBRange bytes = obUTF8Range(a, rangeOfA);
    std::string_view part = a.substr(bytes.location, bytes.length);
    int c = 0;
    const icu::Collator* coll = locale ? collator(locale, options) : nullptr;
    if (coll) {
        UErrorCode status = U_ZERO_ERROR;
        c = coll->compareUTF8(icu::StringPiece(part.data(), int32_t(part.size())),
                              icu::StringPiece(b.data(), int32_t(b.size())), status);
    } else {
        c = compareFolded(fold(part, {0, obUTF16Length(part)}, options, locale),
                          fold(b, {0, obUTF16Length(b)}, options, locale), options & OBNumericSearch);
    }
    // Breaks ties between strings that differ in bytes but compare equal under the options: "File"
    // sorts before "file" when case is ignored, as "F" is the smaller code point.
    if (c == 0 && (options & OBForcedOrderingSearch) && part != b) {
        c = compareFolded(fold(part, {0, obUTF16Length(part)}, OBLiteralSearch, nullptr),
                          fold(b, {0, obUTF16Length(b)}, OBLiteralSearch, nullptr), false);
        // Still equal as code points though the bytes differ, which ill-formed bytes reading as
        // the same U+FFFD can cause. Byte order then decides, so only identical strings are the
        // same.
        if (c == 0) c = part < b ? -1 : 1;
    }
    return result(c);
}

OBComparisonResult obCaseInsensitiveCompare(std::string_view a, std::string_view b) {
    return obCompare(a, b, OBCaseInsensitiveSearch);
}

OBComparisonResult obLocalizedCompare(std::string_view a, std::string_view b) {
    return obCompare(a, b, 0, {0, obUTF16Length(a)}, OBLocale::currentLocale().get());
}

OBComparisonResult obLocalizedCaseInsensitiveCompare(std::string_view a, std::string_view b) {
    return obCompare(a, b, OBCaseInsensitiveSearch, {0, obUTF16Length(a)}, OBLocale::currentLocale().get());
}

// Digits count by value, so "file9" comes before "file10", and forced ordering leaves only
// identical strings equal.
OBComparisonResult obLocalizedStandardCompare(std::string_view a, std::string_view b) {
    return obCompare(a, b, OBCaseInsensitiveSearch | OBNumericSearch | OBForcedOrderingSearch, {0, obUTF16Length(a)},
                     OBLocale::currentLocale().get());
}

bool obLocalizedCaseInsensitiveContainsString(std::string_view s, std::string_view other) {
    return !obRangeOfString(s, other, OBCaseInsensitiveSearch, {0, obUTF16Length(s)}, OBLocale::currentLocale().get())
                .isNotFound();
}

bool obLocalizedStandardContainsString(std::string_view s, std::string_view other) {
    return !obRangeOfString(s, other, OBCaseInsensitiveSearch | OBDiacriticInsensitiveSearch, {0, obUTF16Length(s)},
                            OBLocale::currentLocale().get())
                .isNotFound();
}

OBRange obRangeOfString(std::string_view s, std::string_view needle, uint64_t options) {
    return obRangeOfString(s, needle, options, {0, obUTF16Length(s)});
}

OBRange obRangeOfString(std::string_view s, std::string_view needle, uint64_t options, OBRange range,
                        const OBLocale* locale) {
    std::vector<OBRange> hits = search(s, needle, options, range, locale, false);
    return hits.empty() ? OBInvalidRange : hits.front();
}

std::vector<OBRange> obRangesOfString(std::string_view s, std::string_view needle, uint64_t options, OBRange range,
                                      const OBLocale* locale) {
    // The backwards option is cleared because that branch of search returns a single hit; the
    // ranges thus come in ascending order.
    return search(s, needle, options & ~uint64_t(OBBackwardsSearch), range, locale, true);
}

OBRange obRangeOfCharacterFromSet(std::string_view s, const OBCharacterSet& set, uint64_t options) {
    return obRangeOfCharacterFromSet(s, set, options, {0, obUTF16Length(s)});
}

OBRange obRangeOfCharacterFromSet(std::string_view s, const OBCharacterSet& set, uint64_t options, OBRange range) {
    checkRange("obRangeOfCharacterFromSet", s, range);
    // Literal folding gives exactly one element per character, so an element's index serves as the
    // character's. A hit outside the BMP yields a range of length 2.
    Folded chars = fold(s, range, OBLiteralSearch, nullptr);
    size_t n = chars.elements.size();
    bool backwards = options & OBBackwardsSearch, anchored = options & OBAnchoredSearch;
    for (size_t k = 0; k < n; ++k) {
        size_t i = backwards ? n - 1 - k : k;
        if (set.longCharacterIsMember(char32_t(chars.elements[i].key))) return rangeOfMatch(chars, i, 1);
        // Anchored, only the first character looked at counts: the range's last one when searching
        // backwards, else its first.
        if (anchored) break;
    }
    return OBInvalidRange;
}
