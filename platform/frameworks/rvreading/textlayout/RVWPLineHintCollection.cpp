/*
 * Keeps the line ranges and frames a book supplies, checks them against a storage's length and
 * finds the hint for a line by its start. Lookup is a binary search, so it relies on the ascending
 * order that validation checks.
 */
#include "RVWPLineHintCollection.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVWPLineHintCollection);

Ref<RVWPLineHintCollection> RVWPLineHintCollection::makeWithHints(std::vector<RVWPLineHint> hints) {
    return adopt(new RVWPLineHintCollection(std::move(hints)));
}

Ref<RVWPLineHintCollection> RVWPLineHintCollection::subCollectionWithRange(OBRange hintRange) const {
    // Both ends are clamped: with 5 hints, location 3 and length 10 give start 3 and end 3 +
    // min(10, 2) = 5. A location past the end gives an empty collection.
    const uint64_t start = std::min<uint64_t>(hintRange.location, _hints.size());
    const uint64_t end = start + std::min<uint64_t>(hintRange.length, _hints.size() - start);
    Ref<RVWPLineHintCollection> sub = makeWithHints({_hints.begin() + long(start), _hints.begin() + long(end)});
    sub->_hasColumnIndices = _hasColumnIndices;
    sub->_valid = _valid;
    return sub;
}

// Changes the range without checking order; callers must keep locations ascending for the lookup.
void RVWPLineHintCollection::setRangeOfHintAtIndex(uint64_t index, OBRange range) {
    if (index < _hints.size()) _hints[index].range = range;
}

bool RVWPLineHintCollection::isValidForStorageLength(uint64_t length) const {
    if (!_valid || _hints.empty()) return false;
    uint64_t previousEnd = 0;
    for (const RVWPLineHint& hint : _hints) {
        const OBRange r = hint.range;
        const GFRect f = hint.frame;
        // Subtracting avoids overflow in location + length: for length 100, a range at 90 of 20
        // fails because 20 > 10.
        if (r.length == 0 || r.location >= length || r.length > length - r.location) return false;
        if (r.location < previousEnd) return false;  // overlapping or going back
        if (!std::isfinite(f.origin.x) || !std::isfinite(f.origin.y) || !std::isfinite(f.size.width) ||
            !std::isfinite(f.size.height))
            return false;
        // Gaps between lines pass; only overlap fails.
        previousEnd = r.end();
    }
    return true;
}

const RVWPLineHint* RVWPLineHintCollection::hintForLineStartingAt(uint64_t index) const {
    auto it = std::lower_bound(_hints.begin(), _hints.end(), index,
                               [](const RVWPLineHint& h, uint64_t i) { return h.range.location < i; });
    // Only an exact start matches: with hints at 0, 40 and 80, index 41 lands on 80 and gives
    // null.
    return it != _hints.end() && it->range.location == index ? &*it : nullptr;
}

void RVWPLineHintCollection::obRegister(OBRegistry& r) {
    r.def<RVWPLineHintCollection, OBObject>("RVWPLineHintCollection")
        .factory({})
        .exposed("count", &RVWPLineHintCollection::count)
        .exposed("hasColumnIndices", &RVWPLineHintCollection::hasColumnIndices)
        .exposed("isValid", &RVWPLineHintCollection::isValid)
        .exposed("firstLineStart", &RVWPLineHintCollection::firstLineStart)
        .exposed("lastLineEnd", &RVWPLineHintCollection::lastLineEnd);
}
