// Offloaded applications end to end: the daemon under the launcher, signed in to the store fixture, which sells
// an application. Bought and installed, it is offloaded with vendorctl (168): its placeholder of install type 7
// stays on the home screen and 176 answers that one exists; asked back (169), the fixture's restore answers it and
// the daemon downloads and installs it again.
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/frame/VendordEndToEndFixture.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace {

class RestoreDemotedApplicationsEndToEnd : public VendordEndToEndFixture {
protected:
    void SetUp() override {
        std::string scenario = root.path() + "/scenario.json";
        std::ofstream(scenario) << R"({"signInRequired": [],
 "accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
 "items": [{"itemId": 3001, "title": "Notes", "application": {"name": "Notes", "bundleId": "com.example.notes", "version": "2"}},
           {"itemId": 3002, "title": "Calendar", "application": {"name": "Calendar", "bundleId": "com.example.calendar", "version": "1"}},
           {"itemId": 1001, "title": "Restored One", "artist": "Vyn Fixtures", "file": "book.epub"},
           {"itemId": 1002, "title": "Restored Two", "artist": "Vyn Fixtures", "file": "book.epub"}],
 "services": {"restore": {"maxItemCount": 1}}})";
        store = std::make_unique<OBTestProcess>(std::vector<std::string>{Bin + "store-fixture", "--set-bag-url", "--scenario", scenario});
        std::string line = store->readLine();
        ASSERT_EQ(line.rfind("store-fixture: http://127.0.0.1:", 0), 0u) << line;
        VendordEndToEndFixture::SetUp();
        auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
        OBDictionary entitlements{{"com.orivane.vendord.private", true}, {"com.orivane.vendord.purchase", true}};
        ASSERT_TRUE(registry->registerExecutable(good, "com.orivane.goodclient", "2.0", entitlements, nullptr));
    }
    void TearDown() override {
        launcher.reset();
        store.reset();
    }
    static std::string apps() { return homeScreenApps(); }
    OBTestProcess::Result run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {good, "--timeout", "60"});
        return OBTestProcess::run(arguments);
    }

    // Restore rows as a device restore leaves them: the purchases of the fixture's account, without files.
    static void addRestoreRows() {
        std::vector<Ref<Download>> rows;
        for (auto [item, kind, bundle] : {std::tuple<int64_t, std::string_view, const char*>{1001, VSDownloadKindEBook, ""},
                                          {1002, VSDownloadKindEBook, ""}, {3002, VSDownloadKindSoftwareApplication, "com.example.calendar"}}) {
            Ref<Download> row = Download::make();
            OBDictionary values{{"kind", std::string(kind)}, {"store_item_id", item}, {"store_account_id", int64_t(1234567890)},
                                {"store_account_name", "reader@example.com"}, {"is_restore", int64_t(1)}};
            if (*bundle) values.set("bundle_id", std::string(bundle));
            row->setPropertyValues(std::move(values));
            rows.push_back(row);
        }
        DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            return transaction->addDownloads(rows).has_value();
        });
    }
    void stopDaemon() {
        std::vector<std::string> words = status();
        ASSERT_GE(words.size(), 3u);
        int pid = std::atoi(words[2].c_str());
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        ASSERT_TRUE(waitFor([&] { return ::kill(pid, 0) != 0; }));
    }

    std::unique_ptr<OBTestProcess> store;
};

TEST_F(RestoreDemotedApplicationsEndToEnd, RestoreRowsBecomeDownloadsFromTheStoresChunkedAnswers) {
    ASSERT_NE(run({"sign-in", "--user", "reader@example.com", "--password", "fixture-password"}).output.find("type 3"), std::string::npos);
    stopDaemon();
    addRestoreRows();
    // The daemon's start (on the next client's connection) restores every restorable row.
    send(good, {"176"});
    EXPECT_TRUE(waitFor([] { return apps().find("com.example.calendar installed") != std::string::npos; })) << apps();
    const std::filesystem::path purchases = OBDeviceRoot::hostPath("/var/mobile/Media/Books/Purchases");
    EXPECT_TRUE(waitFor([&] {
        size_t books = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(purchases, error))
            if (entry.path().extension() == ".epub") ++books;
        return books == 2;
    })) << "both books installed";
}

TEST_F(RestoreDemotedApplicationsEndToEnd, AnOffloadedApplicationComesBackFromTheStore) {
    ASSERT_NE(run({"sign-in", "--user", "reader@example.com", "--password", "fixture-password"}).output.find("type 3"), std::string::npos);
    run({"buy", "--item", "3001", "--kind", "VSDownloadKindSoftwareApplication"});
    ASSERT_TRUE(waitFor([] { return apps().find("com.example.notes installed") != std::string::npos; })) << apps();
    EXPECT_EQ(send(good, {"176"}).find("1 = 1;"), std::string::npos) << "nothing offloaded yet";

    auto offloaded = run({"offload", "com.example.notes"});
    ASSERT_EQ(offloaded.status, 0) << offloaded.output;
    ASSERT_TRUE(waitFor([] { return apps().find("com.example.notes placeholder type 7") != std::string::npos; })) << apps();
    EXPECT_NE(send(good, {"176"}).find("1 = 1;"), std::string::npos) << "message 176: an offloaded application exists";
    EXPECT_NE(run({"offload", "com.example.missing"}).output.find("refused 108"), std::string::npos);

    auto asked = run({"restore-offloaded", "com.example.notes"});
    ASSERT_EQ(asked.status, 0) << asked.output;
    EXPECT_NE(run({"restore-offloaded", "../etc"}).output.find("refused"), std::string::npos) << "plain identifiers only";
    EXPECT_TRUE(waitFor([] { return apps().find("com.example.notes installed") != std::string::npos; })) << "fetched back\n" << apps();
}

}  // namespace
