#pragma once
// For the restore's end-to-end tests: the daemon under the launcher, signed in to the store fixture, whose scenario
// sells books and applications and scripts the restore's answers per item (the terms failure, a soft and a hard
// one); restore rows are written as a device restore leaves them, while the daemon is stopped.

#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/downloads/queue/StoreQueueEndToEndFixture.h"
#include "vendord/frame/Daemon.h"

#include <filesystem>
#include <tuple>

class RestoreEndToEndFixture : public StoreQueueEndToEndFixture {
protected:
    struct Row {
        int64_t item;
        std::string_view kind;
        std::string bundle;
        int64_t restoreState = 0;  // 3: cancelled before, so the daemon's start leaves it alone
    };

    // More top-level keys of the scenario, each after a comma; more items and services, each before a comma.
    virtual std::string moreScenario() const { return {}; }
    virtual std::string moreItems() const { return {}; }
    virtual std::string moreServices() const { return {}; }

    void SetUp() override {
        start(R"({"signInRequired": [],
 "accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
 "items": [)" + moreItems() + R"({"itemId": 3001, "title": "Notes", "application": {"name": "Notes", "bundleId": "com.example.notes", "version": "2"}},
           {"itemId": 3002, "title": "Calendar", "application": {"name": "Calendar", "bundleId": "com.example.calendar", "version": "1"}},
           {"itemId": 1001, "title": "Restored One", "artist": "Vyn Fixtures", "file": "book.epub"},
           {"itemId": 1002, "title": "Restored Two", "artist": "Vyn Fixtures", "file": "book.epub"},
           {"itemId": 1003, "title": "Restored Three", "artist": "Vyn Fixtures", "file": "book.epub"},
           {"itemId": 1004, "title": "New Terms", "artist": "Vyn Fixtures", "file": "book.epub"},
           {"itemId": 1005, "title": "Busy Store", "artist": "Vyn Fixtures", "file": "book.epub"},
           {"itemId": 1006, "title": "Gone For Good", "artist": "Vyn Fixtures", "file": "book.epub"}],
 "services": {)" + moreServices() + R"("restore": {"maxItemCount": 1, "failures": {"1004": "3038", "1005": "soft", "1006": "hard"}}})" +
              moreScenario() + "}");
        // The daemon's job as the device has it: due background-task jobs (the restore's retries) wake it.
        launcher.reset();
        OBDictionary job{{"Label", Label},
                         {"ProgramArguments", OBArray{Bin + "vendord"}},
                         {"Sockets", OBDictionary{{"com.orivane.vendord", "com.orivane.vendord.sock"}}},
                         {"IdleExitInterval", 20},
                         {"BackgroundTaskServices", OBArray{std::string(DaemonBackgroundTaskServiceName)}}};
        launcher = std::make_unique<OBTestServiceLauncher>(Bin, std::vector<OBValue>{OBValue(std::move(job))});
        ASSERT_TRUE(launcher->isReady());
        auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
        OBDictionary entitlements{{"com.orivane.vendord.private", true}, {"com.orivane.vendord.purchase", true}};
        ASSERT_TRUE(registry->registerExecutable(good, "com.orivane.goodclient", "2.0", entitlements, nullptr));
        signIn();
    }

    static std::string apps() { return homeScreenApps(); }

    // Restore rows of the fixture's account, without files; their ids in order.
    static std::vector<int64_t> addRestoreRows(const std::vector<Row>& given) {
        std::vector<Ref<Download>> rows;
        for (const Row& r : given) {
            Ref<Download> row = Download::make();
            OBDictionary values{{"kind", std::string(r.kind)}, {"store_item_id", r.item}, {"store_account_id", int64_t(1234567890)},
                                {"store_account_name", "reader@example.com"}, {"is_restore", int64_t(1)}};
            if (!r.bundle.empty()) values.set("bundle_id", r.bundle);
            row->setPropertyValues(std::move(values));
            rows.push_back(row);
        }
        std::vector<int64_t> ids;
        DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            auto added = transaction->addDownloads(rows);
            if (!added) return false;
            ids = added->ids();
            for (size_t i = 0; i < ids.size() && i < given.size(); ++i)
                if (given[i].restoreState)
                    DownloadEntity::initWithPersistentID_inDatabase(ids[i], transaction->database())
                        ->setValue_forProperty(given[i].restoreState, "download_state.restore_state");
            return true;
        });
        return ids;
    }
    // The books in "Media/Books/Purchases".
    static size_t purchasedBooks() {
        size_t books = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(OBDeviceRoot::hostPath("/var/mobile/Media/Books/Purchases"), error))
            if (entry.path().extension() == ".epub") ++books;
        return books;
    }
    // The restore requests that asked for the item.
    size_t restoreRequestsFor(int64_t item) {
        size_t count = 0;
        const OBValue requests = fixture("/_fixture/requests");
        for (const OBValue& request : requests.array()) {
            if (request["path"].stringValue() != "/store/p2-content-restore") continue;
            for (const OBValue& asked : request["parameters"]["items"].array())
                if (asked["item-id"].stringValue() == std::to_string(item) || asked["item-id"].longLongValue() == item) ++count;
        }
        return count;
    }
    int64_t restoreState(int64_t id) {
        auto found = rows("SELECT restore_state FROM download_state WHERE download_id = " + std::to_string(id));
        return found.empty() ? -1 : std::atoll(found[0][0].c_str());
    }
    static bool storeDefault(const std::string& key) {
        Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier));
        defaults->synchronize();
        return defaults->boolForKey(key);
    }
};
