// Automatic updates end to end: two installed applications are updated on one day (the store's automatic page
// holds both, queued as automatic updates the way the application-store daemon queues them, with the updates the
// store had announced), and the home screen shows one bulletin naming both, which a restart of the daemon keeps.
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/tradewell/VSSoftwareUpdatesDatabaseSchema.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"
#include "vendord/installs/restore/RestoreEndToEndFixture.h"

namespace {

class SoftwareUpdatesStoreEndToEnd : public RestoreEndToEndFixture {
protected:
    std::string moreScenario() const override { return R"(, "automatic": [3001, 3002])"; }
    static std::vector<std::string> bulletinsWith(const std::string& text) {
        std::vector<std::string> found;
        std::string listed = OBTestProcess::run({Bin + "vyn-homescreen", "bulletins"}).output;
        for (size_t start = 0, end; start < listed.size(); start = end + 1) {
            end = std::min(listed.find('\n', start), listed.size());
            if (std::string line = listed.substr(start, end - start); line.find(text) != std::string::npos) found.push_back(line);
        }
        return found;
    }
};

TEST_F(SoftwareUpdatesStoreEndToEnd, TwoAutomaticUpdatesOnOneDayGiveOneBulletin) {
    run(good, {"buy", "--item", "3001", "--kind", "VSDownloadKindSoftwareApplication"});
    run(good, {"buy", "--item", "3002", "--kind", "VSDownloadKindSoftwareApplication"});
    ASSERT_TRUE(waitFor([] { return apps().find("com.example.notes installed") != std::string::npos &&
                                    apps().find("com.example.calendar installed") != std::string::npos; }))
        << apps();
    auto page = OBTestProcess::run({"/usr/bin/curl", "-s", "-d", "guid=fixture", base + "/store/automatic-downloads2"});
    OBValue reply = OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(page.output), 0, nullptr, nullptr);
    auto response = StoreDownloadQueueResponse::initWithDictionary_userIdentifier(reply, OBValue(int64_t(1234567890)));
    auto announced = response->downloads();
    ASSERT_TRUE(announced && announced->size() == 2) << page.output;

    killDaemon();
    ASSERT_TRUE(OBTestSQLiteFile(VSSoftwareUpdatesDatabaseSchema::databasePath())
                    .exec("INSERT INTO software_update (bundle_id, store_item_id, title, update_state) VALUES "
                          "('com.example.notes', 3001, 'Notes', 0), ('com.example.calendar', 3002, 'Calendar', 0);"));
    std::vector<Ref<Download>> updates;
    for (const auto& storeDownload : *announced) {
        Ref<Download> update = Download::initWithStoreDownload(storeDownload.get());
        update->setValue_forProperty(int64_t(2), "is_automatic");
        update->setValue_forProperty(true, "is_from_store");
        update->setValue_forProperty(int64_t(1234567890), "store_account_id");
        updates.push_back(update);
    }
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        return transaction->addDownloads(updates).has_value();
    });

    send(good, {"176"});  // the daemon's start fetches and installs the updates
    EXPECT_TRUE(waitFor([] { return bulletinsWith("Notes").size() == 1 && bulletinsWith("Calendar").size() == 1 &&
                                    bulletinsWith("were updated").size() == 1; }, 60))
        << OBTestProcess::run({Bin + "vyn-homescreen", "bulletins"}).output;
    std::vector<std::string> before = bulletinsWith("were updated");

    killDaemon();
    send(good, {"176"});
    EXPECT_EQ(bulletinsWith("were updated"), before) << "a restart keeps the one bulletin under its record";
}

}  // namespace
