/*
 * Removes scratch folders and persistent-manager rows that downloads no longer need. The folder
 * pass lists the numbered entries on disk, strikes out the ids whose downloads still need them,
 * and deletes what is left. The manager pass reads its rows, looks up their applications and
 * deletes in a transaction of its own. run does both and then stores the date that
 * garbageCollectionTimerIsExpired compares; it does not check the timer itself, so that is up to
 * whoever starts the operation.
 */
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/system/PSApplicationRecord.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/database/PersistentDownloadManagerEntity.h"

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>

OB_REGISTERS(DownloadsDatabaseGarbageCollectionOperation);

namespace {

const std::string kClassName = "DownloadsDatabaseGarbageCollectionOperation";

Ref<OBUserDefaults> storeDefaults() { return OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier)); }

// The download ids that name entries of the root: each name's leading decimal number, when not 0.
std::set<int64_t> candidateDirectories(const std::string& root) {
    std::set<int64_t> ids;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        std::string name = entry.path().filename().string();
        // At most 18 digits are read, so the number fits an int64_t and stoll cannot throw for
        // range. "990" gives 990, "7abc" gives 7, and "notes" gives 0, which is left out.
        size_t digits = 0;
        while (digits < name.size() && digits < 18 && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
        int64_t id = digits ? std::stoll(name.substr(0, digits)) : 0;
        if (id != 0) ids.insert(id);
    }
    return ids;
}

// The age of an entry from its own modification date (a link is not followed), or none.
std::optional<double> entryAge(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    // A folder's own date moves when entries are added to or taken from it, not when a file inside
    // grows. A date in the future gives a negative age, which counts as fresh.
    double modified = double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9;
    return OBDate::now().timeIntervalSince1970() - modified;
}

}  // namespace

bool DownloadsDatabaseGarbageCollectionOperation::garbageCollectionTimerIsExpired() {
    OBValue last = storeDefaults()->objectForKey(DownloadsScratchGarbageCollectionTimeKey);
    // A missing value, or one that is not a date, counts as never run.
    if (!last.isDate()) return true;
    // The comparison is strict: at exactly 86400 seconds a run is not yet due.
    return OBDate::now().timeIntervalSinceReferenceDate() - last.date().timeIntervalSinceReferenceDate() > garbageCollectionInterval;
}

void DownloadsDatabaseGarbageCollectionOperation::run() {
    _garbageCollectWorkingDirectory();
    _garbageCollectPersistentManagers();
    auto defaults = storeDefaults();
    // Stored after both passes, so a run cut short leaves the old date standing.
    defaults->setObject(OBValue(OBDate::now()), DownloadsScratchGarbageCollectionTimeKey);
    defaults->synchronize();
    setSuccess(true);
}

void DownloadsDatabaseGarbageCollectionOperation::_garbageCollectWorkingDirectory() {
    VSDebugLog(2, "[%@]: Garbage collecting download scratch directory", kClassName);
    std::string root = DownloadsRootDirectoryPath();
    std::error_code error;
    std::filesystem::create_directories(root, error);
    // Listed before the database is read, and from here on the set can only shrink: an id that
    // first turns up on disk later is not touched by this run.
    std::set<int64_t> candidates = candidateDirectories(root);
    if (candidates.empty()) return;
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
        // A download without a state row waits, as everywhere else: its folder stays.
        DownloadEntity::queryWithDatabase_predicate(session->database(), nullptr)
            ->enumeratePersistentIDsAndProperties_usingBlock(
                {std::string(DownloadEntityPropertyPhaseOrWaiting)}, [&](int64_t id, const OBArray& values, bool* stop) {
                    std::string phase = values[0].stringValue();
                    bool candidate = candidates.count(id) > 0;
                    // These ids stay in the set, so their folders go. An id without a download row
                    // is not visited here and stays in the set the same way.
                    if (phase == VSDownloadPhaseCanceled || phase == VSDownloadPhaseFinished) {
                        if (candidate) VSDebugLog(2, "[%@]: Queuing directory: %lld phase: %@", kClassName, (long long)id, phase);
                    } else if (phase == VSDownloadPhaseFailed) {
                        if (auto age = entryAge(root + "/" + std::to_string(id))) {
                            // The limit is 21 days: a folder last changed 20 days ago (1728000
                            // seconds) is kept, one of 22 days (1900800) goes.
                            if (*age > staleFailedDirectoryAge) {
                                VSDebugLog(2, "[%@]: Queuing stale directory: %lld phase: %@ last modification: %f", kClassName,
                                           (long long)id, phase, *age);
                            } else {
                                candidates.erase(id);
                                VSDebugLog(2, "[%@]: Keeping directory: %lld phase: %@ last modification: %f", kClassName, (long long)id,
                                           phase, *age);
                            }
                        }
                    } else if (candidate) {
                        // Any other phase keeps the folder, so a phase added later is kept too
                        // until it is named above.
                        candidates.erase(id);
                        VSDebugLog(2, "[%@]: Keeping directory: %lld phase: %@", kClassName, (long long)id, phase);
                    }
                    *stop = candidates.empty();
                });
    });
    VSDebugLog(2, "[%@]: Garbage collecting %lu scratch directories", kClassName, (unsigned long)candidates.size());
    // The path is built from the number, not from the name found on disk: "7abc" makes 7 a
    // candidate, but what is removed is "7", and remove_all does nothing where that does not
    // exist.
    for (int64_t id : candidates) {
        std::string path = root + "/" + std::to_string(id);
        // remove_all takes a link itself away, never what it points at.
        std::filesystem::remove_all(path, error);
        VSDebugLog(2, "[%@]: Removed: %@", kClassName, path);
    }
}

void DownloadsDatabaseGarbageCollectionOperation::_garbageCollectPersistentManagers() {
    std::map<std::string, int64_t> managers;
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
        PersistentDownloadManagerEntity::queryWithDatabase_predicate(
            session->database(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue("wake_up_on_finish", int64_t(1)))
            ->enumeratePersistentIDsAndProperties_usingBlock({"client_id"}, [&](int64_t id, const OBArray& values, bool*) {
                if (values[0].isString()) managers[values[0].string()] = id;
            });
    });
    // The applications are looked up after the read session has ended, so the lookups do not hold
    // up the database's queue.
    std::vector<int64_t> gone;
    for (const auto& [clientID, managerID] : managers)
        if (!PSApplicationRecord::recordForBundleIdentifier(clientID)) gone.push_back(managerID);
    // Stops before an empty transaction, which would still be announced to the download
    // controller.
    if (gone.empty()) return;
    VSDebugLog(2, "[%@]: Garbage collecting %lu persistent managers", kClassName, (unsigned long)gone.size());
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        // One failed delete refuses the whole transaction, so the managers go together or not at
        // all.
        for (int64_t id : gone)
            if (!transaction->deletePersistentDownloadManagerWithID(id)) return false;
        return true;
    });
}

void DownloadsDatabaseGarbageCollectionOperation::obRegister(OBRegistry& r) {
    r.def<DownloadsDatabaseGarbageCollectionOperation, VIOperation>("DownloadsDatabaseGarbageCollectionOperation")
        .classMethod("garbageCollectionTimerIsExpired", &DownloadsDatabaseGarbageCollectionOperation::garbageCollectionTimerIsExpired);
}
