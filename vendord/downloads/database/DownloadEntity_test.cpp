/*
 * Checks, against a database supplied by the fixture, what a download row leaves behind when it
 * ends, fails or is deleted. A test adds downloads, picks up the ids it gets back, and runs one
 * step on a row inside a write transaction. The step's changeset and the values read from the row
 * are copied out to locals, and the expectations compare them with the table counts, the pending
 * error dialogs or the folder on disk. Several tests run a table of cases against the same
 * database, so rows from earlier cases are still there when later ones are counted.
 */
#include "vendord/downloads/database/DownloadEntity.h"

#include "platform/frameworks/tradewell/VSCoding.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "vendord/downloads/database/DownloadAssetEntity.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/ExternalDownloadState.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"
#include "vendord/downloads/pipeline/DownloadDiskSpaceError.h"
#include "vendord/downloads/pipeline/DownloadErrorController.h"
#include "vendord/downloads/database/FinishedDownloadEntity.h"
#include "vendord/downloads/database/PersistentDownloadEntity.h"
#include "vendord/downloads/database/PersistentDownloadManagerEntity.h"
#include "vendord/downloads/database/PersistentDownloadManagerKindEntity.h"

#include <filesystem>

namespace {

// GoogleTest builds a new fixture object for each test, so managers added by one test's object are
// added again by any other test that needs them. The helpers open their own transactions, which
// means a count made after onRow sees what its block committed.
class DownloadEntityTest : public DownloadsTestFixture {
protected:
    // Runs the block on the row in a write that commits.
    template <class Block>
    void onRow(int64_t id, Block block) {
        // The entity is a temporary that lives until the block returns. A block must copy out the
        // values it needs and must not keep the row pointer.
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
            block(DownloadEntity::initWithPersistentID_inDatabase(id, t->database()).get(), t);
            return true;
        });
    }
    // The null predicate makes this count the whole table, not the rows of one download. Expected
    // numbers must therefore include what earlier cases of the same test left.
    int64_t count(const VSSQLiteEntityDescription* entity) {
        int64_t n = 0;
        database->readUsingTransactionBlock([&](DownloadsSession* s) {
            n = VSSQLiteEntity::queryWithDatabase_predicate_orderingProperties(entity, s->database(), nullptr, {})->countOfEntities();
        });
        return n;
    }
    // A persistent manager following the kind; filtering takes only its own client's downloads.
    void addManager(const char* kind, const char* client, bool filters) {
        // The manager row has to be created first, because the kind row stores its persistent ID
        // as manager_id. Both go into one transaction, so they are committed together.
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
            auto manager = PersistentDownloadManagerEntity::initWithPropertyValues_inDatabase(
                OBDictionary{{"client_id", client}, {"filters_external_downloads", filters}}, t->database());
            PersistentDownloadManagerKindEntity::initWithPropertyValues_inDatabase(
                OBDictionary{{"manager_id", manager->persistentID()}, {"download_kind", kind}}, t->database());
            return true;
        });
    }
};

TEST_F(DownloadEntityTest, AFinalPhaseKeepsTheRowOnlyForAnInterestedManager) {
    addManager(VSDownloadKindEBook.data(), "com.example.shelf", false);
    // One row for each outcome: an e-book of another client, which the unfiltered manager still
    // takes; a private e-book of the followed kind; and a song, whose kind has no manager here.
    auto ids = add({download(VSDownloadKindEBook, {{"client_id", "com.example.reader"}}),
                    download(VSDownloadKindEBook, {{"is_private", 1}}), download(VSDownloadKindMusic)});
    struct Case {
        int64_t id;
        bool kept;
        int64_t types;
    };
    // A kept row reports two changes, its new phase and its removal, while a deleted row reports
    // the removal alone. The types are compared for equality, so an extra bit in the mask fails
    // the case too.
    const Case cases[] = {{ids[0], true, DownloadChangeTypeState | DownloadChangeTypeRemoved},
                          {ids[1], false, DownloadChangeTypeRemoved},
                          {ids[2], false, DownloadChangeTypeRemoved}};
    for (const auto& c : cases) {
        Ref<DownloadsChangeset> changeset;
        bool exists = false;
        std::string phase;
        onRow(c.id, [&](DownloadEntity* row, DownloadsTransaction*) {
            changeset = row->finishWithFinalPhase(VSDownloadPhaseFinished);
            // Existence is asked first because a row that was deleted has no joined state left to
            // read a phase from.
            exists = row->existsInDatabase();
            if (exists) phase = row->valueForProperty(DownloadEntityPropertyPhase).string();
        });
        EXPECT_EQ(exists, c.kept) << c.id;
        EXPECT_EQ(changeset->downloadChangeTypes(), c.types) << c.id;
        EXPECT_EQ(changeset->finishedDownloadKinds()->size(), 1u);
        if (c.kept) {
            EXPECT_EQ(phase, VSDownloadPhaseFinished);
            // The removal of a kept row is listed under the persistent IDs, that of a deleted row
            // under the plain download IDs.
            EXPECT_TRUE(changeset->removedPersistentDownloadIDs().contains(c.id));
        } else {
            EXPECT_TRUE(changeset->removedDownloadIDs().contains(c.id));
        }
    }
    EXPECT_EQ(count(PersistentDownloadEntity::entityClass()), 1) << "the private download was given to no manager";
}

TEST_F(DownloadEntityTest, AManagerThatFiltersTakesOnlyItsOwnClientsDownloads) {
    addManager(VSDownloadKindEBook.data(), "com.example.shelf", true);
    // The two downloads differ in nothing but their client, so the filter alone decides the
    // result: 0 managers for the reader's download, 1 for the shelf's.
    auto ids = add({download(VSDownloadKindEBook, {{"client_id", "com.example.reader"}}),
                    download(VSDownloadKindEBook, {{"client_id", "com.example.shelf"}})});
    std::vector<int64_t> taken;
    for (int64_t id : ids)
        onRow(id, [&](DownloadEntity* row, DownloadsTransaction*) {
            // The values come back in the order of the names asked for, so v[0] is the client and
            // v[1] the kind.
            OBArray v = row->getValues_forProperties({"client_id", "kind"});
            taken.push_back(row->addPersistentDownloadsWithClientID_kind(v[0], v[1]));
        });
    EXPECT_EQ(taken, (std::vector<int64_t>{0, 1}));
}

TEST_F(DownloadEntityTest, FinishReportsAreOwedOnlyWithWhatTheStoreNeeds) {
    struct Case {
        const char* what;
        OBDictionary values;
        std::string_view phase;
        bool report;
    };
    // Each refused case lacks one thing that an accepted case has: the cancel URL, the transaction
    // or the account. A cancel is reported without item or transaction, a finish without a cancel
    // URL.
    const Case cases[] = {
        {"canceled with a cancel URL", {{"store_account_id", 5}, {"cancel_url", "https://store.example/cancel"}}, VSDownloadPhaseCanceled, true},
        {"canceled without one", {{"store_account_id", 5}}, VSDownloadPhaseCanceled, false},
        {"finished with item and transaction", {{"store_account_id", 5}, {"store_item_id", 9}, {"store_transaction_id", "t"}}, VSDownloadPhaseFinished, true},
        {"finished without a transaction", {{"store_account_id", 5}, {"store_item_id", 9}}, VSDownloadPhaseFinished, false},
        {"no account", {{"store_item_id", 9}, {"store_transaction_id", "t"}}, VSDownloadPhaseFinished, false},
    };
    // A running total, since the report rows of earlier cases stay in the table. Over the five
    // cases it goes 1, 1, 2, 2, 2.
    int64_t expected = 0;
    for (const auto& c : cases) {
        int64_t id = add({download(VSDownloadKindEBook, c.values)}).at(0);
        Ref<DownloadsChangeset> changeset;
        onRow(id, [&](DownloadEntity* row, DownloadsTransaction*) { changeset = row->finishWithFinalPhase(c.phase); });
        expected += c.report;
        EXPECT_EQ(count(FinishedDownloadEntity::entityClass()), expected) << c.what;
        EXPECT_EQ(bool(changeset->downloadChangeTypes() & DownloadChangeTypeFinishReport), c.report) << c.what;
    }
}

TEST_F(DownloadEntityTest, AFailureIsStoredAndShownUnlessItShouldNotBe) {
    struct Case {
        const char* what;
        OBDictionary values;
        int64_t code;
        bool dialog;
        bool diskSpace;
    };
    // The error is stored and the phase becomes failed in all of these cases; what varies is
    // whether a dialog is queued and of which class.
    const Case cases[] = {
        {"a plain failure", {}, 100, true, false},
        {"a restore", {{"is_restore", 1}}, 100, false, false},
        {"code 115", {}, 115, false, false},
        {"suppressed dialogs", {{"suppress_error_dialogs", 1}}, 100, false, false},
        {"no space", {}, 103, true, true},
    };
    for (const auto& c : cases) {
        seams()->clearCalls();
        int64_t id = add({download(VSDownloadKindEBook, c.values)}).at(0);
        Ref<DownloadsChangeset> changeset;
        OBValue stored;
        onRow(id, [&](DownloadEntity* row, DownloadsTransaction*) {
            changeset = row->failWithError(VSError(c.code));
            stored = row->valueForProperty("download_state.download_error");
        });
        // The controller is shared, so its pending errors are narrowed down to those that
        // represent this case's download.
        auto* alerts = DownloadErrorController::sharedErrorController();
        std::vector<Ref<DownloadError>> dialogs;
        for (const auto& pending : alerts->errorsForTesting())
            if (pending->representsDownloadWithIdentifier(id)) dialogs.push_back(pending);
        // This must be an ASSERT: it leaves the test on a wrong size, before dialogs[0] is read
        // from an empty vector.
        ASSERT_EQ(dialogs.size(), c.dialog ? 1u : 0u) << c.what;
        if (c.dialog) {
            // The cast gives null for an error that is not a disk space error, so its truth value
            // can be compared with the flag of the case.
            EXPECT_EQ(bool(dynamic_cast<DownloadDiskSpaceError*>(dialogs[0].get())), c.diskSpace) << c.what;
            EXPECT_EQ(dialogs[0]->downloadKind(), VSDownloadKindEBook);
        }
        // Takes the pending dialog out of the shared controller, so that it does not outlive its
        // case.
        alerts->cancelDialogsWithDownloadIdentifier(id);
        // The column holds the error in archived form. Decoding it shows that the code survives
        // storage, not just that something was written.
        auto error = VSCodingCreateObjectFromArchivableData(stored.data()).objectAs<OBError>();
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->code(), c.code);
        EXPECT_TRUE(changeset->statusChangedDownloadIDs().count(id));
        EXPECT_EQ((*changeset->changedDownloadProperties())[VSDownloadPropertyDownloadPhase].string(), VSDownloadPhaseFailed);
    }
}

TEST_F(DownloadEntityTest, SmallAnswersOfARow) {
    auto ids = add({Download::make()});
    Ref<Download> withAssets = download(VSDownloadKindEBook);
    // The assets are added out of order on purpose. If rows came back as inserted, the URLs would
    // end in 2, 0, 1 and the comparison with 0, 1, 2 would fail.
    for (int order : {2, 0, 1}) {
        auto asset = DownloadAsset::make();
        asset->setPropertyValues(OBDictionary{{"asset_type", std::string(VSDownloadAssetTypeMedia)},
                                              {"url", "https://store.example/" + std::to_string(order)},
                                              {"asset_order", order}});
        // setAssets takes a whole list, so the lambda copies the current one, appends the new
        // asset and hands back the result.
        withAssets->setAssets([&] {
            auto list = withAssets->assets();
            list.push_back(asset);
            return list;
        }());
    }
    int64_t withAssetsID = add({withAssets}).at(0);
    database->readUsingTransactionBlock([&](DownloadsSession* s) {
        EXPECT_EQ(DownloadEntity::initWithPersistentID_inDatabase(ids[0], s->database())->downloadKind(), VSDownloadKindOther);
        // The GUID is the row id in lowercase hex without padding: 255 is 15 * 16 + 15, giving ff,
        // and 4096 is 16 to the third power, giving 1000. The test adds no rows with these ids
        // itself.
        EXPECT_EQ(DownloadEntity::initWithPersistentID_inDatabase(255, s->database())->MelodexSafeGUID(), "ff");
        EXPECT_EQ(DownloadEntity::initWithPersistentID_inDatabase(4096, s->database())->MelodexSafeGUID(), "1000");
        std::vector<std::string> urls;
        for (const auto& asset : DownloadEntity::initWithPersistentID_inDatabase(withAssetsID, s->database())
                                     ->copyAssetsWithAssetType(VSDownloadAssetTypeMedia))
            urls.push_back(asset->valueForProperty("url").string());
        EXPECT_EQ(urls, (std::vector<std::string>{"https://store.example/0", "https://store.example/1", "https://store.example/2"}));
    });
}

TEST_F(DownloadEntityTest, DeletingARowTakesItsAssetsStateTransactionAndFolder) {
    Ref<Download> d = download(VSDownloadKindEBook);
    auto asset = DownloadAsset::make();
    asset->setPropertyValues(OBDictionary{{"asset_type", std::string(VSDownloadAssetTypeMedia)}, {"url", "https://store.example/a"}});
    d->setAssets({asset});
    int64_t id = add({d}).at(0);
    std::string folder;
    std::string localPath;
    int64_t assetID = 0;
    onRow(id, [&](DownloadEntity* row, DownloadsTransaction* t) {
        row->setValue_forProperty(std::string(VSDownloadPhaseDownloading), DownloadEntityPropertyPhase);
        auto assetRow = row->anyAssetForAssetType(VSDownloadAssetTypeMedia);
        // This read has a side effect the test relies on: it creates the download's folder, so the
        // later deletion has something to remove.
        localPath = assetRow->valueForProperty(DownloadAssetEntityPropertyLocalPath).string();
        assetID = assetRow->persistentID();
        folder = DownloadDirectoryPathForDownloadID(id, false);
        t->setValue_forExternalProperty_ofDownloadID(12, VSDownloadExternalPropertyBytesDownloaded, id);
    });
    // The default local path is the download's folder plus the asset's row id, so an asset with id
    // 7 would get a path ending in /7.
    EXPECT_EQ(localPath, folder + "/" + std::to_string(assetID));
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << "reading the default local path made the folder";
    // The deletion runs in a transaction of its own, after the setup was committed. The folder and
    // the external values are checked once that transaction has ended.
    onRow(id, [&](DownloadEntity* row, DownloadsTransaction*) { EXPECT_TRUE(row->deleteFromDatabase()); });
    EXPECT_EQ(count(DownloadEntity::entityClass()), 0);
    EXPECT_EQ(count(DownloadAssetEntity::entityClass()), 0);
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(database->externalState()->externalValuesForDownloadID(id).empty());
}

}  // namespace
