/*
 * Owns the connection to the downloads database and runs reads and writes on it, with a keep-alive
 * assertion held around the work. A download or purchase write runs the caller's block in a
 * transaction, lets the pipeline restart and take downloads before that transaction ends, and
 * carries out the recorded outside effects only once the commit has succeeded. The asynchronous
 * forms queue a block that calls the synchronous ones. External and software-update writes take
 * shorter paths that skip both the pipeline and the outside effects. If the database couldn't be
 * opened, blocks are not run and calls that return something answer null or false.
 */
#include "vendord/downloads/database/DownloadsDatabase.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"
#include "platform/frameworks/tradewell/VSSoftwareUpdatesDatabaseSchema.h"
#include "platform/frameworks/tradewell/VSSoftwareUpdatesSession.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/database/DownloadPolicyManager.h"
#include "vendord/downloads/database/DownloadsChangeset.h"
#include "vendord/downloads/database/DownloadsExternalTransaction.h"
#include "vendord/downloads/database/DownloadsServiceSeams.h"
#include "vendord/downloads/pipeline/DownloadPipeline.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsSessionDescriptor.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/database/ExternalDownloadState.h"
#include "vendord/downloads/database/PurchaseDownloadsTransaction.h"
#include "vendord/frame/Daemon.h"

#include <filesystem>
#include <map>
#include <mutex>

OB_REGISTERS(DownloadsDatabase);

namespace {

const std::string kClassName = "DownloadsDatabase";

// Which downloads database a connection belongs to, for the entities that reach it from a row.
std::mutex gRegistryLock;
// Allocated once and never freed, so it can still be used by objects that are destroyed late while
// the process exits. Callers hold gRegistryLock. The references are weak, so an entry doesn't keep
// its database alive.
std::map<const VSSQLiteDatabase*, Weak<DownloadsDatabase>>& registry() {
    static auto* map = new std::map<const VSSQLiteDatabase*, Weak<DownloadsDatabase>>();
    return *map;
}

}  // namespace

DownloadsDatabase* DownloadsDatabase::downloadsDatabase() {
    // One per device root: a program keeps its root for life, and a process that moves to another
    // root (one test after another) must not go on writing the file of the root it left. Each is kept
    // for the process, since queued work may still reach it.
    static std::mutex lock;
    // Maps each database path to its one instance. The lock stays held while an instance is
    // opened, so two threads asking for the same new path can't open it twice.
    static auto* shared = new std::map<std::string, DownloadsDatabase*>();
    std::string path = DownloadDatabaseSchema::databasePath();
    std::lock_guard guard(lock);
    // A reference into the map: a new path gets a null entry here, which the next line fills.
    DownloadsDatabase*& database = (*shared)[path];
    // leak gives up the owning reference, so the instance is never released.
    if (!database) database = makeWithPath(path).leak();
    return database;
}

// Opening is a step after construction because open hands out this object's address: by then a
// reference already holds the object.
Ref<DownloadsDatabase> DownloadsDatabase::makeWithPath(const std::string& path) {
    Ref<DownloadsDatabase> database = adopt(new DownloadsDatabase());
    database->open(path);
    return database;
}

// Answers null for a connection that isn't registered, and also when the owner is already going
// away and its weak reference can no longer be locked.
Ref<DownloadsDatabase> DownloadsDatabase::downloadsDatabaseForDatabase(const VSSQLiteDatabase* database) {
    std::lock_guard lock(gRegistryLock);
    auto it = registry().find(database);
    return it == registry().end() ? nullptr : it->second.lock();
}

void DownloadsDatabase::open(const std::string& path) {
    // The error-code form keeps a failure to create the directory from throwing; opening is tried
    // in either case.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    _database = VSSQLiteDatabase::initWithDatabasePath(path);
    if (_database) {
        // The first setup is done directly, before the setup block is in place. The block isn't
        // the same work: it also resets the software updates file before setting up the connection
        // it is given.
        _setupDatabase(_database.get());
        _database->setSetupBlock([](VSSQLiteDatabase* database) {
            VSVSQLiteResetDatabaseAtPath(VSSoftwareUpdatesDatabaseSchema::databasePath());
            _setupDatabase(database);
        });
        std::lock_guard lock(gRegistryLock);
        // Registered after setup, so a lookup by connection doesn't find this object before its
        // schema step has run.
        registry()[_database.get()] = Weak<DownloadsDatabase>(this);
    } else {
        VSDebugLog(0, "%@: Could not open the downloads database at %@", kClassName, path);
    }
    // Made even when the connection failed, so the descriptor and the session observer find these
    // objects in place. They are given this object while it is still opening; the observer is
    // registered last, when the pipeline exists.
    _externalState = ExternalDownloadState::make();
    _policyManager = DownloadPolicyManager::initWithDownloadsDatabase(this);
    _pipeline = DownloadPipeline::initWithDownloadsDatabase(this);
    DownloadsServiceSeams::shared()->handlerManagerAddHandlerObserver(this);
}

DownloadsDatabase::DownloadsDatabase() = default;

// Undoes the two registrations made in open. The registry entry goes while _database still exists,
// so a later connection at the same address can't be matched with this object. After a failed open
// the key is null and nothing is erased.
DownloadsDatabase::~DownloadsDatabase() {
    DownloadsServiceSeams::shared()->handlerManagerRemoveHandlerObserver(this);
    std::lock_guard lock(gRegistryLock);
    registry().erase(_database.get());
}

// The order matters: SQLite refuses to attach a database or to switch to WAL inside a transaction,
// so both come before the one that creates the schemas.
void DownloadsDatabase::_setupDatabase(VSSQLiteDatabase* database) {
    // The path is bound, not pasted into the statement.
    std::string updates = VSSoftwareUpdatesDatabaseSchema::databasePath();
    // A damaged updates file is emptied on a connection of its own first: found by the ATTACH,
    // its damage would read as the downloads database's and empty every download.
    VSSQLiteDatabase::initWithDatabasePath(updates);
    const char* attach = "ATTACH DATABASE ? AS software_updates_db;";
    // If attaching fails, the updates file is reset and the same statement is tried once more. The
    // downloads database itself is left untouched.
    if (!database->executeSQL_bindings(attach, {updates})) {
        VSVSQLiteResetDatabaseAtPath(updates);
        database->executeSQL_bindings(attach, {updates});
    }
    database->executeSQL("PRAGMA journal_mode=WAL;");
    // The journals of savepoints and statements inside a long merge stay in memory instead of spilling to a
    // temporary file page by page.
    database->executeSQL("PRAGMA temp_store = MEMORY;");
    // Every download and purchase change commits on this queue: none waits for a checkpoint.
    database->setCheckpointsOffQueue();
    // One transaction for both schemas, so they are created together or not at all. The updates
    // schema is created under its attached name on this same connection.
    database->performTransactionWithBlock([&] {
        DownloadDatabaseSchema::createSchemaInDatabase(database);
        DownloadDatabaseSchema::createFunctionsInDatabase(database);
        VSSoftwareUpdatesDatabaseSchema::createSchemaInDatabase_withName(database, VSSoftwareUpdatesDatabaseName);
        return true;
    });
}

// Takes and releases use one shared assertion name, so each take needs exactly one release, on the
// early paths too. That is why the methods test _database before they take it.
void DownloadsDatabase::takeAssertion() const { Daemon::daemon()->takeKeepAliveAssertion(std::string(DownloadsDatabaseKeepAliveAssertion)); }
void DownloadsDatabase::releaseAssertion() const {
    Daemon::daemon()->releaseKeepAliveAssertion(std::string(DownloadsDatabaseKeepAliveAssertion));
}

// A new descriptor for each session or transaction, naming the parts that all of them share: the
// connection, the external state, the policy manager, the pipeline and this object.
Ref<DownloadsSessionDescriptor> DownloadsDatabase::_newSessionDescription() {
    Ref<DownloadsSessionDescriptor> descriptor = DownloadsSessionDescriptor::make();
    descriptor->setDatabase(_database.get());
    descriptor->setExternalState(_externalState.get());
    descriptor->setPolicyManager(_policyManager.get());
    descriptor->setPipeline(_pipeline.get());
    descriptor->setDownloadsDatabase(this);
    return descriptor;
}

// The session is made inside the transaction, so everything the block reads comes from one
// consistent state. The pointer is meant for use within the block: the reference kept here ends
// with it.
void DownloadsDatabase::readUsingTransactionBlock(const ReadBlock& block) {
    if (!_database) return;
    takeAssertion();
    _database->performTransactionWithBlock([&] {
        Ref<DownloadsSession> session = DownloadsSession::initWithSessionDescriptor(_newSessionDescription().get());
        block(session.get());
        return true;
    });
    releaseAssertion();
}

// Shared path of the download and purchase writes. Returns the changeset after a commit, and null
// if the block answered false or the commit failed. The caller keeps the transaction object alive
// throughout.
Ref<DownloadsChangeset> DownloadsDatabase::_modifyUsingTransaction_block(DownloadsTransaction* transaction,
                                                                          const std::function<bool()>& block, bool waitsForDisk) {
    DownloadPipeline* pipeline = _pipeline.get();
    takeAssertion();
    // Kept apart from the commit result so that a refusal by the block, which is normal and not
    // logged, can be told from a failed commit.
    bool answer = false;
    auto work = [&] {
        answer = block();
        // Answering false ends the transaction without a commit, and the pipeline never hears of
        // the recorded ids.
        if (!answer) return false;
        // Still inside the transaction: the pipeline restarts and takes its downloads.
        DownloadsChangeset* changeset = transaction->transactionChangeset();
        // Collects what the pipeline reports as restarted, not what it was asked to restart. Say
        // policies changed for 4 and 7 and the pipeline restarts just 4. With requested restarts
        // 4, 9 and additions 4, 12, it is next asked to restart 9 and then given 12.
        DownloadIDOrderedSet restarted;
        if (const auto& policyChanged = changeset->policyChangedDownloadIDs(); policyChanged && !policyChanged->empty()) {
            VSDebugLog(2, "%@: Reloading for %ld download policy change(s)", kClassName, long(policyChanged->size()));
            restarted = pipeline->restartDownloadsWithIdentifiers(*policyChanged);
        }
        // Downloads restarted for their policy are taken out, so a download isn't restarted twice
        // in one write.
        DownloadIDOrderedSet requested = changeset->pipelineRestarts().minus(restarted);
        if (!requested.empty()) {
            VSDebugLog(2, "%@: Restarting %ld download(s) by request", kClassName, long(requested.size()));
            restarted.unite(pipeline->restartDownloadsWithIdentifiers(requested));
        }
        // Computed after both restarts for the same reason: a restarted download is already with
        // the pipeline. An id that was asked for but not restarted stays in the additions.
        DownloadIDOrderedSet additions = changeset->pipelineAdditions().minus(restarted);
        if (!additions.empty()) pipeline->addDownloadsWithIdentifiers(additions);
        return true;
    };
    // Both forms run the same work and differ in whether the commit waits for the disk.
    bool committed = waitsForDisk ? _database->performTransactionWithBlock(work) : _database->performTransactionWithoutWaitingForDiskWithBlock(work);
    // A block that said yes but whose COMMIT failed changed nothing: nobody is told of it.
    if (answer && !committed) VSDebugLog(0, "%@: Could not commit a write transaction", kClassName);
    Ref<DownloadsChangeset> changeset;
    // Outside effects such as cookies or canceled purchases can't be rolled back, so they wait for
    // the commit. The assertion is still held while they run.
    if (committed) {
        changeset = transaction->changeset();
        _commitExternalChangesForChangeset(changeset.get());
    }
    releaseAssertion();
    return changeset;
}

Ref<DownloadsChangeset> DownloadsDatabase::modifyUsingTransactionBlock(const WriteBlock& block) {
    if (!_database) return nullptr;
    Ref<DownloadsTransaction> transaction = DownloadsTransaction::initWithSessionDescriptor(_newSessionDescription().get());
    return _modifyUsingTransaction_block(transaction.get(), [&] { return block(transaction.get()); });
}

bool DownloadsDatabase::syncCommittedWork() { return _database && _database->syncCommittedWork(); }

// The null test comes first because the transaction needs a descriptor built around an open
// connection.
Ref<DownloadsChangeset> DownloadsDatabase::_modifyUsingPurchaseTransaction_block(const PurchaseBlock& block, bool waitsForDisk) {
    if (!_database) return nullptr;
    Ref<PurchaseDownloadsTransaction> transaction =
        PurchaseDownloadsTransaction::initWithSessionDescriptor(_newSessionDescription().get());
    return _modifyUsingTransaction_block(transaction.get(), [&] { return block(transaction.get()); }, waitsForDisk);
}

Ref<DownloadsChangeset> DownloadsDatabase::modifyUsingPurchaseTransactionBlock(const PurchaseBlock& block) {
    return _modifyUsingPurchaseTransaction_block(block, true);
}

// Only the disk wait differs from the method above: the pipeline step, the outside effects and the
// returned changeset are the same.
Ref<DownloadsChangeset> DownloadsDatabase::modifyWithoutWaitingForDiskUsingPurchaseTransactionBlock(const PurchaseBlock& block) {
    return _modifyUsingPurchaseTransaction_block(block, false);
}

// Runs the block on the database's queue but opens no database transaction, so there is no commit
// and nothing to roll back. The result is a copy of the recorded changes, or null if the block
// answered false. Neither the pipeline nor the outside effects are triggered from here; what to do
// with the changeset is left to the caller.
Ref<DownloadsChangeset> DownloadsDatabase::modifyExternalUsingTransactionBlock(const ExternalBlock& block) {
    if (!_database) return nullptr;
    Ref<DownloadsExternalTransaction> transaction =
        DownloadsExternalTransaction::initWithSessionDescriptor(_newSessionDescription().get());
    takeAssertion();
    bool answer = false;
    _database->dispatchBlockSync([&] { answer = block(transaction.get()); });
    releaseAssertion();
    return answer ? transaction->transactionChangeset()->copy() : nullptr;
}

// Each queues a block that calls the synchronous form: already on the queue, it runs in place.
void DownloadsDatabase::modifyAsyncUsingTransactionBlock(WriteBlock block) {
    Ref<DownloadsDatabase> self(this);
    dispatchBlockAsync([self, block = std::move(block)] { self->modifyUsingTransactionBlock(block); });
}

void DownloadsDatabase::modifyAsyncUsingPurchaseTransactionBlock(PurchaseBlock block) {
    Ref<DownloadsDatabase> self(this);
    dispatchBlockAsync([self, block = std::move(block)] { self->modifyUsingPurchaseTransactionBlock(block); });
}

void DownloadsDatabase::modifyExternalAsyncUsingTransactionBlock(ExternalBlock block) {
    Ref<DownloadsDatabase> self(this);
    dispatchBlockAsync([self, block = std::move(block)] { self->modifyExternalUsingTransactionBlock(block); });
}

// Uses the downloads connection, to which the updates file is attached, so this work takes turns
// with the downloads work.
void DownloadsDatabase::readUpdatesUsingTransactionBlock(const std::function<void(VSSoftwareUpdatesSession*)>& block) {
    if (!_database) return;
    takeAssertion();
    _database->performTransactionWithBlock([&] {
        block(VSSoftwareUpdatesSession::initWithDatabase(_database.get()).get());
        return true;
    });
    releaseAssertion();
}

// The block's answer decides whether the transaction is committed. No changeset is made, so no
// clients are notified from here.
void DownloadsDatabase::modifyUsingUpdatesTransactionBlock(const std::function<bool(VSSoftwareUpdatesTransaction*)>& block) {
    if (!_database) return;
    takeAssertion();
    _database->performTransactionWithBlock([&] { return block(VSSoftwareUpdatesTransaction::initWithDatabase(_database.get()).get()); });
    releaseAssertion();
}

// Carries out what a committed write asked for outside the database. Each step tests its own part
// of the changeset, so an empty one leads to nothing but the notification at the end.
void DownloadsDatabase::_commitExternalChangesForChangeset(DownloadsChangeset* changeset) {
    auto* seams = DownloadsServiceSeams::shared();
    if (const auto& restores = changeset->canceledAppDataRestoreIDs(); restores && !restores->empty()) {
        // Copied into the block, so the block doesn't depend on how long the changeset lives.
        std::set<std::string> bundleIDs = *restores;
        Daemon::daemon()->keepAliveWithAssertion_block(std::string(DownloadsDatabaseKeepAliveAssertion), [seams, bundleIDs] {
            seams->restoreBackupCancelApplicationRestoresWithBundleIDs(bundleIDs);
        });
    }
    if (const auto& changes = changeset->applicationWorkspaceChanges(); changes && !changes->empty())
        seams->workspaceApplyWorkspaceChanges(*changes);
    const auto& deletedCookies = changeset->deletedHTTPCookies();
    const auto& addedCookies = changeset->HTTPCookies();
    // Both lists are tested first, so that the cookie store is saved once after all the changes
    // and not at all when there are none.
    if ((deletedCookies && !deletedCookies->empty()) || (addedCookies && !addedCookies->empty())) {
        // Deletions come before additions: a cookie that is in both lists ends up set. The other
        // order would delete the new one.
        if (deletedCookies)
            for (const auto& cookie : *deletedCookies) seams->cookieStoreDeleteCookie(cookie);
        if (addedCookies)
            for (const auto& cookie : *addedCookies) seams->cookieStoreSetCookie(cookie);
        seams->cookieStoreSave();
    }
    if (!changeset->AudetLibraryItems().empty()) seams->audetLibraryScheduleLibraryItems(changeset->AudetLibraryItems());
    if (const auto& deleted = changeset->deletedAudetLibraryDownloadIDs(); deleted && !deleted->empty())
        seams->audetLibraryRemoveDownloadsWithIdentifiers(*deleted, false);
    // Both calls remove the downloads from the library and the flag tells canceled from deleted.
    // Canceling goes further and cancels the purchases as well.
    if (const auto& canceled = changeset->canceledAudetLibraryDownloadIDs(); canceled && !canceled->empty()) {
        seams->audetLibraryRemoveDownloadsWithIdentifiers(*canceled, true);
        seams->purchaseControllerCancelPurchasesForDownloadsWithIdentifiers(*canceled);
    }
    if (const auto& wakes = changeset->appWakeRequests())
        for (const auto& request : *wakes) seams->tilehomeWakeAppUsingRequest(request);
    int64_t types = changeset->downloadChangeTypes();
    if (types & DownloadChangeTypeUnblocked) seams->tilehomeResetEnabledRemoteNotificationTypes();
    if (types & DownloadChangeTypeFinishReport) seams->queueFinishDownloadsOperation(this);
    std::string reason = changeset->restoreReason().value_or("other");
    // One restore request at most: restoring everything already covers the listed ids, so they are
    // passed on only without the RestoreAll bit.
    if (types & DownloadChangeTypeRestoreAll) seams->storeDownloadQueueRestoreAllRestorableDownloadsWithReason(reason);
    else if (types & DownloadChangeTypeRestorable)
        seams->storeDownloadQueueRestoreDownloadsWithIdentifiers(changeset->restorableDownloadIDs(), reason);
    // Both conditions are needed, because the Removed bit alone doesn't tell which kind of
    // download went.
    if ((types & DownloadChangeTypeRemoved) && changeset->changedDownloadKinds().count(std::string(VSDownloadKindInAppContent)))
        seams->microPaymentQueueFinishDownloadsWithIdentifiers(changeset->removedPersistentDownloadIDs());
    // Comes last, so clients hear of the change after the steps above have been started.
    seams->downloadControllerNotifyClientsOfChangeset(changeset);
}

// The assertion is taken now, not when the block starts, so it also covers the time spent in the
// queue. The queued block releases it when the work is done.
void DownloadsDatabase::dispatchBlockAsync(std::function<void()> block) {
    if (!_database) return;
    takeAssertion();
    Ref<DownloadsDatabase> self(this);
    _database->dispatchBlockAsync([self, block = std::move(block)] {
        block();
        self->releaseAssertion();
    });
}

void DownloadsDatabase::dispatchBlockSync(const std::function<void()>& block) {
    if (_database) _database->dispatchBlockSync(block);
}

// As with dispatchBlockAsync, but the assertion is held through the whole delay as well, so a long
// delay holds it just as long.
void DownloadsDatabase::dispatchAfter_block(OBDispatchTime when, std::function<void()> block) {
    if (!_database) return;
    takeAssertion();
    Ref<DownloadsDatabase> self(this);
    _database->dispatchAfter_block(when, [self, block = std::move(block)] {
        block();
        self->releaseAssertion();
    });
}

Ref<OBDispatchSource> DownloadsDatabase::newDispatchSourceWithType(OBDispatchSourceType type) {
    return _database ? _database->newDispatchSourceWithType(type) : nullptr;
}

// May be called from elsewhere than the database's queue, so the update is queued there. The
// pipeline reference and the sessions are captured by value because this call returns before the
// block has to run.
void DownloadsDatabase::downloadHandlerManager_sessionsDidChange(OBObject*, const OBValue& sessions) {
    Ref<DownloadPipeline> pipeline = _pipeline;
    dispatchBlockAsync([pipeline, sessions] { pipeline->updateAfterSessionsChanged(sessions); });
}

// The strings are the names under which the runtime finds these methods. They must match what
// callers look up, so renaming a C++ method alone doesn't change them.
void DownloadsDatabase::obRegister(OBRegistry& r) {
    r.def<DownloadsDatabase, OBObject>("DownloadsDatabase")
        .classMethod("downloadsDatabase", &DownloadsDatabase::downloadsDatabase)
        .exposed("downloadHandlerManagerHandlersDidChange:", &DownloadsDatabase::downloadHandlerManagerHandlersDidChange)
        .exposed("downloadHandlerManager:sessionsDidChange:", &DownloadsDatabase::downloadHandlerManager_sessionsDidChange);
}
