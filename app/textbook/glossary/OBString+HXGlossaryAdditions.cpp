/*
 * Normalizes text for glossary search and compares it in that form. hx_glossaryWords folds and
 * splits the text, normalizedStringForSearch joins the words again, and the prefix tails and the
 * comparison both build on that joined string, so a change to the splitting reaches all of them.
 */
#include "app/textbook/glossary/OBString+HXGlossaryAdditions.h"

#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringCompare.h"
#include "platform/core/OBValue.h"

OB_REGISTERS_FN(hx_registerGlossaryAdditions);

std::vector<std::string> hx_glossaryWords(std::string_view s) {
    static const Ref<OBCharacterSet> breaks = OBCharacterSet::whitespaceAndNewlineCharacterSet();
    // The locale is fetched on each call, while the set of separators is made once and kept.
    const std::string folded = obLowercaseString(s, OBLocale::currentLocale().get());
    std::vector<std::string> words = obComponentsSeparatedByCharactersInSet(folded, *breaks);
    // Neighbouring separators leave empty pieces: "a  b" splits into "a", "" and "b".
    std::erase_if(words, [](const std::string& w) { return w.empty(); });
    return words;
}

std::string normalizedStringForSearch(std::string_view s) {
    std::string result;
    result.reserve(s.size());
    for (const std::string& word : hx_glossaryWords(s)) {
        if (!result.empty()) result += ' ';
        result += word;
    }
    return result;
}

std::vector<std::string> normalizedStringsForPrefixSearch(std::string_view s) {
    const std::string whole = normalizedStringForSearch(s);
    std::vector<std::string> tails;
    if (whole.empty()) return tails;
    tails.push_back(whole);
    // Single spaces with none at the end mean that each space is followed by a word. "cell wall
    // protein" has spaces at 4 and 9, so its tails start at 5 and 10.
    for (size_t space = whole.find(' '); space != std::string::npos; space = whole.find(' ', space + 1))
        tails.push_back(whole.substr(space + 1));
    return tails;
}

OBComparisonResult normalizedCompare_with(const std::string* a, const std::string* b) {
    // Covers two nulls too.
    if (a == b) return OBOrderedSame;
    return obLocalizedCaseInsensitiveCompare(a ? normalizedStringForSearch(*a) : std::string(),
                                             b ? normalizedStringForSearch(*b) : std::string());
}

namespace {
// The class method as callers by name send it: strings, or null for none.
OBComparisonResult compareValues(const OBValue& a, const OBValue& b) {
    // Any value that is not a string, a number included, compares as none.
    const std::string* left = a.isString() ? &a.string() : nullptr;
    const std::string* right = b.isString() ? &b.string() : nullptr;
    return normalizedCompare_with(left, right);
}
}  // namespace

void hx_registerGlossaryAdditions(OBRegistry& r) {
    r.extend("OBString").classMethod("normalizedCompare:with:", &compareValues);
}
