#pragma once
// Which documents of a book may hold a query: the candidates the text index
// names, and every document it holds (absent when it holds the whole book, so
// that no document can be missing from it).

#include "platform/core/OBObject.h"

#include <optional>
#include <set>
#include <string>

class FLTextIndexQueryResult : public OBObject {
public:
    static Ref<FLTextIndexQueryResult> makeWithOrdinals_allOrdinals(std::set<std::string> ordinals,
                                                                   std::optional<std::set<std::string>> allOrdinals);

    const std::set<std::string>& ordinals() const noexcept { return _ordinals; }
    const std::optional<std::set<std::string>>& allOrdinals() const noexcept { return _allOrdinals; }
    // Whether the document must be searched: a candidate, or one the index does not hold (then *isMissing).
    bool isCandidateOrdinal_isMissing(uint64_t ordinal, bool* isMissing) const;
    bool isCandidateOrdinal(uint64_t ordinal) const { return isCandidateOrdinal_isMissing(ordinal, nullptr); }

    static void obRegister(OBRegistry&);

protected:
    FLTextIndexQueryResult() = default;

private:
    std::set<std::string> _ordinals;
    std::optional<std::set<std::string>> _allOrdinals;
};
