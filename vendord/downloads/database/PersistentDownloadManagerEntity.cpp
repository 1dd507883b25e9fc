/*
 * Releases the downloads a client's manager holds and deletes those that nobody holds any more. A
 * hold is a "persistent_download" row joining a manager to a download. Finishing and migrating
 * follow the same order: remove this manager's hold, count the holds left on the download, and
 * delete the download when there are none. Both make several dependent writes without opening a
 * transaction, so they need to run inside the caller's.
 */
#include "vendord/downloads/database/PersistentDownloadManagerEntity.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsEntityClass.h"
#include "vendord/downloads/database/PersistentDownloadEntity.h"

OB_REGISTERS(PersistentDownloadManagerEntity);

namespace {

Ref<VSSQLitePredicate> equal(const char* property, OBValue value) {
    return VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue(property, std::move(value));
}

// The "persistent_download" rows of one download (and, when given, of one manager).
Ref<VSSQLiteQuery> holdsQuery(VSSQLiteDatabase* database, int64_t downloadID, std::optional<int64_t> managerID) {
    std::vector<Ref<VSSQLitePredicate>> conditions{equal("download_id", downloadID)};
    // Without a manager the query matches every hold on the download, which is how the callers
    // learn whether another manager still needs it.
    if (managerID) conditions.push_back(equal("manager_id", *managerID));
    return PersistentDownloadEntity::queryWithDatabase_predicate(
        database, VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(std::move(conditions)));
}

}  // namespace

const VSSQLiteEntityDescription* PersistentDownloadManagerEntity::entityClass() {
    static const VSSQLiteEntityDescription* description = DownloadsMakeEntityClass<PersistentDownloadManagerEntity>(
        "PersistentDownloadManagerEntity", "persistent_manager", [](VSSQLiteEntityDescription::Configuration& c) {
            // Child rows are matched by the column that refers to the manager, so each table is
            // listed with its "manager_id".
            c.foreignKeyColumns = {{"persistent_download", "manager_id"}, {"persistent_manager_kind", "manager_id"}};
            c.foreignDatabaseTablesToDelete = {"persistent_download", "persistent_manager_kind"};
        });
    return description;
}

// The changeset reports deleted downloads only. Letting go of a download that another manager
// still holds changes the table of holds but leaves the changeset empty.
Ref<DownloadsChangeset> PersistentDownloadManagerEntity::finishPersistentDownloadsWithDownloadIDs(const std::vector<int64_t>& downloadIDs) {
    Ref<DownloadsChangeset> changeset = DownloadsChangeset::make();
    OBValue clientID = valueForProperty("client_id");
    for (int64_t downloadID : downloadIDs) {
        auto download = DownloadEntity::initWithPersistentID_inDatabase(downloadID, database());
        // Read before anything is deleted, since the kind is still needed for the changeset once
        // the row is gone. The values come back in the order asked for: kind, phase, client.
        OBArray v = download->getValues_forProperties({"kind", std::string(DownloadEntityPropertyPhase), "client_id"});
        const std::string& phase = v[1].string();
        // Failure is tested separately because the finished-phase check does not cover it. A
        // download still under way keeps its hold.
        if (!VSDownloadPhaseIsFinishedPhase(phase) && phase != VSDownloadPhaseFailed) continue;
        // A client lets go of what its manager holds, or of its own downloads; another
        // client's download that no manager holds is not its to remove.
        auto held = holdsQuery(database(), downloadID, persistentID());
        // A client's own download passes with no hold at all; for another client's download a hold
        // by this manager is required.
        if (held->countOfEntities() == 0 && !(v[2] == clientID)) {
            VSDebugLog(1, "%@: Not finishing download %lld of another client: %@", std::string("PersistentDownloadManagerEntity"),
                       (long long)downloadID, clientID.stringValue());
            continue;
        }
        VSDebugLog(2, "%@: Finishing persistent download: %lld", std::string("PersistentDownloadManagerEntity"), (long long)downloadID);
        // This has to come before the count below: the manager's own hold would otherwise keep the
        // count above zero and the download would stay.
        held->deleteAllEntities();
        if (holdsQuery(database(), downloadID, std::nullopt)->countOfEntities() > 0) continue;
        if (download->deleteFromDatabase()) {
            changeset->addDownloadChangeTypes(DownloadChangeTypeRemoved);
            changeset->addDownloadKind(v[0].string());
            changeset->addRemovedDownloadID(downloadID);
        }
    }
    return changeset;
}

void PersistentDownloadManagerEntity::performKiosklyMigration1InDatabase(VSSQLiteDatabase* database) {
    OBValue clientID = valueForProperty("client_id");
    auto holds = PersistentDownloadEntity::queryWithDatabase_predicate(database, equal("manager_id", persistentID()));
    // The holds are copied out first, because the loop below deletes from the table the
    // enumeration reads.
    std::vector<std::pair<int64_t, int64_t>> rows;  // the hold's ROWID and its download
    holds->enumeratePersistentIDsAndProperties_usingBlock({"download_id"}, [&](int64_t pid, const OBArray& values, bool*) {
        rows.emplace_back(pid, values[0].longLongValue());
    });
    for (const auto& [holdID, downloadID] : rows) {
        auto download = DownloadEntity::initWithPersistentID_inDatabase(downloadID, database);
        if (download->valueForProperty("client_id") == clientID) continue;
        PersistentDownloadEntity::initWithPersistentID_inDatabase(holdID, database)->deleteFromDatabase();
        VSDebugLog(1, "%@: Pruned orphaned persistent download [%lld, %lld, %@]", std::string("PersistentDownloadManagerEntity"),
                   (long long)holdID, (long long)downloadID, clientID.stringValue());
        // Another manager may hold the same download. Then this manager's hold is gone but the
        // download stays.
        if (holdsQuery(database, downloadID, std::nullopt)->countOfEntities() > 0) continue;
        VSDebugLog(1, "%@: Pruned orphaned download: %lld", std::string("PersistentDownloadManagerEntity"), (long long)downloadID);
        download->deleteFromDatabase();
    }
    // Written after the pruning and even when there was nothing to prune, so a manager without
    // holds is marked as migrated as well.
    setValuesWithDictionary(OBDictionary{{"migration_version", 1}, {"filters_external_downloads", true}});
}

void PersistentDownloadManagerEntity::obRegister(OBRegistry& r) {
    r.def<PersistentDownloadManagerEntity, VSSQLiteEntity>("PersistentDownloadManagerEntity");
}
