// A client's rights and what it is told, with this test process as the client:
// its executable is registered with the entitlements of each case, and the
// client is made from a real connection to itself.
#include "vendord/downloads/controller/DownloadManagerClient.h"

#include "platform/core/OBLog.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "vendord/downloads/database/DownloadClientEntity.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The registry is the process's shared one: its folder is fixed before anything reads it,
// and removed when the process ends.
std::string gRegistryParent;
const std::string& registryFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/vyn-entitlements-XXXXXX";
        gRegistryParent = ::mkdtemp(pattern);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(gRegistryParent, ignored);
        });
        std::string registry = gRegistryParent + "/registry";
        ::mkdir(registry.c_str(), 0700);
        ::setenv("VYN_ENTITLEMENTS_DIR", registry.c_str(), 1);
        return registry;
    }();
    return folder;
}
const bool kRegistryFixed = !registryFolder().empty();

class DownloadManagerClientTest : public DownloadsTestFixture {
protected:
    // A client of this process, holding the entitlements.
    Ref<DownloadManagerClient> clientWith(const OBDictionary& entitlements) {
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        EXPECT_TRUE(VSEntitlementRegistry::shared()->registerExecutable(self, "com.example.tester", "1.0", entitlements, nullptr));
        Ref<VSWyreChannel> kept;
        auto endpoint = VSWyreChannel::makeEndpointPair(&kept);
        channels.push_back(kept);
        auto input = VSWyreChannel::makeWithEndpoint(endpoint.get());
        channels.push_back(input);
        return DownloadManagerClient::initWithInputConnection(input.get());
    }
    // Gives the client an output connection whose messages this test reads.
    void listen(DownloadManagerClient* client) {
        Ref<VSWyreChannel> reading;
        auto endpoint = VSWyreChannel::makeEndpointPair(&reading);
        reading->setMessageHandler([this](VSWyreChannel*, const Ref<VSWyreMessage>& message) {
            std::lock_guard guard(lock);
            received.push_back(message->dictionary());
            arrived->signal();
        });
        reading->resume();
        channels.push_back(reading);
        auto output = VSWyreChannel::makeWithEndpoint(endpoint.get());
        client->setOutputConnectionWithConnection(output.get());
    }
    OBValue next() {
        EXPECT_EQ(arrived->wait(obDispatchTime(OBDispatchTimeNow, 10 * OBNanosecondsPerSecond)), 0) << "no message came";
        std::lock_guard guard(lock);
        OBValue message = received.empty() ? OBValue() : received.front();
        if (!received.empty()) received.erase(received.begin());
        return message;
    }

    std::vector<Ref<VSWyreChannel>> channels;
    std::mutex lock;
    OBArray received;
    Ref<OBDispatchSemaphore> arrived = OBDispatchSemaphore::make(0);
};

DownloadKindSet kinds(std::initializer_list<std::string_view> list) {
    DownloadKindSet set;
    for (auto kind : list) set.insert(std::string(kind));
    return set;
}

TEST_F(DownloadManagerClientTest, AClientKeepsOnlyTheKindsItsEntitlementsAllow) {
    struct Case {
        const char* what;
        OBDictionary entitlements;
        DownloadKindSet requested, kept;
    };
    const Case cases[] = {
        {"private kinds listed", {{"com.orivane.vendord.private", OBDictionary{{"PrivateDownloadKinds", OBArray{"VSDownloadKindEBook"}}}}},
         kinds({VSDownloadKindEBook, VSDownloadKindMovie}), kinds({VSDownloadKindEBook})},
        {"the downloads entitlement", {{"com.orivane.vendord.downloads", true}},
         kinds({VSDownloadKindEBook, VSDownloadKindMovie, VSDownloadKindKiosklyContent}),
         kinds({VSDownloadKindEBook, VSDownloadKindMovie, VSDownloadKindKiosklyContent})},
        {"legacy private entitlement", {{"com.orivane.vendord.private", true}}, kinds({VSDownloadKindMusic}), kinds({VSDownloadKindMusic})},
        {"none, and no application", {}, kinds({VSDownloadKindMovie, VSDownloadKindInAppContent}), kinds({VSDownloadKindInAppContent})},
    };
    for (const auto& c : cases) {
        auto client = clientWith(c.entitlements);
        client->setDownloadKinds(c.requested);
        EXPECT_EQ(client->downloadKinds(), c.kept) << c.what;
    }
    auto unregistered = clientWith({});
    EXPECT_FALSE(unregistered->downloadKinds()) << "until it registers kinds";
    EXPECT_TRUE(unregistered->supportsDownloadKind(VSDownloadKindInAppContent));
    EXPECT_FALSE(unregistered->supportsDownloadKind(VSDownloadKindEBook));
    EXPECT_TRUE(unregistered->shouldFilterExternalDownloads()) << "a client without rights sees only its own downloads";
}

TEST_F(DownloadManagerClientTest, AnotherClientsPrivateDownloadIsInvisible) {
    auto client = clientWith({{"com.orivane.vendord.private", OBDictionary{{"PrivateDownloadKinds", OBArray{"VSDownloadKindEBook"}}}}});
    auto ids = add({download(VSDownloadKindEBook, {{"is_private", 1}, {"client_id", "com.example.other"}}),
                    download(VSDownloadKindEBook, {{"is_private", 1}, {"client_id", "com.example.tester"}}),
                    download(VSDownloadKindEBook, {{"client_id", "com.example.other"}}),
                    download(VSDownloadKindMovie, {{"client_id", "com.example.tester"}})});
    std::vector<bool> access;
    database->readUsingTransactionBlock([&](DownloadsSession* s) {
        for (int64_t id : ids) access.push_back(client->canAccezuDadoriza(DownloadEntity::initWithPersistentID_inDatabase(id, s->database()).get()));
    });
    EXPECT_EQ(access, (std::vector<bool>{false, true, true, false}));
}

TEST_F(DownloadManagerClientTest, AReconnectingClientKeepsItsOneRowTellingOfItsNewConnection) {
    OBLogCapture log;
    // The row an earlier run left for this client, naming a process that is gone.
    const OBData gone = OBData::fromString("a process that is gone");
    ASSERT_TRUE(sql()->executeSQL_bindings("INSERT INTO client (client_id, client_type, audit_token_data) VALUES (?, 1, ?)",
                                           {"com.example.tester", gone}));
    for (int connection = 1; connection <= 2; ++connection) {
        auto client = clientWith({});
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            client->addClientEntityToDatabase(transaction->database());
            return true;
        });
        std::vector<OBArray> rows;
        database->readUsingTransactionBlock([&](DownloadsSession* s) {
            DownloadClientEntity::queryWithDatabase_predicate(
                s->database(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue("client_id", "com.example.tester"))
                ->enumeratePersistentIDsAndProperties_usingBlock({"client_type", "audit_token_data"},
                                                                 [&](int64_t, const OBArray& values, bool*) { rows.push_back(values); });
        });
        ASSERT_EQ(rows.size(), 1u) << "connection " << connection;
        EXPECT_EQ(rows[0][0].longLongValue(), client->clientType() == 1 ? 1 : 0) << "connection " << connection;
        EXPECT_EQ(rows[0][1], OBValue(client->auditTokenData())) << "connection " << connection;
    }
    EXPECT_FALSE(log.contains("UNIQUE")) << "no insert collided with the row";
}

TEST_F(DownloadManagerClientTest, OnlyAnEntitledClientQueuesADownloadForAnotherApplication) {
    // A token of the right length: the download would be counted as that token's application's.
    OBData token(std::vector<uint8_t>(32, 1));
    struct Case {
        const char* what;
        OBDictionary entitlements;
        std::string_view kind;
        bool kept;
    };
    const Case cases[] = {
        {"no rights", {}, VSDownloadKindInAppContent, false},
        {"the downloads entitlement", {{"com.orivane.vendord.downloads", true}}, VSDownloadKindEBook, true},
    };
    for (const auto& c : cases) {
        auto client = clientWith(c.entitlements);
        OBDictionary properties{{std::string(VSDownloadPropertyKind), std::string(c.kind)},
                                {std::string(VSDownloadPropertyClientAuditTokenData), token}};
        Ref<OBError> error;
        auto made = client->newDownloadWithClientWyreDownload_error(OBValue(OBDictionary{{"1", properties}}), &error);
        ASSERT_TRUE(made) << c.what;
        EXPECT_EQ(!made->valueForProperty("override_audit_token_data").isNull(), c.kept) << c.what;
    }
}

TEST_F(DownloadManagerClientTest, ValuesNoReaderCanUseAreRefused) {
    auto describe = [](OBValue kind, OBValue title, OBValue url) {
        OBDictionary properties{{std::string(VSDownloadPropertyKind), kind}};
        if (!title.isNull()) properties.set(std::string(VSDownloadPropertyTitle), title);
        OBDictionary asset{{"1", OBDictionary{{std::string(VSDownloadAssetPropertyURL), url}}}};
        return OBValue(OBDictionary{{"1", properties}, {"2", OBDictionary{{std::string(VSDownloadAssetTypeMedia), OBArray{asset}}}}});
    };
    const std::string inApp(VSDownloadKindInAppContent), https = "https://store.example/a.epub";
    struct Case {
        const char* what;
        bool entitled;
        OBValue description;
        int64_t code;  // 0: made
    };
    const Case cases[] = {
        {"an ordinary download", false, describe(inApp, "Emma", https), 0},
        {"an empty kind", false, describe("", "Emma", https), 400},
        {"a path as kind", false, describe("../../etc/passwd", "Emma", https), 400},
        {"a kind in the wrong case", false, describe("vsdownloadkindinappcontent", "Emma", https), 400},
        {"data as title", false, describe(inApp, OBData::fromString("Emma"), https), 400},
        {"a title that is not UTF-8", false, describe(inApp, std::string("Em\xff\xfema"), https), 400},
        {"a title too long", false, describe(inApp, std::string(4097, 'e'), https), 400},
        {"a title at the bound", false, describe(inApp, std::string(4096, 'e'), https), 0},
        {"a system file", false, describe(inApp, "Emma", "file:///etc/passwd"), 400},
        {"another scheme", false, describe(inApp, "Emma", "ftp://store.example/a.epub"), 400},
        {"no host", false, describe(inApp, "Emma", "https:///a.epub"), 400},
        {"a scheme in capitals", false, describe(inApp, "Emma", "HTTPS://store.example/a.epub"), 0},
        {"a local file from an entitled client", true, describe(inApp, "Emma", "file:///var/mobile/Media/Books/a.epub"), 0},
    };
    for (const auto& c : cases) {
        auto client = clientWith(c.entitled ? OBDictionary{{"com.orivane.vendord.downloads", true}} : OBDictionary{});
        Ref<OBError> error;
        auto made = client->newDownloadWithClientWyreDownload_error(c.description, &error);
        EXPECT_EQ(made ? 0 : error->code(), c.code) << c.what;
    }
}

TEST_F(DownloadManagerClientTest, ChangesetsBecomeTheMessagesTheClientNeeds) {
    auto client = clientWith({});
    listen(client.get());
    client->setClientOptions(OBValue(OBDictionary{{"0", "queue"}}));

    auto single = DownloadsChangeset::make();
    single->addDownloadChangeTypes(DownloadChangeTypeState);
    single->addStatusChangedDownloadID(4);
    single->setChangedDownloadProperties(OBDictionary{{"phase", "p"}});
    client->sendChangeset(single.get());
    OBValue one = next();
    EXPECT_EQ(one["0"], OBValue(1004));
    EXPECT_EQ(one["1"], OBValue(OBArray{4}));
    EXPECT_EQ(one["3"]["phase"].string(), "p");

    single->addStatusChangedDownloadID(5);
    client->sendChangeset(single.get());
    OBValue two = next();
    EXPECT_EQ(two["1"], OBValue(OBArray{4, 5}));
    EXPECT_TRUE(two["3"].isNull()) << "the array form carries no property values";

    // With a persistence identifier, a download its manager still holds is updated, not removed.
    auto removal = DownloadsChangeset::make();
    removal->addDownloadChangeTypes(DownloadChangeTypeRemoved);
    removal->addRemovedPersistentDownloadID(8);
    client->sendChangeset(removal.get());
    OBValue updated = next();
    EXPECT_EQ(updated["0"], OBValue(1003));
    EXPECT_EQ(updated["1"], OBValue(OBArray{8}));
}

}  // namespace
