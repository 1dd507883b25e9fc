/*
 * Reads the leading integer of an identifier and counts how far chapter numbers run upwards from 1
 * without a gap.
 */
#include "app/accessibility/textbook/navigation/HXAXChapterNumbers.h"

#include <cctype>
#include <limits>

int64_t hxaxSectionNumber(std::string_view identifier) {
    size_t at = 0;
    while (at < identifier.size() && std::isspace(static_cast<unsigned char>(identifier[at]))) ++at;
    bool negative = false;
    if (at < identifier.size() && (identifier[at] == '-' || identifier[at] == '+')) negative = identifier[at++] == '-';
    uint64_t value = 0;
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1 : uint64_t(std::numeric_limits<int64_t>::max());
    for (; at < identifier.size() && std::isdigit(static_cast<unsigned char>(identifier[at])); ++at) {
        const uint64_t digit = uint64_t(identifier[at] - '0');
        // Tested before multiplying, so a value too large stays at the limit and cannot wrap.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    if (!negative) return int64_t(value);
    // The lowest value is returned directly, because its magnitude does not fit in int64_t.
    return value == limit ? std::numeric_limits<int64_t>::min() : -int64_t(value);
}

// Chapters before number 1 are skipped; numbers 0, 1, 2, 0, 3 give 2.
uint64_t hxaxRegularChapterCount(uint64_t chapterCount, const std::function<int64_t(uint64_t)>& numberOf) {
    uint64_t running = 0;
    for (uint64_t i = 0; i < chapterCount; ++i) {
        const int64_t number = numberOf(i);
        if (number > 0 && uint64_t(number) == running + 1) running = uint64_t(number);
        else if (running > 0) break;
    }
    return running;
}
