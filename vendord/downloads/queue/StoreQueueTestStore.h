#pragma once
// For the tests of the queue's store requests: a downloads database of the
// test's own root, the daemon's account store with a signed-in active account
// (42), and a loopback store whose bag names the routes given, trusting only
// 127.0.0.1 with the store's header fields.

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBOperation.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"

#include <atomic>

class StoreQueueTestStore : public DownloadsTestFixture {
protected:
    static std::string plist(const OBValue& value) {
        return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
    }
    void SetUp() override {
        DownloadsTestFixture::SetUp();
        VSSetIsDaemon(true);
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
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        VSSetIsDaemon(false);
    }
    // The bag: each key at "/<key>", answering an empty dictionary until the test says otherwise.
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

    static constexpr const char* kToken = "dG9rZW4tNDI=";
    Ref<DaemonAccountStore> store = DaemonAccountStore::make();
    OBTestHTTPServer server;
};
