#include "platform/frameworks/tradewell/VSVSubscriptionStatus.h"

#include <gtest/gtest.h>

TEST(VSVSubscriptionStatus, KeepsEveryFieldThroughItsUserDefaultsFormAndReadsTheStoresDictionary) {
    Ref<VSVSubscriptionStatus> status = VSVSubscriptionStatus::make();
    status->setAccountIdentifier(int64_t(42));
    status->setValuesUsingStatusDictionary(
        {{"status", int64_t(3)}, {"carrierBundleStatus", int64_t(4)}, {"termsVersion", int64_t(7)}, {"latestTermsVersion", "8"}});
    status->setCellularOperatorName("Carrier");
    status->setPhoneNumber("+15555550100");
    status->setSessionIdentifier("session");
    EXPECT_EQ(status->accountStatus(), 3);
    EXPECT_EQ(status->carrierBundlingStatus(), 4);
    EXPECT_EQ(status->acceptedStoreTermsVersion(), 7);
    EXPECT_EQ(status->latestStoreTermsVersion(), 0);  // a string is no version

    Ref<VSVSubscriptionStatus> read = VSVSubscriptionStatus::initWithUserDefaultsRepresentation(status->copyUserDefaultsRepresentation());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->copyUserDefaultsRepresentation(), status->copyUserDefaultsRepresentation());
    EXPECT_EQ(read->phoneNumber(), "+15555550100");
    EXPECT_EQ(read->description().find("5555"), std::string::npos);
    EXPECT_FALSE(VSVSubscriptionStatus::initWithUserDefaultsRepresentation(OBValue("status")));

    read->resetAccountBasedProperties();
    EXPECT_EQ(read->accountStatus(), 0);
    EXPECT_EQ(read->carrierBundlingStatus(), 0);
    EXPECT_EQ(read->accountIdentifier(), OBValue(int64_t(42)));
}

TEST(VSVSubscriptionStatus, AccountsDifferWhenExactlyOneIsMissingOrTheirNumbersDiffer) {
    struct Case {
        OBValue mine, other;
        bool same;
    };
    const Case cases[] = {{OBValue(), OBValue(), true},
                          {OBValue(int64_t(1)), OBValue(), false},
                          {OBValue(), OBValue(int64_t(1)), false},
                          {OBValue(int64_t(1)), OBValue(int64_t(2)), false},
                          {OBValue(int64_t(5)), OBValue(int64_t(5)), true},
                          {OBValue(int64_t(5)), OBValue("5"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mine.description() + " " + c.other.description());
        Ref<VSVSubscriptionStatus> status = VSVSubscriptionStatus::make();
        status->setAccountIdentifier(c.mine);
        EXPECT_EQ(status->hasSameAccountIdentifier(c.other), c.same);
    }
}
