/*
 * Appends occurrence records to a word form and prints them for debugging. A record keeps its
 * reference and page label as numbers that the index turns back into text, so printing needs the
 * index that supplied them.
 */
#include "app/textbook/search/HXModelSearchIndexInflection.h"

#include "app/textbook/search/HXSearchIndex.h"
#include "platform/core/OBAssertion.h"

#include <new>

bool HXModelSearchIndexInflection::addOccurrence(uint32_t reference, uint16_t rank, uint16_t paragraphIndex,
                                                 uint32_t pageNumber, uint32_t displayPageNumber) {
    try {
        // The field order differs from the parameter order: the reference comes first in the call
        // but last in the record. When growing throws, the vector keeps its earlier records
        // unchanged.
        _occurrences.push_back({rank, paragraphIndex, pageNumber, displayPageNumber, reference});
    } catch (const std::bad_alloc&) {
        OBAssertionHandler::reportFormat("-[HXModelSearchIndexInflection addOccurrence:rank:paragraphIndex:pageNumber:"
                                         "displayPageNumber:]", __FILE__, __LINE__, "Couldn't allocate space for occurrences!");
        return false;
    }
    return true;
}

std::string HXModelSearchIndexInflection::description(const HXSearchIndex& index) const {
    std::string d = _inflection + "[" + std::to_string(occurrenceCount()) + "]";
    for (size_t i = 0; i < _occurrences.size(); ++i) {
        const HXSearchOccurrence& o = _occurrences[i];
        // Puts a comma before every record but the first.
        d += i ? "," : "";
        d += "{rid=" + index.stringNamed(o.reference) + ",rk=" + std::to_string(o.rank) +
             ",idx=" + std::to_string(o.occurrenceIndex) + ",pgi=" + std::to_string(o.pageIndex) +
             ",dp=" + index.stringNamed(o.displayPageNumber) + "}";
    }
    return d;
}
