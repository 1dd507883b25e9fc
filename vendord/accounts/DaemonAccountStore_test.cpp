#include "vendord/accounts/DaemonAccountStore.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSAccount.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSPrivacyConsent.h"
#include "platform/system/PSAccountStore.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/accounts/TestMessageClient.h"
#include "vendord/accounts/VSAccount+Daemon.h"
#include "vendord/frame/DaemonServiceSeams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
const char kLogoutsFirstStep[] = "+[SetAutomaticDownloadKindsOperation runWithDownloadKinds:authenticationContext:]";

Ref<VSAccount> account(int64_t dsid, std::string token = {}) {
    Ref<VSAccount> account = VSAccount::make();
    account->setUniqueIdentifier(dsid);
    account->setAccountName("reader" + std::to_string(dsid) + "@example.invalid");
    account->setSecureToken(std::move(token));
    if (!account->secureToken().empty()) account->setAuthenticated(true);
    return account;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DaemonAccountStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        seams = DaemonServiceSeams::make();
        DaemonServiceSeams::setShared(seams);
        store = DaemonAccountStore::make();
    }
    void TearDown() override {
        VSAccountStore::setDefaultStore(nullptr);
        DaemonServiceSeams::setShared(nullptr);
    }
    size_t callsNamed(std::string_view name) { return seams->callsNamed(name).size(); }
    // The known accounts as the key-value store holds them.
    OBValue known() {
        return store->keyValueStore()->valueForDomain_key(kVSPairgateDomainMelodexStore, kVSKeyValueStoreKnownAccountsKey);
    }

    OBTemporaryDeviceRoot root;
    Ref<DaemonServiceSeams> seams;
    Ref<DaemonAccountStore> store;
};

TEST_F(DaemonAccountStoreTest, DesignationsAreOneAccountEachAndSurviveARestartWithTheTokensInTheKeychainOnly) {
    EXPECT_FALSE(store->activeAccount());
    store->setActiveAccount(account(11, "secret-token-11"));
    store->setActiveLockerAccount(account(12));
    Ref<VSAccount> twelve = store->setActiveAccount(account(12, "secret-token-12"));
    EXPECT_EQ(store->activeAccount(), twelve);
    EXPECT_EQ(store->activeLockerAccount(), twelve);
    EXPECT_FALSE(store->accountWithUniqueIdentifier(11)->isActive());
    EXPECT_EQ(store->accounts().size(), 2u);
    ASSERT_TRUE(store->synchronizeData());

    EXPECT_EQ(fileText(VSKeyValueStore::defaultDatabasePath()).find("secret-token"), std::string::npos);
    EXPECT_EQ(store->description().find("secret-token"), std::string::npos);
    EXPECT_EQ(VSAccountCopyKeychainStringForService(account(12).get(), VSAccountTokenKeychainService), "secret-token-12");

    Ref<DaemonAccountStore> later = DaemonAccountStore::make();
    ASSERT_TRUE(later->activeAccount());
    EXPECT_EQ(later->activeAccount()->uniqueIdentifier(), 12);
    EXPECT_TRUE(later->activeAccount()->isAuthenticated());
    EXPECT_EQ(later->activeAccount()->secureToken(), "secret-token-12");
    EXPECT_EQ(later->activeLockerAccount()->uniqueIdentifier(), 12);
    EXPECT_EQ(later->accountWithUniqueIdentifier(11)->secureToken(), "secret-token-11");
}

TEST_F(DaemonAccountStoreTest, AddingSynchronisesExactlyWhenTheListOrADesignationChanged) {
    // Counted by the known accounts' writes: each synchronisation rewrites them.
    auto writes = [&] { return callsNamed("-[OBMediaLibraryStore setAccount:orivaneID:]"); };
    store->setActiveAccount(account(21));
    size_t before = writes();
    Ref<VSAccount> changed = account(21);
    changed->setCreditsString("$3.00");
    store->setActiveAccount(changed);
    EXPECT_EQ(writes(), before) << "an active account made active again does not synchronise";
    EXPECT_EQ(store->activeAccount()->creditsString(), "$3.00");

    Ref<VSAccount> again = account(21);
    again->setCreditsString("$4.00");
    store->addAccount(again);
    EXPECT_GT(writes(), before) << "a changed account added without designation does";
    before = writes();
    store->addAccount(account(21));
    EXPECT_EQ(writes(), before) << "nothing changed";

    // An account without a DSID is not added, and clears what it was to be.
    EXPECT_FALSE(store->setActiveAccount(account(0)));
    EXPECT_FALSE(store->activeAccount());
    EXPECT_EQ(store->accounts().size(), 1u);
}

TEST_F(DaemonAccountStoreTest, LookupPrefersScopeZeroAndTheOlderFileIsReadOnce) {
    OBArray older{OBDictionary{{"uniqueIdentifier", 31}, {"accountName", "a@example.invalid"}, {"active", true}, {"scope", 1}},
                  OBDictionary{{"uniqueIdentifier", 31}, {"accountName", "b@example.invalid"}, {"active", true}, {"scope", 0}},
                  OBDictionary{{"uniqueIdentifier", 32}, {"accountName", "c@example.invalid"}}};
    std::filesystem::create_directories(std::filesystem::path(DaemonAccountStore::accountsFilePath()).parent_path());
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue(OBDictionary{{"accounts", older}}), DaemonAccountStore::accountsFilePath(), OBPropertyListBinaryFormat_v1_0,
        nullptr));
    EXPECT_EQ(store->accounts().size(), 3u);
    EXPECT_EQ(store->accountWithUniqueIdentifier(31)->accountName(), "b@example.invalid");
    EXPECT_EQ(store->accountWithUniqueIdentifier_scope(31, 1)->accountName(), "a@example.invalid");
    EXPECT_EQ(store->activeAccount()->accountName(), "b@example.invalid");
    EXPECT_FALSE(std::filesystem::exists(DaemonAccountStore::accountsFilePath()));
    EXPECT_EQ(DaemonAccountStore::make()->accounts().size(), 3u);
}

TEST_F(DaemonAccountStoreTest, SigningOutKeepsTheAccountListedWithoutTokenAndOnlyTheActiveOneTellsTheStore) {
    store->setActiveAccount(account(41, "token-41"));
    store->addAccount(account(42, "token-42"));
    OBUserDefaults::makeWithSuiteName("com.orivane.vendord")->setObject(OBValue(int64_t(42)), VSAccountDemoDSPersonIDKey);
    seams->clearCalls();

    // The platform's store account of that name goes with it; another's stays.
    for (const auto& [identifier, name] : {std::pair{"S42", "reader42@example.invalid"}, {"S43", "other@example.invalid"}}) {
        Ref<PSAccount> platform = PSAccount::make(identifier, std::string(PSAccountTypeMelodexStore), name);
        platform->setUsername(name);
        ASSERT_TRUE(PSAccountStore::defaultStore()->saveAccount(platform, nullptr));
    }
    store->signOutAccount(store->accountWithUniqueIdentifier(42));
    EXPECT_EQ(callsNamed(kLogoutsFirstStep), 0u);
    EXPECT_TRUE(OBTestPump::runUntil([] { return PSAccountStore::defaultStore()->accountsWithAccountType(PSAccountTypeMelodexStore).size() == 1; }));
    EXPECT_EQ(PSAccountStore::defaultStore()->accountsWithAccountType(PSAccountTypeMelodexStore)[0]->username(), "other@example.invalid");
    EXPECT_EQ(callsNamed("+[VSVSubscriptionStatusCoordinator removeSubscriptionDefaultsForAccountDSID:]"), 1u);
    EXPECT_TRUE(OBUserDefaults::makeWithSuiteName("com.orivane.vendord")->objectForKey(VSAccountDemoDSPersonIDKey).isNull());
    EXPECT_EQ(store->activeAccount()->uniqueIdentifier(), 41);
    std::string domain;
    EXPECT_EQ(store->keyValueStore()->copyAccountDSIDReturningDomain(&domain), OBValue(int64_t(41)));

    store->signOutAccount(store->activeAccount());
    // The logout runs on the store framework's queue; its first step is the store download queue's.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return callsNamed(kLogoutsFirstStep) == 1; }));
    EXPECT_EQ(callsNamed("+[DaemonBiometricStore obliterateBiometricDataForDSID:]"), 1u);
    EXPECT_TRUE(store->keyValueStore()->copyAccountDSIDReturningDomain(&domain).isNull());
    EXPECT_FALSE(store->activeAccount());
    ASSERT_EQ(store->accounts().size(), 2u);
    for (const auto& each : store->accounts()) {
        EXPECT_TRUE(each->secureToken().empty());
        EXPECT_FALSE(each->isAuthenticated());
        EXPECT_FALSE(VSAccountCopyKeychainStringForService(each.get(), VSAccountTokenKeychainService));
    }
    EXPECT_EQ(known().array().size(), 2u);
}

TEST_F(DaemonAccountStoreTest, IsTheDefaultStoreFoundByNameAndResetsAnInterruptedSignIn) {
    Ref<OBObject> made = obClassNamed("DaemonAccountStore")->makeInstance();
    ASSERT_TRUE(obCast<DaemonAccountStore>(made));
    VSAccountStore::setDefaultStore(obCast<VSAccountStore>(made).get());
    EXPECT_EQ(DaemonAccountStore::defaultStore().get(), made.get());
    EXPECT_FALSE(obSendBoxed(made.get(), obSel("activeAccount"), {}).objectAs<VSAccount>());

    auto defaults = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
    defaults->setObject(OBValue(true), "AuthenticationActive");
    EXPECT_TRUE(obSendBoxed(made.get(), obSel("isAuthenticationActive"), {}).boolValue());
    obSendBoxed(made.get(), obSel("resetAuthenticationState"), {});
    EXPECT_FALSE(obCast<DaemonAccountStore>(made)->isAuthenticationActive());

    // The flag follows the sign-ins of the process.
    for (auto [name, active] : {std::pair{VSAuthenticateBeganNotification, true}, {VSAuthenticateFailedNotification, false},
                                {VSAuthenticateBeganNotification, true}, {VSAuthenticateFinishedNotification, false}}) {
        OBNotificationCenter::defaultCenter()->postNotificationName_object(name, nullptr);
        EXPECT_EQ(store->isAuthenticationActive(), active) << name;
    }
}

// The messages, over a real server and a client connection of this process.
class DaemonAccountStoreMessagesTest : public DaemonAccountStoreTest {
protected:
    static constexpr std::string_view Service = "com.orivane.vendord.accounts-test";
    void SetUp() override {
        DaemonAccountStoreTest::SetUp();
        VSAccountStore::setDefaultStore(store.get());
        server = VSWyreServer::makeWithServiceName(std::string(Service));
        DaemonAccountStore::observeWyreServer(server.get());
        ASSERT_TRUE(server->start(nullptr));
    }
    void TearDown() override {
        if (channel) channel->cancel();
        server->stop();
        DaemonAccountStoreTest::TearDown();
    }
    void connect(bool entitled) {
        channel = TestMessageClient::connect(Service, entitled ? "com.orivane.vendord.accounts" : "");
        ASSERT_TRUE(channel);
    }
    OBValue ask(int64_t number, OBDictionary arguments = {}) { return TestMessageClient::ask(channel.get(), number, std::move(arguments)); }
    std::vector<int64_t> listed(const OBValue& reply) {
        std::vector<int64_t> dsids;
        OBValue list = VSWyreCreateCFObjectFromWyreObject(reply["0"]);
        EXPECT_TRUE(list.isArray());
        if (!list.isArray()) return dsids;
        for (const OBValue& each : list.array())
            dsids.push_back(each["uniqueIdentifier"].longLongValue());
        return dsids;
    }
    Ref<VSWyreServer> server;
    Ref<VSWyreChannel> channel;
};

TEST_F(DaemonAccountStoreMessagesTest, ListAddAndAuthenticatedState) {
    connect(true);
    EXPECT_TRUE(listed(ask(72)).empty());
    OBValue added = ask(71, {{"1", VSWyreCreateWyreObject(account(51, "token-51")->copyWyreEncoding())}, {"2", true}});
    EXPECT_EQ(listed(added), std::vector<int64_t>{51});
    EXPECT_EQ(callsNamed("+[GallimartdHelper checkClaimsEstablishingActiveAccounts:ignoringPrevious:]"), 1u);
    EXPECT_TRUE(ask(79)["0"].boolValue());
    EXPECT_FALSE(ask(79, {{"1", VSWyreCreateWyreObject(OBValue(OBDictionary{{"requiredUniqueIdentifier", 99}}))}})["0"].boolValue());
    EXPECT_FALSE(ask(84)["0"].boolValue());

    // An account that does not decode clears the asked designation and still lists.
    EXPECT_EQ(listed(ask(71, {{"1", "junk"}, {"2", true}})), std::vector<int64_t>{51});
    EXPECT_FALSE(store->activeAccount());

    EXPECT_EQ(listed(ask(74, {{"1", 51}, {"2", "$9.00"}})), std::vector<int64_t>{51});
    EXPECT_EQ(store->accountWithUniqueIdentifier(51)->creditsString(), "$9.00");
}

TEST_F(DaemonAccountStoreMessagesTest, SignOutSignsOutWhatItNamesAndOnlyAMissingOrEmptyListMeansEveryAccount) {
    connect(true);
    struct Case {
        const char* what;
        OBValue argument;  // null: no "1"
        std::vector<int64_t> signedOut;
    };
    const Case cases[] = {
        {"a string, of the wrong class", OBValue("61"), {}},
        {"a dictionary, of the wrong class", OBValue(OBDictionary{{"61", true}}), {}},
        {"one number", OBValue(61), {61}},
        {"a string and a DSID", OBValue(OBArray{OBValue("62"), OBValue(62)}), {62}},
        {"an empty array", OBValue(OBArray{}), {61, 62, 63}},
        {"no argument", OBValue(), {61, 62, 63}},
    };
    for (const auto& c : cases) {
        for (int64_t dsid : {61, 62, 63}) store->addAccount(account(dsid, "token-" + std::to_string(dsid)));
        OBDictionary arguments;
        if (!c.argument.isNull()) arguments.set("1", c.argument);
        EXPECT_EQ(listed(ask(75, arguments)), (std::vector<int64_t>{61, 62, 63})) << c.what;
        for (int64_t dsid : {61, 62, 63}) {
            bool out = std::find(c.signedOut.begin(), c.signedOut.end(), dsid) != c.signedOut.end();
            EXPECT_EQ(store->accountWithUniqueIdentifier(dsid)->secureToken().empty(), out) << c.what << " " << dsid;
        }
    }
}

TEST_F(DaemonAccountStoreMessagesTest, AResetIsNeverAnsweredAndAnUnentitledClientGetsEmptyRepliesAndChangesNothing) {
    connect(true);
    store->setActiveAccount(account(71, "token-71"));
    channel->sendMessage(VSWyreMessage::make(OBValue(OBDictionary{{"0", 73}, {"1", 71}})).get());
    channel->sendMessage(VSWyreMessage::make(OBValue(OBDictionary{{"0", 73}, {"1", 4444}})).get());
    ask(72);  // behind the resets on the store's queue
    EXPECT_TRUE(store->activeAccount()->secureToken().empty());
    EXPECT_FALSE(VSAccountCopyKeychainStringForService(account(71).get(), VSAccountTokenKeychainService));

    store->setActiveAccount(account(71, "token-again"));
    channel->cancel();
    connect(false);
    for (int64_t number : {72, 75, 71, 74, 79}) {
        OBValue reply = ask(number, {{"1", 71}});
        ASSERT_TRUE(reply.isDictionary()) << number;
        EXPECT_TRUE(reply["0"].isNull()) << number;
    }
    EXPECT_EQ(store->activeAccount()->secureToken(), "token-again");
    EXPECT_TRUE(store->activeAccount()->creditsString().empty());
}

}  // namespace

TEST_F(DaemonAccountStoreTest, AnAccountThePairingServiceAnnouncesJoinsTheListActiveOnlyWhenNoneIs) {
    PSNotifyCenter::setUsesInProcessHub(true);
    store->observePairingService();
    auto announce = [&](int64_t dsid) {
        Ref<VSAccount> paired = account(dsid);
        ASSERT_TRUE(store->keyValueStore()->setAccountDictionary_forDomain(paired->copyPairgateRepresentation(), kVSPairgateDomainMelodexStore));
        PSNotifyCenter::shared()->post("com.orivane.mobile.pairgate.MelodexAccountChanged", true);
    };
    announce(61);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return store->accountWithUniqueIdentifier(61) != nullptr; }));
    EXPECT_TRUE(store->accountWithUniqueIdentifier(61)->isActive());
    EXPECT_EQ(store->accountWithUniqueIdentifier(61)->accountSource(), 1);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return callsNamed("+[GallimartdHelper checkClaimsEstablishingActiveAccounts:ignoringPrevious:]") == 1; }));

    // Another while one is active: listed, not active. The same again: nothing changes.
    announce(62);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return store->accountWithUniqueIdentifier(62) != nullptr; }));
    EXPECT_FALSE(store->accountWithUniqueIdentifier(62)->isActive());
    EXPECT_EQ(store->activeAccount()->uniqueIdentifier(), 61);
    announce(62);
    OBTestPump::runFor(0.2);
    EXPECT_EQ(store->accounts().size(), 2u);
    EXPECT_EQ(callsNamed("+[GallimartdHelper checkClaimsEstablishingActiveAccounts:ignoringPrevious:]"), 1u);
    PSNotifyCenter::setUsesInProcessHub(false);
}

TEST_F(DaemonAccountStoreMessagesTest, TheLockerAccountIsToldOnlyToAClientWithMediaLibraryConsent) {
    connect(false);
    store->setActiveLockerAccount(account(81));
    EXPECT_TRUE(ask(182)["0"].isNull()) << "no consent: an empty reply";
    ASSERT_TRUE(PSPrivacyConsent::setAllowed(true, PSPrivacyServiceMediaLibrary, "com.example.tester", nullptr));
    EXPECT_TRUE(ask(182)["0"].boolValue());
    store->setActiveLockerAccount(nullptr);
    EXPECT_FALSE(ask(182)["0"].boolValue());
    EXPECT_TRUE(ask(182)["0"].isBool());
}
