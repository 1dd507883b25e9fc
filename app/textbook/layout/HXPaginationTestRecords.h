/*
 * Makes small records for the pagination tests without running a layout: pageHint describes one
 * page, paginated gives a type of a set page and font size, and results strings such pages
 * together into one record for a node.
 */
#pragma once
// For the pagination tests: page hints over given ranges and results records made of them.

#include "app/textbook/layout/HXModelContentNodeReflowablePaginationResults.h"
#include "app/textbook/layout/HXPageHint.h"
#include "app/textbook/model/HXPresentationType.h"

#include <vector>

namespace hxpaginationtest {

// One page of 600 by 800 with a single body and column; the target's own range and its anchored
// range are the same.
inline Ref<HXPageHint> pageHint(OBRange range) {
    Ref<RVWPTargetHint> target = RVWPTargetHint::make();
    target->setFrameBounds({{0, 0}, {600, 800}});
    target->setRange(range);
    target->setNextWidowPullsDownFromCharIndex(range.end());
    target->setAnchoredRange(range);
    target->setColumnCount(1);
    Ref<HXPageHint> hint = HXPageHint::make();
    hint->setBodyCount(1);
    hint->setSize({600, 800});
    hint->setHints_forBodyIndex({target}, 0);
    hint->setNonEmptyBodyCount(1);
    return hint;
}

inline Ref<HXPresentationType> paginated(GFSize size, uint64_t fontSize) {
    Ref<HXPresentationType> type = HXPresentationType::paginatedPresentationTypeInContext_pageSize(nullptr, size);
    type->setFontSize(fontSize);
    return type;
}

// Pages over consecutive ranges of the given lengths, from character 0.
inline Ref<HXModelContentNodeReflowablePaginationResults> results(const std::string& guid, HXPresentationType* type,
                                                                  const std::vector<uint64_t>& pageLengths) {
    auto r = HXModelContentNodeReflowablePaginationResults::make();
    r->setNodeGUID(guid);
    r->setBodyStorageUID("body");
    r->setPresentationType(type->copyFixingSize());
    // Lengths {10, 5} give the ranges {0, 10} and {10, 5} and a page count of 2. A length of 0
    // gives an empty page where the next one starts.
    uint64_t at = 0;
    for (uint64_t length : pageLengths) {
        r->mutablePageHints().push_back(pageHint({at, length}));
        at += length;
    }
    r->setPageCount(pageLengths.size());
    return r;
}

}  // namespace hxpaginationtest
