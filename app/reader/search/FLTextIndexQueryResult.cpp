/*
 * Holds the answer to one index query and decides, document by document, whether the text itself
 * must be searched.
 */
#include "app/reader/search/FLTextIndexQueryResult.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLTextIndexQueryResult);

// An absent allOrdinals and an empty one are opposites: absent means no document can be missing,
// empty means every document is.
Ref<FLTextIndexQueryResult> FLTextIndexQueryResult::makeWithOrdinals_allOrdinals(std::set<std::string> ordinals,
                                                                               std::optional<std::set<std::string>> allOrdinals) {
    Ref<FLTextIndexQueryResult> result = adopt(new FLTextIndexQueryResult);
    result->_ordinals = std::move(ordinals);
    result->_allOrdinals = std::move(allOrdinals);
    return result;
}

bool FLTextIndexQueryResult::isCandidateOrdinal_isMissing(uint64_t ordinal, bool* isMissing) const {
    const std::string identifier = std::to_string(ordinal);
    // With "0", "1" and "2" held and "1" the only candidate, ordinal 3 is missing and must be
    // searched, 1 is searched as a candidate, and 0 is skipped.
    const bool missing = _allOrdinals && !_allOrdinals->count(identifier);
    if (isMissing) *isMissing = missing;
    return missing || _ordinals.count(identifier);
}

void FLTextIndexQueryResult::obRegister(OBRegistry& r) {
    r.def<FLTextIndexQueryResult, OBObject>("FLTextIndexQueryResult")
        .exposed("isCandidateOrdinal:", &FLTextIndexQueryResult::isCandidateOrdinal);
}
