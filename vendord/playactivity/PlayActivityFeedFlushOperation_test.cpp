#include "vendord/playactivity/PlayActivityFeedFlushOperation.h"

#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "vendord/playactivity/PlayActivityTestFixture.h"

namespace {

using PlayActivityFeedFlushOperationTest = PlayActivityTest;
const std::string Chimro(VSVPlayActivityControllerEndpointIdentifierChimro);

}  // namespace

TEST_F(PlayActivityFeedFlushOperationTest, EachAccountGetsOneGzipPostAndOnlyDeliveredEventsLeave) {
    server_.handle("/feed", [](const OBTestHTTPRequest& request) {
        return request.header(VSHTTPHeaderXOrivaneDSID) == "2" ? OBTestHTTPResponse::text("busy", 503) : OBTestHTTPResponse::text("", 200);
    });
    record({event(1, 11), event(2, 22), event(1, 12), event(3, 0)});
    ASSERT_FALSE(flush());
    EXPECT_EQ(postedAccounts(), (std::vector<std::string>{"1", "2"})) << "account 3's event has no feed entry: no request";
    OBTestHTTPRequest first = server_.requestsForPath("/feed")[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.header("Content-Encoding"), "gzip");
    EXPECT_EQ(first.body.substr(0, 6), "bplist");
    OBValue body = feedBody(first);
    ASSERT_EQ(body["events"].count(), 2u);
    EXPECT_EQ(body["events"][0]["store-id"], OBValue("11"));
    EXPECT_EQ(body["events"][1]["store-id"], OBValue("12"));
    EXPECT_TRUE(body["override-headers"].isNull()) << "no account known here, so no store front to name";
    // Delivered (accounts 1 and 3) are removed; the refused account's event waits for the next flush.
    EXPECT_EQ(controller->eventCount(), 1);
    EXPECT_EQ(controller->pendingEventCount(Chimro), 1);
}

TEST_F(PlayActivityFeedFlushOperationTest, AnswersTheFeedMustGiveToCountAsDelivered) {
    struct Case {
        const char* name;
        OBTestHTTPResponse answer;
        bool delivered;
    } cases[] = {
        {"an empty 2xx", OBTestHTTPResponse::text("", 204), true},
        {"a dictionary", OBTestHTTPResponse::text(
                             OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(OBDictionary{{"status", 0}}),
                                                                                                   OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString()),
         true},
        {"an array", OBTestHTTPResponse::text(
                         OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(OBArray{OBValue(1)}),
                                                                                               OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString()),
         false},
        {"a server error", OBTestHTTPResponse::text("", 500), false},
    };
    for (const Case& c : cases) {
        server_.handle("/feed", c.answer);
        record({event(1, 11)});
        ASSERT_FALSE(flush()) << c.name << ": a refused account is no error of the flush";
        EXPECT_EQ(controller->eventCount(), c.delivered ? 0 : 1) << c.name;
        controller->removePlayActivityEventsUpToRevision_withCompletionHandler(UINT32_MAX, nullptr);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return controller->eventCount() == 0; }));
    }
}

TEST_F(PlayActivityFeedFlushOperationTest, WithoutAFeedNothingIsAcquiredAndCancellingKeepsTheEvents) {
    record({event(1, 11)});
    serveBag({{std::string(PlayActivityFeedURLBagKey), OBValue()}});
    Ref<OBError> error = flush();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), PlayActivityFeedFlushOperationErrorDomain);
    EXPECT_EQ(error->code(), PlayActivityFeedFlushOperationErrorNoFeedURL);
    EXPECT_EQ(controller->pendingEventCount(Chimro), 1);

    serveBag({});
    Ref<PlayActivityFeedFlushOperation> operation = PlayActivityFeedFlushOperation::initWithPlayActivityController(controller.get());
    operation->cancel();
    Ref<VIOperationQueue> queue = VIOperationQueue::make("com.orivane.vendord.test.flush");
    queue->addOperation(operation.get());
    operation->waitUntilFinished();
    ASSERT_TRUE(operation->responseError());
    EXPECT_EQ(operation->responseError()->code(), PlayActivityFeedFlushOperationErrorCancelled);
    EXPECT_TRUE(server_.requestsForPath("/feed").empty());
    EXPECT_EQ(controller->pendingEventCount(Chimro), 1);

    // Nothing pending: no request, no error.
    controller->removePlayActivityEventsUpToRevision_withCompletionHandler(UINT32_MAX, nullptr);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return controller->eventCount() == 0; }));
    EXPECT_FALSE(flush());
    EXPECT_TRUE(server_.requestsForPath("/feed").empty());
}
