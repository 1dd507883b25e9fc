/*
 * Flattens the announced page ranges into one list of identifiers, two per range, so its length is
 * even.
 */
#include "platform/frameworks/storefw/VILoadMoreRanges.h"

#include "platform/frameworks/tradewell/VSDownloadTypes.h"

std::vector<uint64_t> VICopyLoadMoreRangesFromArray(const OBArray& more) {
    std::vector<uint64_t> bounds;
    for (const OBValue& range : more) {
        if (!range.isDictionary()) continue;
        uint64_t start = VSGetItemIdentifierFromValue(range[kVILoadMoreStartIDParameter]);
        uint64_t end = VSGetItemIdentifierFromValue(range[kVILoadMoreEndIDParameter]);
        // Zero counts as a missing bound, and the whole range is dropped to keep the pairs
        // aligned.
        if (!start || !end) continue;
        bounds.push_back(start);
        bounds.push_back(end);
    }
    return bounds;
}
