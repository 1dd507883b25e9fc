/*
 * Combines several predicates into one that can stand wherever a single predicate does. Both
 * factories go through makeWithType_subpredicates, which stores the type and the list as given.
 * Evaluation, score and description then branch on that type and call the same method on the
 * members, so nested compounds recurse. VXConfigurationAdder builds an AND here for each block
 * opened inside another.
 */
#include "app/mediacore/configuration/VXCompoundConfigurationPredicate.h"

#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(VXCompoundConfigurationPredicate);

Ref<VXCompoundConfigurationPredicate> VXCompoundConfigurationPredicate::andPredicateWithSubpredicates(
    Subpredicates subpredicates) {
    return makeWithType_subpredicates(VXCompoundConfigurationPredicateTypeAnd, std::move(subpredicates));
}

Ref<VXCompoundConfigurationPredicate> VXCompoundConfigurationPredicate::orPredicateWithSubpredicates(
    Subpredicates subpredicates) {
    return makeWithType_subpredicates(VXCompoundConfigurationPredicateTypeOr, std::move(subpredicates));
}

Ref<VXCompoundConfigurationPredicate> VXCompoundConfigurationPredicate::makeWithType_subpredicates(
    uint64_t type, Subpredicates subpredicates) {
    Ref<VXCompoundConfigurationPredicate> p = adopt(new VXCompoundConfigurationPredicate());
    p->_type = type;
    p->_subpredicates = std::move(subpredicates);
    return p;
}

bool VXCompoundConfigurationPredicate::evaluateWithContext(OBObject* context) {
    // A null member counts as one that does not hold: it makes an AND fail and leaves an OR to its
    // other members.
    auto holds = [context](const Ref<VXConfigurationPredicate>& p) { return p && p->evaluateWithContext(context); };
    switch (_type) {
        // With no members an AND holds, because all_of is true for an empty range, while an empty
        // OR does not hold.
        case VXCompoundConfigurationPredicateTypeAnd: return std::all_of(_subpredicates.begin(), _subpredicates.end(), holds);
        case VXCompoundConfigurationPredicateTypeOr: return std::any_of(_subpredicates.begin(), _subpredicates.end(), holds);
        default: return false;
    }
}

int64_t VXCompoundConfigurationPredicate::score() const {
    int64_t total = 0;
    for (const auto& p : _subpredicates) {
        const int64_t s = p ? p->score() : 0;
        // Scores of 3, -2 and 5 give an AND 8, since the -2 is skipped rather than subtracted, and
        // give an OR 5.
        if (_type == VXCompoundConfigurationPredicateTypeAnd && s > 0) total += s;
        if (_type == VXCompoundConfigurationPredicateTypeOr) total = std::max(total, s);
    }
    return total;
}

void VXCompoundConfigurationPredicate::setScore(int64_t) {
    throw OBException(OBInvalidArgumentException, "Can't set score on compound configurations");
}

std::string VXCompoundConfigurationPredicate::description() const {
    const char* separator = _type == VXCompoundConfigurationPredicateTypeAnd ? " && " : " || ";
    std::string joined;
    for (size_t i = 0; i < _subpredicates.size(); ++i) {
        if (i) joined += separator;
        // Nested compounds bring their own parentheses, so an AND inside an AND reads "((a && b)
        // && c)".
        joined += _subpredicates[i] ? _subpredicates[i]->description() : std::string("(null)");
    }
    return "(" + joined + ")";
}

void VXCompoundConfigurationPredicate::obRegister(OBRegistry& r) {
    r.def<VXCompoundConfigurationPredicate, VXConfigurationPredicate>("VXCompoundConfigurationPredicate")
        .exposed("type", &VXCompoundConfigurationPredicate::type)
        .exposed("subpredicates", &VXCompoundConfigurationPredicate::subpredicates)
        .classMethod("andPredicateWithSubpredicates:", &VXCompoundConfigurationPredicate::andPredicateWithSubpredicates)
        .classMethod("orPredicateWithSubpredicates:", &VXCompoundConfigurationPredicate::orPredicateWithSubpredicates);
}
