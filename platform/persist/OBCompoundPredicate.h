/*
 * Declares a predicate made of other predicates, built through three factories and fixed
 * afterwards.
 */
#pragma once
// AND, OR and NOT of other predicates.

#include "platform/persist/OBPredicate.h"

#include <vector>

enum OBCompoundPredicateType : uint64_t {
    OBNotPredicateType = 0,
    OBAndPredicateType = 1,
    OBOrPredicateType = 2,
};

class OBCompoundPredicate : public OBPredicate {
public:
    // Null entries are dropped here and in the OR form.
    static Ref<OBCompoundPredicate> andPredicateWithSubpredicates(std::vector<Ref<OBPredicate>> subpredicates);
    static Ref<OBCompoundPredicate> orPredicateWithSubpredicates(std::vector<Ref<OBPredicate>> subpredicates);
    // A null argument is replaced by a predicate that is true.
    static Ref<OBCompoundPredicate> notPredicateWithSubpredicate(Ref<OBPredicate> subpredicate);

    OBCompoundPredicateType compoundPredicateType() const noexcept { return _type; }
    // The reference is valid only as long as this predicate lives.
    const std::vector<Ref<OBPredicate>>& subpredicates() const noexcept { return _subpredicates; }

    // AND of none holds, OR of none does not.
    bool evaluateWithObject(const OBValue& object) const override;
    std::string predicateFormat() const override;

    static void obRegister(OBRegistry&);

private:
    // Private, so that the factories can keep the rules on the list: no null entries, and exactly
    // one for NOT.
    OBCompoundPredicate(OBCompoundPredicateType type, std::vector<Ref<OBPredicate>> subpredicates)
        : OBPredicate(Kind::Compound), _type(type), _subpredicates(std::move(subpredicates)) {}
    OBCompoundPredicateType _type;
    std::vector<Ref<OBPredicate>> _subpredicates;
};
