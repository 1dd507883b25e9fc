#pragma once
// The play-activity tests: the daemon's server in this process with the
// play-activity controller claiming its numbers, on a store file of its own,
// and a loopback feed whose address the bag names.

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "vendord/frame/RequestQueueTestFixture.h"
#include "vendord/playactivity/DaemonPlayActivityController.h"
#include "vendord/playactivity/PlayActivityFeedFlushOperation.h"

#include <future>

class PlayActivityTest : public RequestQueueTest {
protected:
    void SetUp() override {
        // As the request-queue tests' server, with the play-activity numbers claimed before it starts.
        openRegistry();
        FrameServiceSeams::setShared(seams);
        server = VSWyreServer::makeWithServiceName(std::string(Service));
        TradewellRequestQueue::sharedInstance()->observeWyreServer(server.get());
        controller = DaemonPlayActivityController::initWithWritingStyle_databasePath(1, root.path() + "/play_activity.sqlitedb");
        DaemonPlayActivityController::setDefaultPlayActivityController(controller.get());
        DaemonPlayActivityController::observeWyreServer(server.get());
        ASSERT_TRUE(server->start(nullptr));
        serveBag({});
    }
    void TearDown() override {
        RequestQueueTest::TearDown();
        scripted->stop();
        DaemonPlayActivityController::setDefaultPlayActivityController(nullptr);
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
    }
    // The bag names the feed on the loopback server, plus the extra values (a null takes a key out).
    void serveBag(const OBDictionary& extra) {
        OBDictionary bag{{"trustedDomains", OBValue(OBArray{OBValue("127.0.0.1")})},
                         {std::string(PlayActivityFeedURLBagKey), OBValue(server_.URLString("/feed"))}};
        for (const auto& [key, value] : extra)
            if (value.isNull()) bag.erase(key);
            else bag.set(key, value);
        scripted->answer(25, {{"0", OBValue(bag)}});
        server_.handle("/bag", OBTestHTTPResponse::text(
                                   OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(bag), OBPropertyListXMLFormat_v1_0, 0, nullptr)
                                       ->toString()));
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(server_.URLString("/bag")), "URLBagURL");
        VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get())->invalidate();
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
    }
    static OBDictionary event(uint64_t account, uint64_t item) {
        Ref<VSVPlayActivityEvent> e = VSVPlayActivityEvent::make();
        e->storeAccountID = account;
        e->storeID = item;
        e->eventDate = 100;
        return e->wyreDictionary();
    }
    void record(std::vector<OBDictionary> events) {
        std::promise<void> done;
        VSVPlayActivityController::Events decoded;
        for (const auto& e : events) decoded.push_back(VSVPlayActivityEvent::initWithWyreDictionary(e));
        controller->recordPlayActivityEvents_withCompletionHandler(decoded, [&](const Ref<OBError>&) { done.set_value(); });
        done.get_future().get();
    }
    Ref<OBError> flush(const std::string& endpoint = std::string(VSVPlayActivityControllerEndpointIdentifierChimro)) {
        std::promise<Ref<OBError>> done;
        controller->flushPendingPlayActivityEventsForEndpointIdentifier_withCompletionHandler(endpoint,
                                                                                            [&](const Ref<OBError>& e) { done.set_value(e); });
        return done.get_future().get();
    }
    // The feed's posts, their accounts in order.
    std::vector<std::string> postedAccounts() {
        std::vector<std::string> accounts;
        for (const auto& r : server_.requestsForPath("/feed")) accounts.push_back(r.header(VSHTTPHeaderXOrivaneDSID).value_or(""));
        return accounts;
    }
    static OBValue feedBody(const OBTestHTTPRequest& request) {
        return OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(request.body), 0, nullptr, nullptr);
    }

public:
    std::shared_ptr<RequestQueueExchange> sendForTest(VSWyreChannel* channel, int64_t number, OBDictionary arguments) {
        return send(channel, number, std::move(arguments), false);
    }

protected:
    OBTestHTTPServer server_;
    Ref<VSScriptedDaemon> scripted = VSScriptedDaemon::makeServingMessages({25});
    Ref<DaemonPlayActivityController> controller;
};
