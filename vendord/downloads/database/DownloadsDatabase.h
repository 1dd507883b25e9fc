#pragma once
// The daemon's one way into the downloads database: it opens the file,
// prepares every connection (the software-updates database attached, the
// write-ahead log, the schema, the asset-path function) and runs read
// sessions and write transactions one after another on the database's queue,
// under the keep-alive "com.orivane.vendord.DownloadsDatabase". A committed
// write hands its changeset on: to the pipeline inside the transaction, then
// to the services that act on it, and last to the download controller.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSource.h"

#include <functional>
#include <string>

class DownloadPipeline;
class DownloadPolicyManager;
class DownloadsChangeset;
class DownloadsExternalTransaction;
class DownloadsSession;
class DownloadsTransaction;
class ExternalDownloadState;
class OBRegistry;
class PurchaseDownloadsTransaction;
class VSSQLiteDatabase;
class VSSoftwareUpdatesSession;
class VSSoftwareUpdatesTransaction;

inline constexpr std::string_view DownloadsDatabaseKeepAliveAssertion = "com.orivane.vendord.DownloadsDatabase";

class DownloadsDatabase : public OBObject {
public:
    using ReadBlock = std::function<void(DownloadsSession* session)>;
    using WriteBlock = std::function<bool(DownloadsTransaction* transaction)>;
    using PurchaseBlock = std::function<bool(PurchaseDownloadsTransaction* transaction)>;
    using ExternalBlock = std::function<bool(DownloadsExternalTransaction* transaction)>;

    // The shared database at DownloadDatabaseSchema's path, made on first use.
    static DownloadsDatabase* downloadsDatabase();
    // A database at another path (tests, tools); it works exactly as the shared one.
    static Ref<DownloadsDatabase> makeWithPath(const std::string& path);
    // The downloads database whose SQLite database that is, or null.
    static Ref<DownloadsDatabase> downloadsDatabaseForDatabase(const VSSQLiteDatabase* database);
    ~DownloadsDatabase() override;

    // Null when the file could not be opened: then sessions return at once and writes answer null.
    VSSQLiteDatabase* database() const noexcept { return _database.get(); }
    ExternalDownloadState* externalState() const noexcept { return _externalState.get(); }
    DownloadPolicyManager* policyManager() const noexcept { return _policyManager.get(); }
    // The pipeline that runs this database's downloads, made with it and kept for its life.
    DownloadPipeline* pipeline() const noexcept { return _pipeline.get(); }

    void readUsingTransactionBlock(const ReadBlock& block);
    // The committed changeset, or null when the block answered false.
    Ref<DownloadsChangeset> modifyUsingTransactionBlock(const WriteBlock& block);
    Ref<DownloadsChangeset> modifyUsingPurchaseTransactionBlock(const PurchaseBlock& block);
    // The same, committed without waiting for the disk (a crash of the machine may lose it): only for
    // work whose loss is harmless, such as the result of a buy that never reached the store.
    Ref<DownloadsChangeset> modifyWithoutWaitingForDiskUsingPurchaseTransactionBlock(const PurchaseBlock& block);
    // On the queue, outside any SQL transaction; answers the changeset when the block keeps it.
    Ref<DownloadsChangeset> modifyExternalUsingTransactionBlock(const ExternalBlock& block);
    void modifyAsyncUsingTransactionBlock(WriteBlock block);
    void modifyAsyncUsingPurchaseTransactionBlock(PurchaseBlock block);
    void modifyExternalAsyncUsingTransactionBlock(ExternalBlock block);
    void readUpdatesUsingTransactionBlock(const std::function<void(VSSoftwareUpdatesSession*)>& block);
    void modifyUsingUpdatesTransactionBlock(const std::function<bool(VSSoftwareUpdatesTransaction*)>& block);

    void dispatchBlockAsync(std::function<void()> block);
    void dispatchBlockSync(const std::function<void()>& block);
    // Waits until every commit made so far is on the disk, also those that did not wait; false when the disk refused.
    bool syncCommittedWork();
    void dispatchAfter_block(OBDispatchTime when, std::function<void()> block);
    Ref<OBDispatchSource> newDispatchSourceWithType(OBDispatchSourceType type);

    // The download handler manager's observer calls.
    void downloadHandlerManager_sessionsDidChange(OBObject* manager, const OBValue& sessions);
    void downloadHandlerManagerHandlersDidChange(OBObject*) {}

    static void obRegister(OBRegistry&);

private:
    DownloadsDatabase();
    void open(const std::string& path);
    static void _setupDatabase(VSSQLiteDatabase* database);
    Ref<DownloadsChangeset> _modifyUsingTransaction_block(DownloadsTransaction* transaction, const std::function<bool()>& block,
                                                          bool waitsForDisk = true);
    Ref<DownloadsChangeset> _modifyUsingPurchaseTransaction_block(const PurchaseBlock& block, bool waitsForDisk);
    void _commitExternalChangesForChangeset(DownloadsChangeset* changeset);
    Ref<class DownloadsSessionDescriptor> _newSessionDescription();
    void takeAssertion() const;
    void releaseAssertion() const;

    Ref<VSSQLiteDatabase> _database;
    Ref<ExternalDownloadState> _externalState;
    Ref<DownloadPolicyManager> _policyManager;
    Ref<DownloadPipeline> _pipeline;
};
