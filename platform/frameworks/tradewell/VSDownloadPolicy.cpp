/*
 * Keeps a download kind, a URL bag type and an ordered list of rules, and turns them into an
 * archive and back. Rules arrive one at a time through setPolicyRule or unionPolicyRule, or are
 * built from network constraints; these paths store copies, so a caller's later changes to its
 * rule do not reach the policy. Archiving goes through encodeWithCoder and initWithCoder, whose
 * keys must stay the same on both sides.
 */
#include "platform/frameworks/tradewell/VSDownloadPolicy.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/tradewell/VSNetworkConstraints.h"

#include <map>

OB_REGISTERS(VSDownloadPolicy);

Ref<VSDownloadPolicy> VSDownloadPolicy::initWithDownloadKind_URLBagType(std::string kind, int64_t bagType) {
    Ref<VSDownloadPolicy> policy = make();
    policy->_downloadKind = std::move(kind);
    policy->_URLBagType = bagType;
    return policy;
}

Ref<VSDownloadPolicy> VSDownloadPolicy::initWithNetworkConstraints(const VSNetworkConstraints* constraints) {
    Ref<VSDownloadPolicy> policy = make();
    // Groups network types by limit: if types 1 and 2 have limit 100 and type 1000 has 0, the map
    // holds 0 with {1000} and 100 with {1, 2}, giving two rules in ascending order of limit. The
    // constraints must not be null. Kind and bag type keep their defaults.
    std::map<int64_t, std::set<int64_t>> typesByLimit;
    VSNetworkTypeApplyBlock([&](int64_t type) { typesByLimit[constraints->sizeLimitForNetworkType(type)].insert(type); });
    for (auto& [limit, types] : typesByLimit) {
        auto rule = VSDownloadPolicyRule::make();
        rule->setDownloadSizeLimit(limit);
        rule->setNetworkTypes(std::move(types));
        policy->setPolicyRule(rule.get());
    }
    return policy;
}

void VSDownloadPolicy::setPolicyRule(const VSDownloadPolicyRule* rule) {
    if (!rule) return;
    for (auto& existing : _policyRules)
        if (existing->networkTypes() == rule->networkTypes()) {
            // Replaces in place, so the rule keeps its position, which isEqual depends on.
            existing = rule->copy();
            return;
        }
    _policyRules.push_back(rule->copy());
}

void VSDownloadPolicy::unionPolicyRule(const VSDownloadPolicyRule* rule) {
    if (!rule) return;
    // Full equality is needed to skip a rule, so rules for the same networks with different limits
    // can stand side by side.
    for (const auto& existing : _policyRules)
        if (existing->isEqual(rule)) return;
    _policyRules.push_back(rule->copy());
}

bool VSDownloadPolicy::isEqual(const VSDownloadPolicy* other) const {
    if (!other || other->_downloadKind != _downloadKind || other->_URLBagType != _URLBagType ||
        other->_policyRules.size() != _policyRules.size())
        return false;
    // Rules are compared position by position; the same rules in another order make an unequal
    // policy.
    for (size_t i = 0; i < _policyRules.size(); ++i)
        if (!_policyRules[i]->isEqual(other->_policyRules[i].get())) return false;
    return true;
}

bool VSDownloadPolicy::isEqual(const OBObject* other) const {
    const auto* policy = dynamic_cast<const VSDownloadPolicy*>(other);
    // The cast gives null for a null or foreign object. The typed pointer then selects the other
    // overload, so this does not call itself.
    return policy && isEqual(policy);
}

// Only the number of rules goes in, so policies that differ just in a rule's limit share a hash,
// while equal ones still agree.
size_t VSDownloadPolicy::hash() const { return std::hash<std::string>{}(_downloadKind) * 31 + size_t(_URLBagType) * 7 + _policyRules.size(); }

Ref<VSDownloadPolicy> VSDownloadPolicy::copy() const {
    Ref<VSDownloadPolicy> policy = initWithDownloadKind_URLBagType(_downloadKind, _URLBagType);
    for (const auto& rule : _policyRules) policy->_policyRules.push_back(rule->copy());
    return policy;
}

std::string VSDownloadPolicy::description() const {
    std::string rules;
    for (const auto& rule : _policyRules) rules += " " + rule->description();
    return obStringWithFormat("<VSDownloadPolicy: %@, bag %lld,%@>", _downloadKind, (long long)_URLBagType, rules);
}

std::optional<OBData> VSDownloadPolicy::copyArchivedData() const {
    // The cast lets a Ref hold this object for the archiver; encodeWithCoder reads the fields
    // without changing them.
    Ref<VSDownloadPolicy> self(const_cast<VSDownloadPolicy*>(this));
    return OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(self), true, nullptr);
}

Ref<VSDownloadPolicy> VSDownloadPolicy::policyWithArchivedData(const OBData& data) {
    OBValue root = OBKeyedUnarchiver::unarchivedObjectOfClasses_fromData_error({"VSDownloadPolicy", "VSDownloadPolicyRule"},
                                                                               data, nullptr);
    // The class list admits a rule as well, so the root still has to be narrowed to a policy.
    return root.objectAs<VSDownloadPolicy>();
}

void VSDownloadPolicy::encodeWithCoder(OBCoder* coder) {
    coder->encodeObject_forKey(_downloadKind, "downloadKind");
    coder->encodeInt64_forKey(_URLBagType, "URLBagType");
    OBArray rules;
    for (const auto& rule : _policyRules) rules.push_back(OBValue(rule));
    coder->encodeObject_forKey(OBValue(rules), "policyRules");
}

bool VSDownloadPolicy::initWithCoder(OBCoder* coder) {
    _downloadKind = coder->decodeObjectOfClasses_forKey({"OBString"}, "downloadKind").string();
    _URLBagType = coder->decodeInt64ForKey("URLBagType");
    OBValue rules = coder->decodeObjectOfClasses_forKey({"OBArray", "VSDownloadPolicyRule"}, "policyRules");
    for (const auto& rule : rules.array())
        if (auto decoded = rule.objectAs<VSDownloadPolicyRule>()) _policyRules.push_back(decoded);
    return coder->error() == nullptr;
}

void VSDownloadPolicy::obRegister(OBRegistry& r) {
    r.def<VSDownloadPolicy, OBObject>("VSDownloadPolicy")
        .adopts("OBSecureCoding")
        .exposed("encodeWithCoder:", &VSDownloadPolicy::encodeWithCoder)
        .exposed("initWithCoder:", &VSDownloadPolicy::initWithCoder)
        .classMethod("supportsSecureCoding", &VSDownloadPolicy::supportsSecureCoding);
}
