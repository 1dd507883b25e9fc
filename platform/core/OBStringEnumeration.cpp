/*
 * Splits text into lines, paragraphs, characters, words or sentences and finds where lines may
 * break. Text is first turned into an ICU string, whose indices are UTF-16 code units, so offsets
 * from the splitters can be returned without conversion. Lines and paragraphs come from a
 * hand-written scan, the other kinds from ICU break iterators; both yield a list of units that the
 * enumerating and token functions share. The list is complete before a caller sees the first unit.
 * Line-break opportunities take their own route, with an iterator kept per thread when no locale
 * is given.
 */
#include "platform/core/OBStringEnumeration.h"

#include "platform/core/OBException.h"
#include "platform/core/OBICUSupport.h"
#include "platform/core/OBString.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>

#include <memory>

namespace {

// Offsets count from the start of the text that was split, not from the caller's whole string. The
// enclosing range contains the substring range and what separates it from its neighbours.
struct Unit {
    OBRange substring;
    OBRange enclosing;
};

// U+2028 separates lines within one paragraph, so it ends a line but not a paragraph; the other
// terminators end both.
bool isLineTerminator(char16_t c, bool paragraphsOnly) {
    return c == u'\n' || c == u'\r' || c == 0x0085 || c == 0x2029 || (!paragraphsOnly && c == 0x2028);
}

// Lines or paragraphs of text, with their terminators ("\r\n" counts as one).
std::vector<Unit> lines(const icu::UnicodeString& text, bool paragraphsOnly) {
    std::vector<Unit> out;
    int32_t n = text.length(), start = 0;
    for (int32_t i = 0; i < n;) {
        char16_t c = text.charAt(i);
        if (!isLineTerminator(c, paragraphsOnly)) {
            ++i;
            continue;
        }
        // The end lies past the terminator, and "\r\n" is taken in one step so that it does not
        // produce an empty line between its two halves. For "a\n\nb" the units are {0, 1}, {2, 0}
        // and {3, 1}: an empty line is kept with length 0.
        int32_t end = i + ((c == u'\r' && i + 1 < n && text.charAt(i + 1) == u'\n') ? 2 : 1);
        out.push_back({{uint64_t(start), uint64_t(i - start)}, {uint64_t(start), uint64_t(end - start)}});
        start = i = end;
    }
    // Only text after the last terminator makes a further unit, so "a\n" is one line and empty
    // text has none.
    if (start < n) out.push_back({{uint64_t(start), uint64_t(n - start)}, {uint64_t(start), uint64_t(n - start)}});
    return out;
}

// Returns null when ICU reports an error. Any kind other than words and sentences gets the
// character iterator.
std::unique_ptr<icu::BreakIterator> iterator(OBStringEnumerationOptions kind, const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it;
    switch (kind) {
        case OBStringEnumerationByWords: it.reset(icu::BreakIterator::createWordInstance(locale, status)); break;
        case OBStringEnumerationBySentences: it.reset(icu::BreakIterator::createSentenceInstance(locale, status)); break;
        default: it.reset(icu::BreakIterator::createCharacterInstance(locale, status)); break;
    }
    return U_SUCCESS(status) ? std::move(it) : nullptr;
}

// ICU gives the stretches between words, such as spaces and punctuation, a status from
// UBRK_WORD_NONE up to but not including its limit. Statuses outside that span mark numbers,
// letters, kana or ideographs.
bool isWordStatus(int32_t status) { return status < UBRK_WORD_NONE || status >= UBRK_WORD_NONE_LIMIT; }

// The segments of a break iterator, as units of the kind asked for.
std::vector<Unit> segments(const icu::UnicodeString& text, OBStringEnumerationOptions kind, const icu::Locale& locale) {
    std::vector<Unit> out;
    auto it = iterator(kind, locale);
    if (!it) return out;
    it->setText(text);
    // Each pass handles the text between two neighbouring boundaries. The rule status read in the
    // loop describes the stretch ending at the current boundary, so it must be read before the
    // iterator moves on.
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
        if (kind == OBStringEnumerationByWords) {
            if (!isWordStatus(it->getRuleStatus())) {
                // What lies between words belongs to the enclosing range of the word before it.
                if (!out.empty()) out.back().enclosing.length = uint64_t(end) - out.back().enclosing.location;
                continue;
            }
            // Starting where the previous enclosing range ended leaves no gap or overlap between
            // words; the first word starts at 0 and so takes in any text before it.
            uint64_t enclosingStart = out.empty() ? 0 : out.back().enclosing.end();
            out.push_back({{uint64_t(start), uint64_t(end - start)}, {enclosingStart, uint64_t(end) - enclosingStart}});
            continue;
        }
        // Only sentences lose their trailing white space, and only in the substring range. For
        // characters both ranges stay the same.
        int32_t trimmed = end;
        if (kind == OBStringEnumerationBySentences)
            while (trimmed > start && u_isUWhiteSpace(text.char32At(trimmed - 1))) --trimmed;
        out.push_back({{uint64_t(start), uint64_t(trimmed - start)}, {uint64_t(start), uint64_t(end - start)}});
    }
    if (kind == OBStringEnumerationByWords && !out.empty()) {
        // Text before the first word belongs to it, text after the last word to that one.
        out.front().enclosing = {0, out.front().enclosing.end()};
    }
    return out;
}

std::vector<Unit> units(const icu::UnicodeString& text, uint64_t options) {
    // The kind is a number in the low eight bits and the flags start at bit 8, so the mask has to
    // come before the switch.
    auto kind = OBStringEnumerationOptions(options & 0xFF);
    icu::Locale locale = (options & OBStringEnumerationLocalized) ? obICULocale(nullptr) : obICURootLocale();
    switch (kind) {
        case OBStringEnumerationByLines: return lines(text, false);
        case OBStringEnumerationByParagraphs: return lines(text, true);
        default: return segments(text, kind, locale);
    }
}

// A null locale must become the root locale here, because obICULocale(nullptr) is what the
// localized enumeration uses for the current locale.
icu::Locale tokenLocale(const OBLocale* locale) { return locale ? obICULocale(locale) : obICURootLocale(); }

}  // namespace

void obEnumerateSubstringsInRange(std::string_view s, OBRange range, uint64_t options, const OBSubstringBlock& block) {
    OBRange bytes = obUTF8Range(s, range);
    if (bytes.isNotFound())
        OBException::raise(OBRangeException, "obEnumerateSubstringsInRange: Range {%llu, %llu} out of bounds; string length %llu",
                           (unsigned long long)range.location, (unsigned long long)range.length,
                           (unsigned long long)obUTF16Length(s));
    // The range is cut out before splitting, so break rules see nothing outside it: a range that
    // starts inside a word yields the rest of that word as a unit.
    icu::UnicodeString text = obICUString(s.substr(bytes.location, bytes.length));
    std::vector<Unit> found = units(text, options);
    bool reverse = options & OBStringEnumerationReverse;
    bool wantSubstring = !(options & OBStringEnumerationSubstringNotRequired);
    for (size_t k = 0; k < found.size(); ++k) {
        // Reverse changes only the order of the calls; each unit keeps the ranges it has going
        // forward.
        const Unit& u = found[reverse ? found.size() - 1 - k : k];
        std::string substring =
            wantSubstring ? obFromICU(text.tempSubString(int32_t(u.substring.location), int32_t(u.substring.length))) : "";
        bool stop = false;
        // Units count from the start of the cut-out text, so range.location is added back: with a
        // range starting at 10, a unit at 2 is reported at 12.
        block(substring, {u.substring.location + range.location, u.substring.length},
              {u.enclosing.location + range.location, u.enclosing.length}, &stop);
        if (stop) return;
    }
}

std::vector<OBRange> obTokenRanges(std::string_view s, OBTokenUnit unit, const OBLocale* locale) {
    icu::UnicodeString text = obICUString(s);
    std::vector<Unit> found;
    switch (unit) {
        case OBTokenUnit::Word: found = segments(text, OBStringEnumerationByWords, tokenLocale(locale)); break;
        case OBTokenUnit::Sentence: found = segments(text, OBStringEnumerationBySentences, tokenLocale(locale)); break;
        case OBTokenUnit::Paragraph: found = lines(text, true); break;
    }
    std::vector<OBRange> out;
    // Empty paragraphs come out of the scan with length 0 and are dropped here, so each token has
    // at least one code unit.
    for (const Unit& u : found)
        if (u.substring.length > 0) out.push_back(u.substring);
    return out;
}

// Splits the whole string again on each call. To look up many positions in one string, call
// obTokenRanges once and search its result.
OBRange obTokenRangeAtIndex(std::string_view s, OBTokenUnit unit, uint64_t index, const OBLocale* locale) {
    for (OBRange r : obTokenRanges(s, unit, locale))
        if (r.contains(index)) return r;
    return OBInvalidRange;
}

namespace {

// A line iterator per thread for the root rules (making one reads the rules, which costs more than a paragraph).
icu::BreakIterator* lineIterator(const OBLocale* locale, std::unique_ptr<icu::BreakIterator>& owned) {
    UErrorCode status = U_ZERO_ERROR;
    if (locale) {
        owned.reset(icu::BreakIterator::createLineInstance(tokenLocale(locale), status));
        return U_SUCCESS(status) ? owned.get() : nullptr;
    }
    thread_local std::unique_ptr<icu::BreakIterator> root(
        icu::BreakIterator::createLineInstance(obICURootLocale(), status));
    return root.get();
}

std::vector<OBLineBreakOpportunity> lineBreaks(const icu::UnicodeString& text, const OBLocale* locale) {
    std::vector<OBLineBreakOpportunity> out;
    std::unique_ptr<icu::BreakIterator> owned;
    icu::BreakIterator* it = lineIterator(locale, owned);
    if (!it) return out;
    // The thread's iterator is reused from call to call, so it must be given this call's text
    // before it is moved.
    it->setText(text);
    // The boundary at 0 is skipped since no line can end there. The end of the text is a boundary
    // too: "ab cd" gives offsets 3 and 5, neither mandatory, while "ab\n" gives 3 as mandatory.
    // Empty text gives none.
    it->first();
    for (int32_t at = it->next(); at != icu::BreakIterator::DONE; at = it->next()) {
        int32_t rule = it->getRuleStatus();
        out.push_back({uint64_t(at), rule >= UBRK_LINE_HARD && rule < UBRK_LINE_HARD_LIMIT});
    }
    return out;
}

}  // namespace

std::vector<OBLineBreakOpportunity> obLineBreakOpportunities(std::string_view s, const OBLocale* locale) {
    // The temporary ICU string lives until the full expression ends, which covers the whole of the
    // call that reads it.
    return lineBreaks(obICUString(s), locale);
}

std::vector<OBLineBreakOpportunity> obLineBreakOpportunities(std::u16string_view s, const OBLocale* locale) {
    // Read-only aliasing: the text is not copied.
    const icu::UnicodeString text(false, reinterpret_cast<const UChar*>(s.data()), int32_t(s.size()));
    // The characters behind s need to stay in place only during this call, because the result
    // holds offsets and no pointers into the text.
    return lineBreaks(text, locale);
}
