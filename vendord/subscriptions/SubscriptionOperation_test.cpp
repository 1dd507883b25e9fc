// Subscription requests against a loopback store, with the bag a scripted
// daemon answers.
#include "vendord/subscriptions/SubscriptionOperation.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/frame/DaemonServiceSeams.h"

#include <gtest/gtest.h>

namespace {

std::string plist(const OBValue& value) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
}

class SubscriptionOperationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(daemon);
        daemon->answer(25, {{"0", OBDictionary{{"enableSubscription", server.URLString("/enable")},
                                               {"disableSubscrption", server.URLString("/disable")},
                                               {"getSubscriptionStatus", server.URLString("/status")}}}});
        VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get())->invalidate();
    }
    void TearDown() override { daemon->stop(); }
    Ref<SubscriptionOperation> run(Ref<SubscriptionOperation> operation) {
        queue->addOperation(operation.get());
        EXPECT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
        return operation;
    }
    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
    Ref<VSScriptedDaemon> daemon = VSScriptedDaemon::makeServingMessages({25, 49});
    Ref<VIOperationQueue> queue = VIOperationQueue::make("subscriptions");
};

}  // namespace

TEST_F(SubscriptionOperationTest, EachTypePostsJSONToItsBagAddressAndSucceedsOnStatusZero) {
    const std::string answer = plist(OBValue(OBDictionary{{"statusCode", int64_t(0)}, {"isActive", true}}));
    for (const char* path : {"/enable", "/disable", "/status"}) server.handle(path, OBTestHTTPResponse::text(answer));
    struct Case {
        int64_t type;
        bool offlineSlot;
        const char* path;
        OBValue body;
    };
    const std::string guid = VIDevice::currentDevice()->guid();
    const Case cases[] = {
        {SubscriptionOperationTypeEnable, true, "/enable", OBValue::dictionary({{"guid", guid}, {"isRequestingSlot", true}})},
        {SubscriptionOperationTypeDisable, false, "/disable", OBValue::dictionary({{"guid", guid}})},
        {SubscriptionOperationTypeRefresh, false, "/status", OBValue::dictionary({{"guid", guid}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Ref<SubscriptionOperation> operation = SubscriptionOperation::make();
        operation->setOperationType(c.type);
        operation->setRequestingOfflineSlot(c.offlineSlot);
        operation->setUserAgent("Folians/2.0");
        run(operation);
        EXPECT_TRUE(operation->success());
        EXPECT_FALSE(operation->error());
        EXPECT_TRUE(operation->response()["isActive"].boolValue());
        auto requests = server.requestsForPath(c.path);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
        EXPECT_EQ(OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(requests[0].body), 0, nullptr), c.body);
        EXPECT_EQ(requests[0].header("User-Agent"), "Folians/2.0");
    }
}

TEST_F(SubscriptionOperationTest, FailsWithTheStoresStatusTheRequestsErrorOrNoneForAnAnswerThatIsNoDictionary) {
    OBLogCapture log;
    server.handle("/enable", OBTestHTTPResponse::text("busy", 503));
    server.handle("/disable", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"statusCode", int64_t(3004)}}))));
    server.handle("/status", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"isActive", true}}))));
    struct Case {
        int64_t type;
        std::string domain;  // "" any domain; "none" no error
        int64_t code;
    };
    const Case cases[] = {{SubscriptionOperationTypeEnable, "", 0},
                          {SubscriptionOperationTypeDisable, std::string(VSServerErrorDomain), 3004},
                          {SubscriptionOperationTypeRefresh, std::string(VSErrorDomain), VSErrorUnknown},
                          {7, "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Ref<SubscriptionOperation> operation = SubscriptionOperation::make();
        operation->setOperationType(c.type);
        run(operation);
        EXPECT_FALSE(operation->success());
        ASSERT_TRUE(operation->error());
        if (!c.domain.empty()) {
            EXPECT_EQ(operation->error()->domain(), c.domain);
            EXPECT_EQ(operation->error()->code(), c.code);
        }
    }
    server.handle("/status", OBTestHTTPResponse::text(plist(OBValue(OBArray{OBValue("active")}))));
    Ref<SubscriptionOperation> operation = SubscriptionOperation::make();
    run(operation);
    EXPECT_FALSE(operation->success());
    EXPECT_FALSE(operation->error());
}

TEST_F(SubscriptionOperationTest, TheDaemonMakesOneByNameAndSetsItsType) {
    Ref<OBObject> made = obClassNamed("SubscriptionOperation")->makeInstance();
    ASSERT_TRUE(obCast<SubscriptionOperation>(made));
    DaemonServiceSeams::shared()->sendToObject(made.get(), "SubscriptionOperation", "setOperationType:", {int64_t(1)});
    EXPECT_EQ(obCast<SubscriptionOperation>(made)->operationType(), 1);
}
