#pragma once
// One word form of a stem and every place it occurs, in the order the index document lists them.

#include "app/textbook/search/HXSearchOccurrence.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class HXSearchIndex;

class HXModelSearchIndexInflection {
public:
    // "initWithInflection:".
    explicit HXModelSearchIndexInflection(std::string inflection) : _inflection(std::move(inflection)) {}

    const std::string& inflection() const noexcept { return _inflection; }
    uint64_t occurrenceCount() const noexcept { return _occurrences.size(); }
    const std::vector<HXSearchOccurrence>& occurrences() const noexcept { return _occurrences; }

    // "addOccurrence:rank:paragraphIndex:pageNumber:displayPageNumber:", the strings already the index's. False
    // (reported, nothing added) when the array cannot grow.
    bool addOccurrence(uint32_t reference, uint16_t rank, uint16_t paragraphIndex, uint32_t pageNumber,
                       uint32_t displayPageNumber);

    // Equal texts with equal counts.
    bool operator==(const HXModelSearchIndexInflection& other) const {
        return _inflection == other._inflection && occurrenceCount() == other.occurrenceCount();
    }
    // "%@[%ld]%@": the text, the count and the records.
    std::string description(const HXSearchIndex& index) const;

private:
    std::string _inflection;
    std::vector<HXSearchOccurrence> _occurrences;  // grows geometrically
};
