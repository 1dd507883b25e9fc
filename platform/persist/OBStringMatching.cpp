/*
 * Matches strings by folding both sides to a common form and then comparing bytes. Pure ASCII
 * takes a short path without ICU. Other text is decomposed, stripped of marks, case-folded and
 * recomposed, as far as the options ask.
 */
#include "platform/persist/OBStringMatching.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace {

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

std::string foldAscii(std::string_view s, unsigned options) {
    std::string out(s);
    if (options & OBStringMatchCaseInsensitive)
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

}  // namespace

std::string obFoldString(std::string_view text, unsigned options) {
    // Other bits are dropped first, so an unrelated option alone still returns the text unchanged.
    options &= OBStringMatchCaseInsensitive | OBStringMatchDiacriticInsensitive;
    if (!options) return std::string(text);
    // Plain ASCII has no diacritics and folds case letter by letter.
    if (isAscii(text)) return foldAscii(text, options);
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    if (options & OBStringMatchDiacriticInsensitive) {
        const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
        if (U_SUCCESS(status)) {
            icu::UnicodeString decomposed = nfd->normalize(u, status);
            icu::UnicodeString kept;
            // Steps by code point, since a character outside the basic plane takes two UTF-16
            // units. A precomposed "é" has become "e" and a combining accent by now; the accent is
            // dropped and "e" stays.
            for (int32_t i = 0; i < decomposed.length();) {
                UChar32 c = decomposed.char32At(i);
                if (u_charType(c) != U_NON_SPACING_MARK) kept.append(c);
                i += U16_LENGTH(c);
            }
            u = kept;
        }
    }
    // Full case folding can change the length: "ß" becomes "ss".
    if (options & OBStringMatchCaseInsensitive) u.foldCase();
    if (options & OBStringMatchDiacriticInsensitive) {
        // ICU calls do nothing when handed a failed status, so an earlier failure must not carry
        // over. Recomposing restores what decomposition split without removing, such as Korean
        // syllables.
        status = U_ZERO_ERROR;
        const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
        if (U_SUCCESS(status)) u = nfc->normalize(u, status);
    }
    std::string out;
    u.toUTF8String(out);
    return out;
}

bool obStringMatches(OBStringMatchKind kind, std::string_view text, std::string_view pattern, unsigned options) {
    std::string t = obFoldString(text, options);
    std::string p = obFoldString(pattern, options);
    switch (kind) {
        case OBStringMatchKind::Equal: return t == p;
        // The compare is clamped to the text's length, so a text shorter than the pattern is
        // unequal, not an error. An empty pattern matches.
        case OBStringMatchKind::BeginsWith: return t.compare(0, p.size(), p) == 0 && t.size() >= p.size();
        // The size test must come first, or the subtraction would wrap for a pattern longer than
        // the text.
        case OBStringMatchKind::EndsWith: return t.size() >= p.size() && t.compare(t.size() - p.size(), p.size(), p) == 0;
        case OBStringMatchKind::Contains: return t.find(p) != std::string::npos;
    }
    return false;
}
