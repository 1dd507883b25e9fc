#pragma once
// The AND or OR of other predicates, evaluated in order and stopping at the
// first that decides. An AND scores the sum of its members' positive scores (so
// a nested registration outranks the one around it); an OR scores its highest
// member, at least 0. The score is computed on every read and cannot be set.

#include "app/mediacore/configuration/VXConfigurationPredicate.h"

#include <vector>

enum VXCompoundConfigurationPredicateType : uint64_t {
    VXCompoundConfigurationPredicateTypeOr = 0,
    VXCompoundConfigurationPredicateTypeAnd = 1,
};

class VXCompoundConfigurationPredicate : public VXConfigurationPredicate {
public:
    using Subpredicates = std::vector<Ref<VXConfigurationPredicate>>;

    static Ref<VXCompoundConfigurationPredicate> andPredicateWithSubpredicates(Subpredicates subpredicates);
    static Ref<VXCompoundConfigurationPredicate> orPredicateWithSubpredicates(Subpredicates subpredicates);
    // "initWithType:subpredicates:"; a type other than the two never holds and scores 0.
    static Ref<VXCompoundConfigurationPredicate> makeWithType_subpredicates(uint64_t type, Subpredicates subpredicates);

    uint64_t type() const noexcept { return _type; }
    const Subpredicates& subpredicates() const noexcept { return _subpredicates; }

    bool evaluateWithContext(OBObject* context) override;
    int64_t score() const override;
    // Raises an invalid-argument exception.
    void setScore(int64_t score) override;
    // "(a && b)" for AND, "(a || b)" otherwise.
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    VXCompoundConfigurationPredicate() = default;
    uint64_t _type = VXCompoundConfigurationPredicateTypeOr;
    Subpredicates _subpredicates;
};
