#include "vendord/subscriptions/CarrierBundlingEligibilityResponse.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/tradewell/VSError.h"

#include <gtest/gtest.h>

TEST(CarrierBundlingEligibilityResponse, MapsTheAnswerCodeOrItsFlagsAndTurnsStatusesIntoServerErrors) {
    struct Case {
        OBDictionary answer;
        int64_t bundlingStatus;
        bool retry, enrichment, silentSMS;
        int64_t errorCode;  // -1 none
    };
    const Case cases[] = {
        {{{"zorbiCarrierBundleStatus", int64_t(1)}}, 1, false, false, false, -1},
        {{{"zorbiCarrierBundleStatus", int64_t(2)}}, 2, false, false, false, -1},
        {{{"zorbiCarrierBundleStatus", int64_t(3)}}, 0, false, false, false, -1},
        {{{"zorbiCarrierBundleStatus", int64_t(4)}}, 0, false, true, false, -1},
        {{{"zorbiCarrierBundleStatus", int64_t(5)}}, 3, false, false, false, -1},
        {{{"zorbiCarrierBundleStatus", int64_t(6)}}, 0, true, false, false, -1},
        {{{"zorbiCarrierBundleStatus", int64_t(7)}}, 0, false, false, true, -1},
        {{{"zorbiCarrierBundleStatus", int64_t(9)}}, 0, false, false, false, -1},
        {{{"checkBack", true}, {"hasZorbiCarrierBundleSubscription", true}}, 0, true, false, false, -1},
        {{{"hasZorbiCarrierBundleSubscription", true}, {"startZorbiManualSms", true}}, 1, false, false, false, -1},
        {{{"startZorbiManualSms", true}}, 3, false, false, false, -1},
        {{{"startZorbiHeaderEnrichment", true}}, 0, false, true, false, -1},
        {{}, 2, false, false, false, -1},
        {{{"status", int64_t(7)}, {"zorbiCarrierBundleStatus", int64_t(1)}}, 0, false, false, false, 7},
        {{{"status", int64_t(0)}, {"failureType", int64_t(0)}}, 0, false, false, false, 0},
        {{{"failureType", "12"}}, 2, false, false, false, -1},  // not an integer: no error
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(OBValue(c.answer).description());
        auto response = CarrierBundlingEligibilityResponse::initWithEligibilityDictionary(c.answer);
        EXPECT_EQ(response->bundlingStatus(), c.bundlingStatus);
        EXPECT_EQ(response->wantsDelayedRetry(), c.retry);
        EXPECT_EQ(response->needsHeaderEnrichment(), c.enrichment);
        EXPECT_EQ(response->needsSilentSMS(), c.silentSMS);
        if (c.errorCode < 0) {
            EXPECT_FALSE(response->error());
        } else {
            ASSERT_TRUE(response->error());
            EXPECT_EQ(response->error()->domain(), VSServerErrorDomain);
            EXPECT_EQ(response->error()->code(), c.errorCode);
        }
    }
}

TEST(CarrierBundlingEligibilityResponse, BoundsTheWaitAndFollowsOnlyWebAddresses) {
    struct Case {
        OBValue wait;
        double delay;
    };
    const Case cases[] = {{OBValue(int64_t(1500)), 1.5}, {OBValue(int64_t(-40)), 0}, {OBValue(int64_t(86400000)), 600},
                          {OBValue("1500"), 0}, {OBValue(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait.description());
        OBDictionary answer{{"status", int64_t(7)}};  // read in every case, errors included
        if (!c.wait.isNull()) answer.set("waitTime", c.wait);
        EXPECT_DOUBLE_EQ(CarrierBundlingEligibilityResponse::initWithEligibilityDictionary(answer)->delayInterval(), c.delay);
    }
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://carrier.example/x", "http://"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(CarrierBundlingEligibilityResponse::initWithEligibilityDictionary({{"zorbiHeaderEnrichmentUrl", url}})->headerEnrichmentURL());
    }
    auto kept = CarrierBundlingEligibilityResponse::initWithEligibilityDictionary(
        {{"zorbiHeaderEnrichmentUrl", "https://carrier.example/he"}, {"zorbiSilentSMSNumber", "+15555550199"}});
    ASSERT_TRUE(kept->headerEnrichmentURL());
    EXPECT_EQ(kept->headerEnrichmentURL()->absoluteString(), "https://carrier.example/he");
    EXPECT_EQ(kept->description().find("5555"), std::string::npos);
}
