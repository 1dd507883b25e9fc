/*
 * Maps the reader's index to a menu, recognises page-number text and builds highlight labels, all
 * from plain values.
 */
#include "app/accessibility/textbook/canvas/HXAXRotorMenus.h"

#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/core/OBStringFormat.h"

uint64_t HXAXRotorMenus::menuForIndex(const std::array<bool, Count>& nonEmpty, uint64_t index) {
    uint64_t shifted = index;
    for (uint64_t menu = 0; menu < Count; ++menu) {
        if (!nonEmpty[menu]) {
            // Each empty menu passed moves the target up one: with only GlossaryTerms empty, index
            // 1 becomes 2, Highlights.
            ++shifted;
            continue;
        }
        if (menu == shifted) return menu;
    }
    return NotFound;
}

bool HXAXRotorMenus::isPageNumberText(std::string_view text, OBRange storageRange, uint64_t pageIndex) {
    // NotFound means no page is known, so it must not reach the + 1 below.
    if (pageIndex == NotFound) return false;
    const std::string number = std::to_string(pageIndex + 1);
    return storageRange.location == 0 && storageRange.length == number.size() && text == number;
}

std::string HXAXRotorMenus::highlightLabel(const std::string& text, const std::string& note, const std::string& noteFormat) {
    const std::string words = rvaxTextBounded(text);
    if (note.empty()) return words;
    // The note is bounded before formatting, so the format's own words aren't cut with it.
    return rvaxTextJoinedWithComma(words, obStringWithFormat(noteFormat, rvaxTextBounded(note)));
}
