#pragma once
// One place a word form stands in the book, as the search index keeps it: a small fixed record inside its word
// form's array. The reference (paragraph, caption or glossary entry) and the page label are the index's shared
// strings, named by their number in the index's tables.

#include <cstdint>
#include <limits>

inline constexpr uint32_t HXSearchNoString = std::numeric_limits<uint32_t>::max();

// Ranks of an occurrence: what kind of text it stands in.
inline constexpr uint16_t HXSearchRankGlossaryTerm = 1;
inline constexpr uint16_t HXSearchRankMediaCaption = 6;
inline constexpr uint16_t HXSearchRankMediaTitle = 7;
inline constexpr uint16_t HXSearchRankNote = 100;

struct HXSearchOccurrence {
    uint16_t rank = 0;
    uint16_t occurrenceIndex = 0;  // the n-th instance (from 1) of the word form in the reference's text
    uint32_t pageIndex = 0;        // absolute page index when the index was built
    uint32_t displayPageNumber = HXSearchNoString;
    uint32_t reference = HXSearchNoString;
};
static_assert(sizeof(HXSearchOccurrence) == 16);
