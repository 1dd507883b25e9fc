#include "vendord/inapp/MicroPaymentQueueResponse.h"

#include <gtest/gtest.h>

namespace {
OBValue payment(const char* key, int64_t value) { return OBValue(OBDictionary{{key, value}}); }
}  // namespace

TEST(MicroPaymentQueueResponse, LoadsValidPaymentsStampedWithTheAnswersAccount) {
    struct Case {
        const char* what;
        OBValue dsid;
        int64_t expectedAccount;  // 0: the payments carry none
    };
    const Case cases[] = {
        {"a number", OBValue(int64_t(77)), 77},
        {"digits", OBValue("78"), 78},
        {"the digits 0 fall back", OBValue("0"), 5},
        {"no digits fall back", OBValue("seventy"), 5},
        {"none falls back", OBValue(), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<MicroPaymentQueueResponse> response = MicroPaymentQueueResponse::initWithRequestType(1);
        response->setUserIdentifier(OBValue(int64_t(5)));
        OBDictionary reply{{"app-list", OBArray{payment("item-id", 1), payment("price", 2), OBValue("junk"), payment("offer-name", 3)}},
                           {"more", OBArray{OBValue(OBDictionary{{"startId", int64_t(10)}, {"endId", "20"}})}},
                           {std::string(kVITriggerDownloadQueueKey), true}};
        if (!c.dsid.isNull()) reply.set("dsid", c.dsid);
        ASSERT_TRUE(response->loadFromPropertyList(OBValue(reply)));
        EXPECT_EQ(response->requestType(), 1);
        ASSERT_TRUE(response->payments());
        ASSERT_EQ(response->payments()->size(), 2u);
        EXPECT_EQ((*response->payments())[0]["item-id"].longLongValue(), 1);
        EXPECT_EQ((*response->payments())[1]["offer-name"].longLongValue(), 3);
        for (const OBValue& each : *response->payments()) EXPECT_EQ(each["dsid"].longLongValue(), c.expectedAccount);
        EXPECT_EQ(response->rangesToLoad(), std::optional(std::vector<uint64_t>{10, 20}));
        EXPECT_TRUE(response->shouldTriggerQueueCheck());
    }
    Ref<MicroPaymentQueueResponse> anonymous = MicroPaymentQueueResponse::make();
    ASSERT_TRUE(anonymous->loadFromPropertyList(OBValue(OBDictionary{{"app-list", OBArray{payment("item-id", 9)}}})));
    EXPECT_FALSE((*anonymous->payments())[0].dictionary().contains("dsid"));
    EXPECT_EQ(anonymous->requestType(), 0);
}

TEST(MicroPaymentQueueResponse, AnswersWithoutAListFailAndLeaveTheRestAsTheyWere) {
    struct Case {
        const char* what;
        OBValue reply;
        bool loads;
        size_t payments;
        size_t ranges;  // 2: the ones set before
    };
    const Case cases[] = {
        {"an empty list", OBValue(OBDictionary{{"app-list", OBArray{}}}), true, 0, 2},
        {"no list", OBValue(OBDictionary{{"more", OBArray{}}}), false, 0, 0},
        {"a list that is no array", OBValue(OBDictionary{{"app-list", "none"}}), false, 0, 2},
        {"an array", OBValue(OBArray{payment("item-id", 1)}), false, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<MicroPaymentQueueResponse> response = MicroPaymentQueueResponse::make();
        response->setRangesToLoad(std::vector<uint64_t>{1, 2});
        response->setShouldTriggerQueueCheck(true);
        EXPECT_EQ(response->loadFromPropertyList(c.reply), c.loads);
        EXPECT_EQ(response->payments().has_value(), c.loads);
        EXPECT_EQ(response->payments().value_or(OBArray{}).size(), c.payments);
        EXPECT_TRUE(response->shouldTriggerQueueCheck());
        EXPECT_EQ(response->rangesToLoad()->size(), c.ranges);
    }
}

TEST(MicroPaymentQueueResponse, AppendingAddsListsCountsAndTheQueueCheck) {
    Ref<MicroPaymentQueueResponse> first = MicroPaymentQueueResponse::make();
    Ref<MicroPaymentQueueResponse> second = MicroPaymentQueueResponse::make();
    second->setPayments(OBArray{payment("item-id", 1)});
    second->setRangesToLoad(std::vector<uint64_t>{3, 4});
    second->setServerPaymentCount(4);
    second->setShouldTriggerQueueCheck(true);
    first->setServerPaymentCount(2);
    first->appendResponse(second.get());
    first->appendResponse(second.get());
    first->appendResponse(nullptr);
    ASSERT_TRUE(first->payments());
    EXPECT_EQ(first->payments()->size(), 2u);
    EXPECT_EQ(second->payments()->size(), 1u);
    EXPECT_EQ(first->rangesToLoad(), std::optional(std::vector<uint64_t>{3, 4, 3, 4}));
    EXPECT_EQ(first->serverPaymentCount(), 10);
    EXPECT_TRUE(first->shouldTriggerQueueCheck());

    Ref<MicroPaymentQueueResponse> lower = MicroPaymentQueueResponse::make();
    lower->setServerPaymentCount(-3);
    first->appendResponse(lower.get());
    EXPECT_EQ(first->serverPaymentCount(), 10);
    EXPECT_TRUE(first->shouldTriggerQueueCheck());
}
