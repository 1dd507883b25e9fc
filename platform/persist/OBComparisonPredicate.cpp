/*
 * Evaluates a comparison of two expressions against an object and writes it as text. Evaluation
 * computes both sides, spreads a left collection over its members when the modifier is ANY, and
 * leaves each pair to compareValues. That method replaces managed objects by their identifiers and
 * then picks equality, ordering or string matching. The options reach only the comparisons between
 * two strings.
 */
#include "platform/persist/OBComparisonPredicate.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBStringMatching.h"

OB_REGISTERS(OBComparisonPredicate);

namespace {

// Stored objects take part in comparisons by identity in the store, as they do in SQL.
OBValue comparable(const OBValue& v) {
    if (!v.isObject()) return v;
    // Identifiers let two object instances that stand for the same stored object compare as equal.
    if (auto object = v.objectAs<OBManagedObject>()) return OBValue(Ref<OBManagedObjectID>(object->objectID()));
    return v;
}

// Options such as case insensitivity count only when both sides are strings; other pairs use the
// plain equality of values.
bool equalValues(const OBValue& l, const OBValue& r, uint64_t options) {
    if (l.isString() && r.isString()) return obStringMatches(OBStringMatchKind::Equal, l.string(), r.string(), unsigned(options));
    return l == r;
}

// -1, 0, 1, or 2 when the two cannot be ordered.
int order(const OBValue& l, const OBValue& r, uint64_t options) {
    if (l.isNumber() && r.isNumber()) return l.compare(r);
    if (l.isString() && r.isString()) {
        // Both sides are folded by the options before comparing. "Bob" sorts before "alice" as it
        // stands, since 'B' is 66 and 'a' is 97, but after it when case is ignored. The next line
        // reduces the result to -1, 0 or 1, because std::string::compare promises only a sign and
        // the callers test for exact values.
        int c = obFoldString(l.string(), unsigned(options)).compare(obFoldString(r.string(), unsigned(options)));
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (l.isDate() && r.isDate()) return l.compare(r);
    // Reached by null and by pairs of different kinds. The value 2 lies outside what the four
    // ordering operators accept, so all of them are false for such a pair.
    return 2;
}

// A side that is not a string gives false, not an error.
bool stringMatch(OBStringMatchKind kind, const OBValue& l, const OBValue& r, uint64_t options) {
    return l.isString() && r.isString() && obStringMatches(kind, l.string(), r.string(), unsigned(options));
}

}  // namespace

// Both expressions must be non-null: evaluation and predicateFormat use them without a check.
Ref<OBComparisonPredicate> OBComparisonPredicate::predicateWithLeftExpression_rightExpression_modifier_type_options(
    Ref<OBExpression> left, Ref<OBExpression> right, OBComparisonPredicateModifier modifier,
    OBPredicateOperatorType type, uint64_t options) {
    Ref<OBComparisonPredicate> p = adopt(new OBComparisonPredicate());
    p->_left = std::move(left);
    p->_right = std::move(right);
    p->_modifier = modifier;
    p->_type = type;
    p->_options = options;
    return p;
}

bool OBComparisonPredicate::compareValues(const OBValue& left, const OBValue& right, OBPredicateOperatorType type,
                                          uint64_t options) {
    OBValue l = comparable(left), r = comparable(right);
    switch (type) {
        case OBEqualToPredicateOperatorType: return equalValues(l, r, options);
        // The plain negation of equality, so unlike the ordering operators it can hold for values
        // of different kinds.
        case OBNotEqualToPredicateOperatorType: return !equalValues(l, r, options);
        case OBLessThanPredicateOperatorType: return order(l, r, options) == -1;
        case OBLessThanOrEqualToPredicateOperatorType: return order(l, r, options) <= 0;
        case OBGreaterThanPredicateOperatorType: return order(l, r, options) == 1;
        // Spelled out as two tests because `o >= 0` would also accept the 2 of a pair without an
        // order. The `<= 0` used above needs no such care.
        case OBGreaterThanOrEqualToPredicateOperatorType: {
            int o = order(l, r, options);
            return o == 0 || o == 1;
        }
        case OBBeginsWithPredicateOperatorType:
            // A list of prefixes: the text begins with one of them.
            if (r.isArray()) {
                // An empty list matches nothing, and members that are not strings are passed over.
                for (const auto& e : r.array())
                    if (stringMatch(OBStringMatchKind::BeginsWith, l, e, options)) return true;
                return false;
            }
            return stringMatch(OBStringMatchKind::BeginsWith, l, r, options);
        case OBEndsWithPredicateOperatorType: return stringMatch(OBStringMatchKind::EndsWith, l, r, options);
        case OBContainsPredicateOperatorType:
            // A collection is searched for an equal member, a string for a piece of text: the list
            // ["ab"] does not contain "a", while the string "ab" does.
            if (l.isArray()) {
                for (const auto& e : l.array())
                    if (equalValues(comparable(e), r, options)) return true;
                return false;
            }
            return stringMatch(OBStringMatchKind::Contains, l, r, options);
        case OBInPredicateOperatorType:
            // The mirror of CONTAINS. With a string on the right the arguments change places, so
            // "a" IN "ab" asks whether "ab" contains "a".
            if (r.isArray()) {
                for (const auto& e : r.array())
                    if (equalValues(l, comparable(e), options)) return true;
                return false;
            }
            return stringMatch(OBStringMatchKind::Contains, r, l, options);
    }
    // Reached only by a type value outside the enumeration, as the cases above all return.
    return false;
}

bool OBComparisonPredicate::evaluateWithObject(const OBValue& object) const {
    OBValue left = _left->expressionValueWithObject(object);
    OBValue right = _right->expressionValueWithObject(object);
    if (_modifier != OBAnyPredicateModifier) return compareValues(left, right, _type, _options);
    // ANY over a single value is an ordinary comparison.
    if (!left.isArray()) return compareValues(left, right, _type, _options);
    // One matching member is enough, also for !=: ANY of ["a", "b"] != "a" holds because of "b".
    // An empty collection gives false.
    for (const auto& e : left.array())
        if (compareValues(e, right, _type, _options)) return true;
    return false;
}

std::string OBComparisonPredicate::operatorName(OBPredicateOperatorType type) {
    switch (type) {
        case OBLessThanPredicateOperatorType: return "<";
        case OBLessThanOrEqualToPredicateOperatorType: return "<=";
        case OBGreaterThanPredicateOperatorType: return ">";
        case OBGreaterThanOrEqualToPredicateOperatorType: return ">=";
        case OBEqualToPredicateOperatorType: return "==";
        case OBNotEqualToPredicateOperatorType: return "!=";
        case OBBeginsWithPredicateOperatorType: return "BEGINSWITH";
        case OBEndsWithPredicateOperatorType: return "ENDSWITH";
        case OBInPredicateOperatorType: return "IN";
        case OBContainsPredicateOperatorType: return "CONTAINS";
    }
    return "?";
}

// The option letters follow the operator in the fixed order c, d, n: CONTAINS with options 0x03 is
// written CONTAINS[cd]. Without options the brackets are left out.
std::string OBComparisonPredicate::predicateFormat() const {
    std::string options;
    if (_options & OBCaseInsensitivePredicateOption) options += "c";
    if (_options & OBDiacriticInsensitivePredicateOption) options += "d";
    if (_options & OBNormalizedPredicateOption) options += "n";
    std::string out = _modifier == OBAnyPredicateModifier ? "ANY " : "";
    out += _left->description() + " " + operatorName(_type);
    if (!options.empty()) out += "[" + options + "]";
    return out + " " + _right->description();
}

void OBComparisonPredicate::obRegister(OBRegistry& r) {
    r.def<OBComparisonPredicate, OBPredicate>("OBComparisonPredicate")
        .exposed("predicateOperatorType", &OBComparisonPredicate::predicateOperatorType)
        .exposed("comparisonPredicateModifier", &OBComparisonPredicate::comparisonPredicateModifier)
        .exposed("options", &OBComparisonPredicate::options)
        .factory({});
}
