#pragma once
// A comparison of two expressions with an operator, options for strings and,
// with ANY, a left side that is a collection of which one member must match.

#include "platform/persist/OBExpression.h"
#include "platform/persist/OBPredicate.h"

enum OBPredicateOperatorType : uint64_t {
    OBLessThanPredicateOperatorType = 0,
    OBLessThanOrEqualToPredicateOperatorType = 1,
    OBGreaterThanPredicateOperatorType = 2,
    OBGreaterThanOrEqualToPredicateOperatorType = 3,
    OBEqualToPredicateOperatorType = 4,
    OBNotEqualToPredicateOperatorType = 5,
    OBBeginsWithPredicateOperatorType = 8,
    OBEndsWithPredicateOperatorType = 9,
    OBInPredicateOperatorType = 10,
    OBContainsPredicateOperatorType = 99,
};

enum OBComparisonPredicateModifier : uint64_t {
    OBDirectPredicateModifier = 0,
    OBAnyPredicateModifier = 2,
};

enum OBComparisonPredicateOptions : uint64_t {
    OBCaseInsensitivePredicateOption = 0x01,
    OBDiacriticInsensitivePredicateOption = 0x02,
    OBNormalizedPredicateOption = 0x04,
};

class OBComparisonPredicate : public OBPredicate {
public:
    static Ref<OBComparisonPredicate> predicateWithLeftExpression_rightExpression_modifier_type_options(
        Ref<OBExpression> left, Ref<OBExpression> right, OBComparisonPredicateModifier modifier,
        OBPredicateOperatorType type, uint64_t options);

    OBExpression* leftExpression() const noexcept { return _left.get(); }
    OBExpression* rightExpression() const noexcept { return _right.get(); }
    OBComparisonPredicateModifier comparisonPredicateModifier() const noexcept { return _modifier; }
    OBPredicateOperatorType predicateOperatorType() const noexcept { return _type; }
    uint64_t options() const noexcept { return _options; }

    bool evaluateWithObject(const OBValue& object) const override;
    std::string predicateFormat() const override;

    // The operator applied to two values, as evaluation does it: managed objects
    // compare by their identifiers, nil is below nothing and above nothing.
    static bool compareValues(const OBValue& left, const OBValue& right, OBPredicateOperatorType type, uint64_t options);
    static std::string operatorName(OBPredicateOperatorType type);

    static void obRegister(OBRegistry&);

private:
    OBComparisonPredicate() : OBPredicate(Kind::Comparison) {}
    Ref<OBExpression> _left;
    Ref<OBExpression> _right;
    OBComparisonPredicateModifier _modifier = OBDirectPredicateModifier;
    OBPredicateOperatorType _type = OBEqualToPredicateOperatorType;
    uint64_t _options = 0;
};
