#pragma once
// For the tests of the store's side operations: a device root of the test's
// own, the loopback store as a process (its bag set as the store's), the
// daemon's account store as the default one, and fresh seams. The sign-ins the
// operations ask for (the store framework's override point) are counted, each
// then answered as the framework answers it here: an account with a token.

#include "platform/core/OBClass.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/storefw/VIPropertyListDataProvider.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyrePeer.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/purchases/SideStoreTestProcess.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/purchases/LookupServiceSeams.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <fstream>
#include <sys/socket.h>
#include <unistd.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline constexpr int64_t kSideStoreTestDSID = 1234567890;

class SideStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These operations run in the daemon, which loads the bag itself.
        VSSetIsDaemon(true);
        LookupServiceSeams::setShared(LookupServiceSeams::make());
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        accounts = DaemonAccountStore::make();
        VSAccountStore::setDefaultStore(accounts.get());
        countSignIns();
    }
    void TearDown() override {
        obClassNamed("VIOperation")->replaceMethod(kSignInSelector(), originalSignIn());
        if (savedRegistry) {
            if (savedRegistry->empty()) ::unsetenv("VYN_ENTITLEMENTS_DIR");
            else ::setenv("VYN_ENTITLEMENTS_DIR", savedRegistry->c_str(), 1);
        }
        VSSetIsDaemon(false);
        VSAccountStore::setDefaultStore(nullptr);
        OBDate::setNowForTesting(std::nullopt);
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
    }
    // The store with a scenario of the test's (JSON), or the default one.
    void start(const std::string& scenario = {}) {
        std::vector<std::string> words{"--set-bag-url"};
        if (!scenario.empty()) {
            std::string path = root.path() + "/scenario.json";
            std::ofstream(path) << scenario;
            words.insert(words.end(), {"--scenario", path});
        }
        store.reset();
        // A bag loaded from an earlier store names its port.
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        store = std::make_unique<SideStoreTestProcess>(words);
        ASSERT_TRUE(store->isRunning()) << store->firstLine();
    }
    // Signs the default account in at the store and keeps it, with its token, as the active account.
    void signIn() {
        auto properties = VSURLRequestProperties::initWithURL(store->URLString("/store/authenticateAccount"));
        properties->setHTTPMethod("POST");
        properties->setValue_forHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
        properties->setHTTPBody(OBValue(OBData::fromString("orivaneId=reader%40example.com&password=fixture-password")));
        auto signIn = VIStoreURLOperation::initWithRequestProperties(properties.get());
        signIn->setDataProvider(VIPropertyListDataProvider::make().get());
        signIn->start();
        ASSERT_TRUE(signIn->success());
        addAccount(kSideStoreTestDSID, signIn->output()["token"].stringValue());
    }
    void addAccount(int64_t dsid, std::string token, bool active = true) {
        auto account = VSAccount::make();
        account->setUniqueIdentifier(dsid);
        account->setAccountName("reader@example.com");
        account->setActive(active);
        account->setAuthenticated(!token.empty());
        account->setSecureToken(std::move(token));
        accounts->addAccount(account);
    }
    // The store's recorded requests of one path.
    std::vector<OBValue> requestsFor(const std::string& path) {
        std::vector<OBValue> found;
        OBValue all = store->requests();
        if (all.isArray())
            for (const auto& request : all.array())
                if (request["path"].stringValue() == path) found.push_back(request);
        return found;
    }
    static std::string header(const OBValue& request, const std::string& name) {
        for (const auto& [key, value] : request["headers"].isDictionary() ? request["headers"].dictionary() : OBDictionary{})
            if (strcasecmp(key.c_str(), name.c_str()) == 0) return value.stringValue();
        return {};
    }
    size_t callsNamed(std::string_view name) { return LookupServiceSeams::shared()->callsNamed(name).size(); }
    static size_t signIns() { return signInsAsked(); }
    // This test program as a client the entitlement registry names, and its audit token. The entry
    // goes into the case's own device's registry, not the process's, where it would shadow the
    // entitlements later cases give this program.
    OBData registeredClientAuditToken(const std::string& bundleIdentifier) {
        if (!savedRegistry) {
            const char* own = std::getenv("VYN_ENTITLEMENTS_DIR");
            savedRegistry = own ? own : "";
        }
        ::setenv("VYN_ENTITLEMENTS_DIR", OBDeviceRoot::hostPath("/etc/vyn/entitlements").c_str(), 1);
        char path[PATH_MAX];
        ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
        EXPECT_GT(length, 0);
        EXPECT_TRUE(VSEntitlementRegistry::shared()->registerExecutable(std::string(path, size_t(std::max<ssize_t>(length, 0))),
                                                                        bundleIdentifier, "1.0", {}, nullptr));
        int pair[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        OBData token = VSWyrePeer::makeForSocket(pair[0])->auditTokenData();
        ::close(pair[0]);
        ::close(pair[1]);
        return token;
    }

    static OBSel kSignInSelector() { return obSel("copyAccountID:byAuthenticatingWithContext:returningError:"); }
    static std::atomic<size_t>& signInsAsked() {
        static std::atomic<size_t> count{0};
        return count;
    }
    static const OBImp*& originalSignIn() {
        static const OBImp* original = nullptr;
        return original;
    }
    static void countSignIns() {
        signInsAsked() = 0;
        OBClass* operation = obClassNamed("VIOperation");
        const OBImp* replaced = operation->replaceMethod(
            kSignInSelector(), obImpFromClosure(std::function<bool(OBObject*, OBValue*, const OBValue&, Ref<OBError>*)>(
                                   [](OBObject* self, OBValue* accountID, const OBValue& context, Ref<OBError>* error) {
                                       ++signInsAsked();
                                       return obCallImplementation<bool>(originalSignIn(), self, kSignInSelector(), accountID, context, error);
                                   })));
        if (!originalSignIn()) originalSignIn() = replaced;
    }

    OBTemporaryDeviceRoot root;
    std::optional<std::string> savedRegistry;  // the process's registry ("" none), while the case uses its own
    std::unique_ptr<SideStoreTestProcess> store;
    Ref<DaemonAccountStore> accounts;
};
