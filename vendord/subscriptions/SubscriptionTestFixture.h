#pragma once
// The subscriptions' tests: a loopback store whose addresses a scripted daemon's
// bag names, and a cellular line on the loopback interface, so a request bound
// to the cellular network still reaches the test's carrier page.

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/system/PSCellularRadio.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <type_traits>

// The store accounts of a test: one active account, or none.
class SubscriptionTestAccountStore : public VSAccountStore {
public:
    static Ref<SubscriptionTestAccountStore> make() { return adopt(new SubscriptionTestAccountStore()); }
    Ref<VSAccount> activeAccount() const override { return active; }
    std::vector<Ref<VSAccount>> accounts() const override { return active ? std::vector<Ref<VSAccount>>{active} : std::vector<Ref<VSAccount>>{}; }
    Ref<VSAccount> accountWithUniqueIdentifier(int64_t identifier) const override {
        return active && active->uniqueIdentifier() == identifier ? active : nullptr;
    }
    void signIn(int64_t identifier) {
        active = VSAccount::make();
        active->setUniqueIdentifier(identifier);
    }
    Ref<VSAccount> active;
};

// Over a plain test, or over a fixture that brings its own device root (the request queues').
template <class Base = ::testing::Test>
class SubscriptionTestBase : public Base {
protected:
    struct NoRoot {};
    void SetUp() override {
        Base::SetUp();
        ASSERT_TRUE(daemon);
        PSNotifyCenter::setUsesInProcessHub(true);
        VSAccountStore::setDefaultStore(accounts.get());
        serveBag({});
    }
    void TearDown() override {
        VSAccountStore::setDefaultStore(nullptr);
        daemon->stop();
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        PSNotifyCenter::setUsesInProcessHub(false);
        Base::TearDown();
    }
    // The bag: every store address of the subscriptions on the loopback store, plus the extra values.
    void serveBag(const OBDictionary& extra) {
        OBDictionary bag;
        for (const char* key : {"zorbiHeaderEnrichment", "zorbiHeaderEnrichmentResponse", "getSubscriptionStatusSrv", "zbEntitlementsSrv",
                                "enableSubscription", "disableSubscrption", "getSubscriptionStatus"})
            bag.set(key, server.URLString(std::string("/") + key));
        for (const auto& [key, value] : extra) bag.set(key, value);
        // Requests outside the daemon ask it for the bag; the daemon's own loads fetch the document.
        daemon->answer(25, {{"0", bag}});
        server.handle("/bag", OBTestHTTPResponse::text(plist(OBValue(bag))));
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(server.URLString("/bag")), "URLBagURL");
        VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get())->invalidate();
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
    }
    static std::string plist(const OBValue& value) {
        return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
    }
    void answer(const std::string& key, const OBDictionary& dictionary) { server.handle("/" + key, OBTestHTTPResponse::text(plist(OBValue(dictionary)))); }
    static OBValue jsonBody(const OBTestHTTPRequest& request) {
        return OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(request.body), 0, nullptr);
    }
    // A line with cellular data on (or off) whose traffic leaves by the loopback interface.
    static void setCellular(bool on) {
        PSCellularRadio* radio = PSCellularRadio::sharedRadio();
        radio->setCarrier("Carrier", "310", "410");
        radio->setPhoneNumber("+15555550123");
        radio->setCellularInterfaceName("lo");
        radio->setCellularDataEnabled(on);
    }
    template <class Operation>
    void run(const Ref<Operation>& operation) {
        queue->addOperation(operation.get());
        ASSERT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }, 30));
    }
    [[no_unique_address]] std::conditional_t<std::is_same_v<Base, ::testing::Test>, OBTemporaryDeviceRoot, NoRoot> ownRoot;
    OBLogCapture log;
    OBTestHTTPServer server;
    Ref<VSScriptedDaemon> daemon = VSScriptedDaemon::makeServingMessages({25, 49});
    Ref<VIOperationQueue> queue = VIOperationQueue::make("subscriptions");
    Ref<SubscriptionTestAccountStore> accounts = SubscriptionTestAccountStore::make();
};

using SubscriptionTest = SubscriptionTestBase<>;
