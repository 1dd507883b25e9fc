/*
 * Checks when a persistent download manager may delete a download, what its migration prunes, and
 * what the install log records for a transaction. The helpers each run in a transaction of their
 * own, so a later step reads what an earlier one stored. A test creates managers and downloads,
 * joins them with holds, sets a phase where one matters, and then looks at the changeset and at
 * whether the row still exists.
 */
#include "vendord/downloads/database/PersistentDownloadManagerEntity.h"

#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/system/PSInstallTransactionLog.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"
#include "vendord/downloads/database/PersistentDownloadEntity.h"
#include "vendord/downloads/database/Transaction.h"
#include "vendord/downloads/database/TransactionEntity.h"

namespace {

class PersistentDownloadManagerTest : public DownloadsTestFixture {
protected:
    // Returns the new row's ID, the value that hold() and finish() take to name the manager.
    int64_t manager(const char* client) {
        int64_t id = 0;
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
            id = PersistentDownloadManagerEntity::initWithPropertyValues_inDatabase(OBDictionary{{"client_id", client}}, t->database())
                     ->persistentID();
            return true;
        });
        return id;
    }
    void hold(int64_t managerID, int64_t downloadID) {
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
            // The block's result says whether the hold was created, so a failed insert is not
            // passed off as success.
            return bool(PersistentDownloadEntity::initWithPropertyValues_inDatabase(
                OBDictionary{{"manager_id", managerID}, {"download_id", downloadID}}, t->database()));
        });
    }
    // Finishing looks at the stored phase, so a test has to set it here before it expects a
    // download to be let go.
    void setPhase(int64_t id, std::string_view phase) {
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
            return DownloadEntity::initWithPersistentID_inDatabase(id, t->database())->setValue_forProperty(std::string(phase), DownloadEntityPropertyPhase);
        });
    }
    // The changeset is kept in a variable outside the block and so can be examined after the
    // transaction has ended.
    Ref<DownloadsChangeset> finish(int64_t managerID, std::vector<int64_t> ids) {
        Ref<DownloadsChangeset> changeset;
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
            changeset = PersistentDownloadManagerEntity::initWithPersistentID_inDatabase(managerID, t->database())
                            ->finishPersistentDownloadsWithDownloadIDs(ids);
            return true;
        });
        return changeset;
    }
    bool exists(int64_t id) {
        bool found = false;
        // An entity object can be made for an ID that has no row, so the check asks the database
        // and does not rely on getting an object.
        database->readUsingTransactionBlock(
            [&](DownloadsSession* s) { found = DownloadEntity::initWithPersistentID_inDatabase(id, s->database())->existsInDatabase(); });
        return found;
    }
};

TEST_F(PersistentDownloadManagerTest, ADownloadGoesWhenTheLastManagerLetsGo) {
    int64_t first = manager("a"), second = manager("b");
    auto ids = add({download(VSDownloadKindEBook), download(VSDownloadKindEBook)});
    // Both managers hold the first download, but the second one is held by the first manager alone
    // and is left in its starting phase.
    for (int64_t m : {first, second}) hold(m, ids[0]);
    hold(first, ids[1]);
    setPhase(ids[0], VSDownloadPhaseFinished);

    EXPECT_EQ(finish(first, {ids[1]})->downloadChangeTypes(), 0) << "a download still downloading is left alone";
    // The ID 999 names no download. It must neither add to the changeset nor stop the rest of the
    // list from being handled.
    EXPECT_EQ(finish(first, {ids[0], 999})->downloadChangeTypes(), 0) << "the second manager still holds it";
    EXPECT_TRUE(exists(ids[0]));
    // The first manager's hold went in the previous step, so this call removes the last one, and
    // the changeset now reports the deletion.
    auto changeset = finish(second, {ids[0]});
    EXPECT_EQ(changeset->downloadChangeTypes(), DownloadChangeTypeRemoved);
    EXPECT_TRUE(changeset->removedDownloadIDs().contains(ids[0]));
    EXPECT_FALSE(exists(ids[0]));
}

TEST_F(PersistentDownloadManagerTest, AManagerCannotRemoveAnotherClientsDownloadItNeverHeld) {
    int64_t mine = manager("com.example.mine");
    // Neither download gets a hold, so the owner's client ID alone decides what may be removed.
    auto ids = add({download(VSDownloadKindEBook, {{"client_id", "com.example.other"}}),
                    download(VSDownloadKindInAppContent, {{"client_id", "com.example.mine"}})});
    // Both are put in a phase that allows finishing; otherwise the first would be skipped for its
    // phase and the client check would not be reached.
    for (int64_t id : ids) setPhase(id, VSDownloadPhaseFailed);

    EXPECT_EQ(finish(mine, {ids[0]})->downloadChangeTypes(), 0);
    EXPECT_TRUE(exists(ids[0])) << "a failed download of another client, held by no manager, stays for its client";
    EXPECT_TRUE(finish(mine, {ids[1]})->removedDownloadIDs().contains(ids[1])) << "its own download goes, held or not";
    EXPECT_FALSE(exists(ids[1]));
}

TEST_F(PersistentDownloadManagerTest, TheMigrationPrunesOtherClientsDownloads) {
    int64_t periodicals = manager("com.example.kiosk"), other = manager("com.example.other");
    // Three cases in one run: a download of the manager's own client, a stranger's download held
    // by this manager alone, and a stranger's download that a second manager holds too.
    auto ids = add({download(VSDownloadKindKiosklyContent, {{"client_id", "com.example.kiosk"}}),
                    download(VSDownloadKindKiosklyContent, {{"client_id", "com.example.stranger"}}),
                    download(VSDownloadKindKiosklyContent, {{"client_id", "com.example.stranger"}})});
    for (int64_t id : ids) hold(periodicals, id);
    hold(other, ids[2]);
    OBArray after;
    database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
        auto entity = PersistentDownloadManagerEntity::initWithPersistentID_inDatabase(periodicals, t->database());
        entity->performKiosklyMigration1InDatabase(t->database());
        // Read in the same transaction through the same entity, right after the migration wrote
        // the values.
        after = entity->getValues_forProperties({"migration_version", "filters_external_downloads"});
        return true;
    });
    // The migration sets the filter flag to true, and it compares equal to 1 because SQLite stores
    // booleans as integers.
    EXPECT_EQ(after, (OBArray{1, 1}));
    EXPECT_TRUE(exists(ids[0]));
    EXPECT_FALSE(exists(ids[1])) << "no manager holds it any more";
    EXPECT_TRUE(exists(ids[2])) << "another manager still holds it";
}

TEST_F(PersistentDownloadManagerTest, InstallTransactionsLogTheirScenario) {
    // The application has "is_automatic" set to 2 and is expected to log as "Update"; the e-book
    // has no such value and no bundle ID, and is expected to log as "Unknown".
    auto ids = add({download(VSDownloadKindSoftwareApplication, {{"bundle_id", "com.example.app"}, {"is_automatic", 2}}),
                    download(VSDownloadKindEBook)});
    std::vector<std::string> scenarios;
    database->readUsingTransactionBlock([&](DownloadsSession* s) {
        for (int64_t id : ids) {
            auto row = DownloadEntity::initWithPersistentID_inDatabase(id, s->database());
            auto transaction = Transaction::make();
            // The transaction is a row of its own, reached through the download's
            // "transaction_id". Its values have to be loaded before logStep, which works from the
            // in-memory object.
            transaction->loadValuesFromDatabaseEntity_properties(
                TransactionEntity::initWithPersistentID_inDatabase(row->valueForProperty("transaction_id").longLongValue(), s->database()).get(),
                {"bundle_id", "type"});
            transaction->logStep_success_description(0, true, "Prepared download");
            scenarios.push_back(transaction->scenario());
        }
    });
    EXPECT_EQ(scenarios, (std::vector<std::string>{"Update", "Unknown"}));
    auto entries = PSInstallTransactionLog::shared()->recentEntries();
    // The log is shared and may already hold entries from elsewhere, so the test asks for at least
    // two and looks at the last two, which are in the order of the loop above.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2].bundleID, "com.example.app");
    // A transaction without a bundle ID logs none, not an empty string.
    EXPECT_FALSE(entries.back().bundleID);
    EXPECT_EQ(entries.back().description, "Prepared download");
}

}  // namespace
