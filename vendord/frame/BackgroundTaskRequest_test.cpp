#include "vendord/frame/BackgroundTaskRequest.h"

#include "platform/dispatch/OBClock.h"
#include "platform/system/PSBackgroundTaskAgent.h"

#include <gtest/gtest.h>

TEST(BackgroundTaskRequest, TheJobIsCopiedInAndOutAndEntriesAreSetByTheAgentsKeys) {
    Ref<BackgroundTaskRequest> empty = BackgroundTaskRequest::init();
    EXPECT_TRUE(empty->copyBackgroundTaskAgentJob().dictionary().empty());
    EXPECT_EQ(empty->requestIdentifier(), "");

    OBDictionary given{{std::string(PSBackgroundTaskAgentJobNetworkRequired), true}};
    Ref<BackgroundTaskRequest> request = BackgroundTaskRequest::initWithBackgroundTaskAgentJob(given);
    given.set(std::string(PSBackgroundTaskAgentJobCellularAllowed), false);
    EXPECT_TRUE(request->valueForBackgroundTaskAgentKey(PSBackgroundTaskAgentJobCellularAllowed).isNull()) << "the caller's dictionary is not held";
    OBValue out = request->copyBackgroundTaskAgentJob();
    OBDictionary changed = out.dictionary();
    changed.set("extra", 1);
    EXPECT_EQ(request->copyBackgroundTaskAgentJob().dictionary().size(), 1u) << "the copy handed out is not held";

    request->setValue_forBackgroundTaskAgentKey(30.0, PSBackgroundTaskAgentJobPowerPluggedInTime);
    EXPECT_EQ(request->valueForBackgroundTaskAgentKey(PSBackgroundTaskAgentJobPowerPluggedInTime).doubleValue(), 30.0);
    request->setValue_forBackgroundTaskAgentKey(OBValue(), PSBackgroundTaskAgentJobPowerPluggedInTime);
    EXPECT_TRUE(request->valueForBackgroundTaskAgentKey(PSBackgroundTaskAgentJobPowerPluggedInTime).isNull());
    request->setRequestIdentifier("com.orivane.vendord.test");
    EXPECT_EQ(request->copy()->requestIdentifier(), "com.orivane.vendord.test");
}

TEST(BackgroundTaskRequest, TheReadyMadeRequestsAskForTheirConditionsForFiveWeeks) {
    OBManualClockScope clock(1000);
    struct Case {
        Ref<BackgroundTaskRequest> request;
        const char* identifier;
        OBValue network, cellular, power;
    };
    const Case cases[] = {
        {BackgroundTaskRequest::networkAvailableRequest(), "com.orivane.vendord.BackgroundTaskRequest.networkAvailableRequest", true, true, {}},
        {BackgroundTaskRequest::pluggedInRequest(), "com.orivane.vendord.BackgroundTaskRequest.pluggedInRequest", {}, {}, 60.0},
        {BackgroundTaskRequest::wifiAvailableRequest(), "com.orivane.vendord.BackgroundTaskRequest.wifiAvailableRequest", true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(c.request->requestIdentifier(), c.identifier);
        EXPECT_EQ(c.request->valueForBackgroundTaskAgentKey(PSBackgroundTaskAgentJobWindowEnd).doubleValue(), 1000 + 3024000.0);
        EXPECT_EQ(c.request->valueForBackgroundTaskAgentKey(PSBackgroundTaskAgentJobNetworkRequired), c.network);
        EXPECT_EQ(c.request->valueForBackgroundTaskAgentKey(PSBackgroundTaskAgentJobCellularAllowed), c.cellular);
        EXPECT_EQ(c.request->valueForBackgroundTaskAgentKey(PSBackgroundTaskAgentJobPowerPluggedInTime), c.power);
    }
}
