#pragma once
// Walking a string by lines, paragraphs, user-perceived characters, words or
// sentences (ICU break rules), and the line-break opportunities a layout needs.
// Ranges are UTF-16 code units.

#include "platform/core/OBRange.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class OBLocale;

enum OBStringEnumerationOptions : uint64_t {
    OBStringEnumerationByLines = 0,
    OBStringEnumerationByParagraphs = 1,
    OBStringEnumerationByComposedCharacterSequences = 2,
    OBStringEnumerationByWords = 3,
    OBStringEnumerationBySentences = 4,
    OBStringEnumerationReverse = 1 << 8,
    OBStringEnumerationSubstringNotRequired = 1 << 9,
    OBStringEnumerationLocalized = 1 << 10,  // the current locale's rules (else the root locale's)
};

// substringRange is the unit itself; enclosingRange adds what follows it up to
// the next unit (the line terminator, the spaces after a word or sentence).
// substring is empty under OBStringEnumerationSubstringNotRequired.
using OBSubstringBlock =
    std::function<void(const std::string& substring, OBRange substringRange, OBRange enclosingRange, bool* stop)>;

// A range reaching past the end raises "OBRangeException".
void obEnumerateSubstringsInRange(std::string_view s, OBRange range, uint64_t options, const OBSubstringBlock& block);

// The units a tokenizer hands out: words leave out spaces and punctuation.
enum class OBTokenUnit : uint8_t { Word, Sentence, Paragraph };
// Every token of the string, in order; a null locale means locale-independent rules.
std::vector<OBRange> obTokenRanges(std::string_view s, OBTokenUnit unit, const OBLocale* locale = nullptr);
// The token holding the position; OBInvalidRange when the position lies in no
// token (between words, or past the end).
OBRange obTokenRangeAtIndex(std::string_view s, OBTokenUnit unit, uint64_t index, const OBLocale* locale = nullptr);

// Places where a line may end: after offset (a UTF-16 position), and whether it
// must (a hard break after a line or paragraph separator).
struct OBLineBreakOpportunity {
    uint64_t offset;
    bool mandatory;
    bool operator==(const OBLineBreakOpportunity&) const = default;
};
std::vector<OBLineBreakOpportunity> obLineBreakOpportunities(std::string_view s, const OBLocale* locale = nullptr);
// The same over UTF-16 text, for typesetters that hold it so.
std::vector<OBLineBreakOpportunity> obLineBreakOpportunities(std::u16string_view s, const OBLocale* locale = nullptr);
