/*
 * Combines predicates with AND, OR and NOT. The factories settle the list of parts before
 * construction, dropping nulls or putting a predicate in their place, so evaluation and formatting
 * can use the parts without checks. Both walk the tree by calling the same method on each part.
 */
#include "platform/persist/OBCompoundPredicate.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(OBCompoundPredicate);

namespace {

// Keeps the order of the rest, which decides the order of evaluation and of the text. A list of
// nothing but nulls ends up empty.
std::vector<Ref<OBPredicate>> present(std::vector<Ref<OBPredicate>> list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    return list;
}

}  // namespace

Ref<OBCompoundPredicate> OBCompoundPredicate::andPredicateWithSubpredicates(std::vector<Ref<OBPredicate>> subpredicates) {
    return adopt(new OBCompoundPredicate(OBAndPredicateType, present(std::move(subpredicates))));
}

Ref<OBCompoundPredicate> OBCompoundPredicate::orPredicateWithSubpredicates(std::vector<Ref<OBPredicate>> subpredicates) {
    return adopt(new OBCompoundPredicate(OBOrPredicateType, present(std::move(subpredicates))));
}

Ref<OBCompoundPredicate> OBCompoundPredicate::notPredicateWithSubpredicate(Ref<OBPredicate> subpredicate) {
    // A missing part counts as true, so the NOT of it is false for each object. This also
    // guarantees the one part that front() needs below.
    if (!subpredicate) subpredicate = OBPredicate::predicateWithValue(true);
    return adopt(new OBCompoundPredicate(OBNotPredicateType, {std::move(subpredicate)}));
}

// AND stops at the first part that fails and OR at the first that holds, so later parts may not be
// evaluated.
bool OBCompoundPredicate::evaluateWithObject(const OBValue& object) const {
    switch (_type) {
        case OBNotPredicateType: return !_subpredicates.front()->evaluateWithObject(object);
        case OBAndPredicateType:
            return std::all_of(_subpredicates.begin(), _subpredicates.end(),
                               [&](const Ref<OBPredicate>& p) { return p->evaluateWithObject(object); });
        case OBOrPredicateType:
            return std::any_of(_subpredicates.begin(), _subpredicates.end(),
                               [&](const Ref<OBPredicate>& p) { return p->evaluateWithObject(object); });
    }
    return false;
}

std::string OBCompoundPredicate::predicateFormat() const {
    // Parentheses go around nested compounds only, to keep the grouping readable in the text: a
    // AND (b OR c).
    auto part = [](const Ref<OBPredicate>& p) {
        std::string f = p->predicateFormat();
        return p->kind() == Kind::Compound ? "(" + f + ")" : f;
    };
    if (_type == OBNotPredicateType) return "NOT " + part(_subpredicates.front());
    // The text for an empty list agrees with what evaluation gives: true for AND, false for OR.
    if (_subpredicates.empty()) return _type == OBAndPredicateType ? "TRUEPREDICATE" : "FALSEPREDICATE";
    std::string out;
    for (size_t i = 0; i < _subpredicates.size(); ++i)
        out += (i ? (_type == OBAndPredicateType ? " AND " : " OR ") : "") + part(_subpredicates[i]);
    return out;
}

void OBCompoundPredicate::obRegister(OBRegistry& r) {
    r.def<OBCompoundPredicate, OBPredicate>("OBCompoundPredicate")
        .exposed("compoundPredicateType", &OBCompoundPredicate::compoundPredicateType)
        .factory({});
}
