/*
 * Checks that policies and rules built separately from the same values compare equal by content,
 * both through the by-name call and inside OBValue, and that their hashes agree.
 */
#include "platform/frameworks/tradewell/VSDownloadPolicy.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"

#include <gtest/gtest.h>

namespace {

// Each call builds a new policy and rule, so equal results cannot come from shared objects;
// sizeLimit is the one difference.
Ref<VSDownloadPolicy> policy(int64_t sizeLimit) {
    Ref<VSDownloadPolicy> p = VSDownloadPolicy::initWithDownloadKind_URLBagType("ebook", 1);
    Ref<VSDownloadPolicyRule> rule = VSDownloadPolicyRule::make();
    rule->setDownloadSizeLimit(sizeLimit);
    rule->setNetworkTypes({1, 2});
    p->setPolicyRule(rule.get());
    return p;
}

bool equalByName(OBObject* a, const OBObject* b) { return obSend<bool>(a, obSel("isEqual:"), b); }

}  // namespace

// Two policies of the same rules are equal wherever they are compared: by name, as values, and by hash.
TEST(VSDownloadPolicy, EqualPoliciesAndRulesAreEqualByNameAndAsValues) {
    Ref<VSDownloadPolicy> a = policy(100), same = policy(100), other = policy(200);
    EXPECT_TRUE(equalByName(a.get(), same.get()));
    EXPECT_FALSE(equalByName(a.get(), other.get()));
    EXPECT_EQ(OBValue(a), OBValue(same));
    EXPECT_NE(OBValue(a), OBValue(other));
    // Only equal objects are checked for equal hashes: the policy with limit 200 has the same hash
    // here, which is allowed.
    EXPECT_EQ(a->hash(), same->hash());
    VSDownloadPolicyRule* rule = a->policyRules()[0].get();
    VSDownloadPolicyRule* sameRule = same->policyRules()[0].get();
    EXPECT_TRUE(equalByName(rule, sameRule));
    EXPECT_FALSE(equalByName(rule, other->policyRules()[0].get()));
    EXPECT_FALSE(equalByName(rule, a.get())) << "a rule is no policy";
    EXPECT_EQ(rule->hash(), sameRule->hash());
}
