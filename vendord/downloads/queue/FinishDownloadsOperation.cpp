/*
 * Turns finished-download rows into store requests and settles each row by the outcome. run() has
 * _pendingReports() read the rows, claim each one in the process-wide sentRows() and build its
 * request. It then sends the requests one after another, deletes the row of each that succeeds,
 * and gives the claim back. A claim spans the whole time from reading to deletion, which keeps two
 * operations on the same database file from reporting one row twice. The run succeeds only when no
 * row was skipped and each report was both sent and deleted.
 */
#include "vendord/downloads/queue/FinishDownloadsOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSSQLiteEntity.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/database/FinishedDownloadEntity.h"
#include "vendord/downloads/queue/StoreQueueURLRequest.h"

#include <set>
#include <utility>

OB_REGISTERS(FinishDownloadsOperation);

namespace {

const std::string kClassName = "FinishDownloadsOperation";

// Rows of a database file (its path, the row id) that a run is sending now, and those that failed
// in this process: neither is sent by another run.
struct SentRows {
    // Guards both sets, so the look into `failed` and the claim in `sending` are one step for
    // other runs.
    std::mutex lock;
    std::set<std::pair<std::string, int64_t>> sending;
    std::set<std::pair<std::string, int64_t>> failed;
};
SentRows& sentRows() {
    // Made on first use and never destroyed, so a run still going while the process exits does not
    // touch a dead object.
    static auto* rows = new SentRows();
    return *rows;
}

}  // namespace

// A claimed row and its ready request. Whoever holds a report owes the release of its row from
// `sending`, which run() does.
struct FinishDownloadsOperation::Report {
    int64_t rowID = 0;
    Ref<VIStoreURLOperation> request;
};

Ref<FinishDownloadsOperation> FinishDownloadsOperation::make(DownloadsDatabase* database) {
    return initWithFinishedDownloadPredicate(nullptr, database);
}

// A null database is allowed here: run() then takes the shared downloads database.
Ref<FinishDownloadsOperation> FinishDownloadsOperation::initWithFinishedDownloadPredicate(Ref<VSSQLitePredicate> predicate,
                                                                                        DownloadsDatabase* database) {
    Ref<FinishDownloadsOperation> operation = adopt(new FinishDownloadsOperation());
    operation->_predicate = std::move(predicate);
    operation->_database = database;
    return operation;
}

Ref<VSSQLitePredicate> FinishDownloadsOperation::finishedDownloadPredicate() const {
    std::lock_guard guard(_lock);
    return _predicate;
}

// Returns only rows this run has claimed, and their claims stay held on return. A row dropped on
// the way gives its claim back first, or no later run in this process could take it.
std::vector<FinishDownloadsOperation::Report> FinishDownloadsOperation::_pendingReports(DownloadsDatabase* database) {
    struct Row {
        int64_t id;
        OBArray values;
    };
    std::vector<Row> rows;
    // Rows are copied out first, so the checks and deletions below open their own transactions
    // after this one has ended.
    database->readUsingTransactionBlock([&](DownloadsSession* session) {
        auto query = FinishedDownloadEntity::queryWithDatabase_predicate(session->database(), finishedDownloadPredicate());
        // The order of these names fixes the indexes used below: values[0] is the finish URL, [1]
        // the account, [2] the item and [3] the transaction.
        query->enumeratePersistentIDsAndProperties_usingBlock(
            {"finish_url", "store_account_id", "store_item_id", "store_transaction_id"},
            [&](int64_t id, const OBArray& values, bool*) { rows.push_back({id, values}); });
    });
    std::vector<Report> reports;
    const std::string& file = database->database()->path();
    for (const Row& row : rows) {
        {
            SentRows& sent = sentRows();
            std::lock_guard guard(sent.lock);
            // Row ids repeat from one database file to another, so the path is part of the key.
            auto key = std::make_pair(file, row.id);
            // `failed` is tested first, so a failed row never enters `sending`. An insert that
            // adds nothing means another run holds the row.
            if (sent.failed.count(key) || !sent.sending.insert(key).second) {
                _skippedRows = true;
                continue;
            }
        }
        // Another run may have sent and deleted the row between this run's read and its claim: a row is
        // reported once.
        if (!_rowExists(database, row.id)) {
            // The row is already settled, so only the claim is undone. It does not count as
            // skipped and leaves the run's success alone.
            std::lock_guard guard(sentRows().lock);
            sentRows().sending.erase({file, row.id});
            continue;
        }
        const OBValue &finishURL = row.values[0], &accountID = row.values[1];
        Ref<VSAccountStore> store = VSAccountStore::defaultStore();
        Ref<VSAccount> account = store && accountID.isNumber() ? store->accountWithUniqueIdentifier(accountID.longLongValue()) : nullptr;
        Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
        properties->setURLBagType(StoreQueueURLBagTypeForAccount(account.get()));
        bool trusted = true;
        if (finishURL.isString() && !finishURL.string().empty()) {
            Ref<OBURL> url = VSWebURLWithString(finishURL.string());
            if (!url) {
                // Never followed: a stored address that is no web address goes nowhere, now or later.
                VSDebugLog(1, "%@: Dropping report %lld to an address that is not http or https", kClassName, row.id);
                // No report is made for this row, so dropping it does not make the run fail.
                _deleteRow(database, row.id);
                std::lock_guard guard(sentRows().lock);
                sentRows().sending.erase({file, row.id});
                continue;
            }
            properties->setURL(url->absoluteString());
            trusted = StoreQueueURLIsTrusted(this, url.get());
        } else {
            properties->setURLBagKey("songDownloadDone");
            // Without a finish URL the bag's address gets the ids as form fields: item 7 with
            // transaction "42" is sent as songId=7&download-id=42.
            StoreQueueSetFormParameters(properties.get(),
                                        {{"songId", OBValue(std::to_string(VSGetItemIdentifierFromValue(row.values[2])))},
                                         {"download-id", OBValue(row.values[3].stringValue())}});
        }
        // Passed even when the account store knows no account by this number, so `account` may be
        // null while this is set.
        std::optional<int64_t> contextAccount = accountID.isNumber() ? std::optional<int64_t>(accountID.longLongValue()) : std::nullopt;
        reports.push_back({row.id, StoreQueueNewURLOperation(properties.get(), account.get(), trusted, contextAccount)});
    }
    return reports;
}

bool FinishDownloadsOperation::_rowExists(DownloadsDatabase* database, int64_t rowID) {
    bool exists = false;
    database->readUsingTransactionBlock([&](DownloadsSession* session) {
        exists = FinishedDownloadEntity::initWithPersistentID_inDatabase(rowID, session->database())->existsInDatabase();
    });
    return exists;
}

bool FinishDownloadsOperation::_deleteRow(DownloadsDatabase* database, int64_t rowID) {
    // Starts as false, so a block that never runs counts as not deleted.
    bool deleted = false;
    database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        deleted = FinishedDownloadEntity::initWithPersistentID_inDatabase(rowID, transaction->database())->deleteFromDatabase();
        return deleted;
    });
    return deleted;
}

void FinishDownloadsOperation::run() {
    Ref<DownloadsDatabase> database = _database ? _database : Ref<DownloadsDatabase>(DownloadsDatabase::downloadsDatabase());
    std::vector<Report> reports = _pendingReports(database.get());
    VSDebugLog(2, "%@: Finishing %ld downloads", kClassName, int64_t(reports.size()));
    const std::string& file = database->database()->path();
    // Read after _pendingReports(), which is what sets _skippedRows. With no rows at all this
    // stays true and the run succeeds.
    bool allDone = !_skippedRows;
    for (const Report& report : reports) {
        // The order matters: the row goes only once its request succeeded. A report that was sent
        // but whose row could not be deleted counts as failed too, so this process does not send
        // it again.
        bool done = runSubOperation(report.request.get()) && _deleteRow(database.get(), report.rowID);
        SentRows& sent = sentRows();
        std::lock_guard guard(sent.lock);
        // Released after the deletion, so a run that claims the row next finds it gone in
        // _rowExists(). Release and failure mark share one lock, leaving no moment when a failed
        // row looks free.
        sent.sending.erase({file, report.rowID});
        if (!done) sent.failed.insert({file, report.rowID});
        allDone = allDone && done;
    }
    setSuccess(allDone);
}

void FinishDownloadsOperation::obRegister(OBRegistry& r) {
    r.def<FinishDownloadsOperation, VIOperation>("FinishDownloadsOperation");
}
