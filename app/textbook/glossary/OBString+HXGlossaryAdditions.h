#pragma once
// The one normalization of glossary terms and search text, which every glossary lookup, filter and highlight
// uses: case folded in the current locale (diacritics, widths and punctuation kept), every run of white space or
// line breaks one space, none at either end. The class method "normalizedCompare:with:" registers on "OBString";
// strings are values here, so the instance operations are these free functions.

#include "platform/core/OBComparisonResult.h"

#include <string>
#include <string_view>
#include <vector>

// The folded words of the string, in order: the pieces between white space and line breaks.
std::vector<std::string> hx_glossaryWords(std::string_view s);

// "normalizedStringForSearch": the words joined by one space.
std::string normalizedStringForSearch(std::string_view s);
// "normalizedStringsForPrefixSearch": the normalized string, then each tail of it that starts at a later word
// ("Cell  Wall Protein": "cell wall protein", "wall protein", "protein"); empty for white space only.
std::vector<std::string> normalizedStringsForPrefixSearch(std::string_view s);
// "normalizedCompare:with:": either may be none (null), which reads as the empty string; the same string, or two
// nones, are the same without a look; otherwise the normalized strings compare case-insensitively in the
// current locale.
OBComparisonResult normalizedCompare_with(const std::string* a, const std::string* b);
