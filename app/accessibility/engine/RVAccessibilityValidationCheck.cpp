/*
 * Turns rows of check data into calls on the by-name validators and collects the rows that fail.
 * The runner looks at the reporting flag once, drops rows whose guard is closed and hands each
 * remaining row to a switch that picks the validator by kind. A second entry point formats a row
 * as text from the same fields. Both read the argument list through one helper, so a row is
 * checked and described with the same arguments.
 */
#include "app/accessibility/engine/RVAccessibilityValidationCheck.h"

#include "app/accessibility/engine/RVAccessibilityValidation.h"

namespace {

using K = RVAccessibilityValidationKind;

// The array has six fixed slots, so a row that states {"@", "d"} yields 2, and a full row yields 6
// because the size is tested before the slot is read. The span points into the check itself, which
// must outlive it.
std::span<const std::string_view> statedArguments(const RVAccessibilityValidationCheck& check) {
    size_t n = 0;
    while (n < check.arguments.size() && !check.arguments[n].empty()) ++n;
    return {check.arguments.data(), n};
}

bool run(const RVAccessibilityValidationCheck& c) {
    switch (c.kind) {
        case K::Exists: return __RVAccessibilityValidateClass(c.owner);
        case K::KindOf: return __RVAccessibilityValidateIsKindOfClass(c.owner, c.member);
        case K::OwnInstanceMethod: return __RVAccessibilityValidateInstanceMethod(c.owner, c.member);
        case K::ClassMethod: return __RVAccessibilityValidateClassMethod(c.owner, c.member);
        case K::CompleteInstanceMethod:
            return __RVAccessibilityValidateInstanceMethodComplete(c.owner, c.member, c.encoding, statedArguments(c));
        case K::CompleteClassMethod:
            return __RVAccessibilityValidateClassMethodComplete(c.owner, c.member, c.encoding, statedArguments(c));
        case K::Ivar: return __RVAccessibilityValidateIvar(c.owner, c.member);
        case K::IvarType: return __RVAccessibilityValidateIvarType(c.owner, c.member, c.encoding);
        // The two flags are required and instance, in that order; both protocol kinds look for
        // instance methods and differ only in the first flag.
        case K::RequiredInstanceMethod: return __RVAccessibilityValidateProtocolMethod(c.owner, c.member, true, true);
        case K::OptionalInstanceMethod: return __RVAccessibilityValidateProtocolMethod(c.owner, c.member, false, true);
    }
    // Reached only when kind holds a value outside the enumeration. The row then counts as failed
    // without a validator having been called.
    return false;
}

}  // namespace

// The answered pointers refer to the rows behind the span, so that storage has to outlive the
// result.
std::vector<const RVAccessibilityValidationCheck*> RVAccessibilityRunValidationChecks(
    std::span<const RVAccessibilityValidationCheck> checks, bool supportsCharts, bool supportsTableEditing) {
    std::vector<const RVAccessibilityValidationCheck*> failed;
    // An empty result therefore means either that nothing failed or that nothing ran.
    if (!RVAccessibilityShouldPerformValidationChecks()) return failed;
    for (const RVAccessibilityValidationCheck& check : checks) {
        if (check.guard == RVAccessibilityValidationGuard::Charts && !supportsCharts) continue;
        if (check.guard == RVAccessibilityValidationGuard::TableEditing && !supportsTableEditing) continue;
        if (!run(check)) failed.push_back(&check);
    }
    return failed;
}

std::string RVAccessibilityDescribeValidationCheck(const RVAccessibilityValidationCheck& c) {
    // Indexed by the numeric value of the kind, so the ten words must stay in the order of the
    // enumeration, and a new kind needs its word at the same position. The empty word belongs to
    // CompleteInstanceMethod and leaves no gap in the text.
    static constexpr std::string_view kWords[] = {"exists", "kind of", "own", "class", "", "class",
                                                  "ivar", "ivar", "required instance", "optional instance"};
    std::string text(c.owner);
    std::string_view word = kWords[size_t(c.kind)];
    if (!word.empty()) text += " " + std::string(word);
    if (!c.member.empty()) text += " " + std::string(c.member);
    // An IvarType row for member mRep with encoding RVDRep ends in "ivar mRep: RVDRep". The other
    // kinds that state no encoding stop after the member.
    if (c.kind == K::CompleteInstanceMethod || c.kind == K::CompleteClassMethod || c.kind == K::IvarType)
        text += ": " + std::string(c.encoding);
    if (c.kind == K::CompleteInstanceMethod || c.kind == K::CompleteClassMethod) {
        text += " (";
        std::span<const std::string_view> arguments = statedArguments(c);
        for (size_t i = 0; i < arguments.size(); ++i) text += (i ? ", " : "") + std::string(arguments[i]);
        text += ")";
    }
    return text;
}
