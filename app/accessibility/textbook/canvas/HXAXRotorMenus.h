#pragma once
// The three rotor menus of a textbook text rep (links, glossary terms,
// highlights, in that fixed order), the index the reader asks for mapped onto
// the non-empty ones, and the spoken pieces built from book text.

#include "platform/core/OBRange.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class HXAXRotorMenus {
public:
    enum Menu : uint64_t { Links = 0, GlossaryTerms = 1, Highlights = 2 };
    static constexpr uint64_t Count = 3;
    static constexpr uint64_t NotFound = OBNotFound;

    // The menu the reader's index names among the non-empty menus; NotFound when none.
    static uint64_t menuForIndex(const std::array<bool, Count>& nonEmpty, uint64_t index);
    // Whether a rep showing text over a storage range is the number of the page at pageIndex: the whole
    // text is that number in decimal, compared as text ("12" on index 11; "012" is not).
    static bool isPageNumberText(std::string_view text, OBRange storageRange, uint64_t pageIndex);
    // A highlight item's words: its text, and ", " and the note in noteFormat when there is a note. Both book
    // texts are bounded; the note is an argument of the format, never a format itself.
    static std::string highlightLabel(const std::string& text, const std::string& note, const std::string& noteFormat);
};
