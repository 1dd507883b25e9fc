#pragma once
// String comparison with the predicate options, shared by predicates evaluated
// in memory and the functions the store registers with SQLite, so both give
// the same answer for the same strings.

#include <string>
#include <string_view>

// Bits of OBComparisonPredicateOptions that change how strings compare.
inline constexpr unsigned OBStringMatchCaseInsensitive = 0x01;
inline constexpr unsigned OBStringMatchDiacriticInsensitive = 0x02;

enum class OBStringMatchKind : int { Equal = 0, BeginsWith = 1, EndsWith = 2, Contains = 3 };

// The string with case folded and/or diacritics removed, as the options ask
// (the string itself when they ask neither).
std::string obFoldString(std::string_view text, unsigned options);
bool obStringMatches(OBStringMatchKind kind, std::string_view text, std::string_view pattern, unsigned options);
