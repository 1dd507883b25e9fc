#pragma once
// For the tests of the account requests: a device root of the test's own, the
// daemon's account store as the default one with a signed-in active account,
// and a loopback store whose bag names the request routes given (each
// answering an empty dictionary unless the test says otherwise). Made on a base
// that holds the device root (the downloads' fixture, for the store download
// queue's tests, which need its database too).

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/frame/DaemonServiceSeams.h"

#include <gtest/gtest.h>

#include <atomic>

template <class Base>
class AccountRequestsTestStoreOn : public Base {
protected:
    static std::string plist(const OBValue& value) {
        return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
    }
    static OBValue parsed(const std::string& body) {
        return OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(body), 0, nullptr, nullptr);
    }
    void SetUp() override {
        Base::SetUp();
        VSSetIsDaemon(true);
        DaemonServiceSeams::setShared(seams);
        VSAccountStore::setDefaultStore(store.get());
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        Ref<VSAccount> account = VSAccount::make();
        account->setUniqueIdentifier(42);
        account->setAccountName("reader@example.org");
        account->setSecureToken(kToken);
        account->setAuthenticated(true);
        store->setActiveAccount(account);
    }
    void TearDown() override {
        VSAccountStore::setDefaultStore(nullptr);
        DaemonServiceSeams::setShared(nullptr);
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        VSSetIsDaemon(false);
        Base::TearDown();
    }
    // The bag: each key at "/<key>"; more values as given.
    void serveBag(const std::vector<std::string>& keys, OBDictionary more = {}) {
        OBDictionary bag{{"storefront", OBValue("143441-1,29")}, {"trustedDomains", OBValue(OBArray{OBValue("127.0.0.1")})}};
        for (const std::string& key : keys) {
            bag.set(key, OBValue(server.URLString("/" + key)));
            server.handle("/" + key, OBTestHTTPResponse::text(plist(OBValue(OBDictionary{}))));
        }
        for (const auto& [key, value] : more) bag.set(key, value);
        server.handle("/bag", OBTestHTTPResponse::text(plist(OBValue(bag))));
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(server.URLString("/bag")), "URLBagURL");
    }
    // Runs it on a thread of its own, as an operation queue would.
    static void run(const Ref<OBOperation>& operation) {
        std::atomic<bool> ended{false};
        OBThread::detachNewThreadWithBlock([operation, &ended] {
            operation->start();
            ended = true;
        });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return ended.load(); }));
    }
    // The store requests, the bag's aside, in order.
    std::vector<OBTestHTTPRequest> storeRequests() const {
        std::vector<OBTestHTTPRequest> found;
        for (const auto& request : server.requests())
            if (request.path != "/bag") found.push_back(request);
        return found;
    }

    static constexpr const char* kToken = "dG9rZW4tNDI=";
    Ref<DaemonServiceSeams> seams = DaemonServiceSeams::make();
    Ref<DaemonAccountStore> store = DaemonAccountStore::make();
    OBTestHTTPServer server;
};

struct AccountRequestsRootedTest : ::testing::Test {
    OBTemporaryDeviceRoot root;
};
using AccountRequestsTestStore = AccountRequestsTestStoreOn<AccountRequestsRootedTest>;
