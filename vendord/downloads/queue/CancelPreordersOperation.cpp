/*
 * Sends the store each recorded preorder cancel and deletes the rows it accepted. run copies the
 * rows out of a read transaction, then handles them one by one: a request, and after a success a
 * small write transaction. A failed row doesn't stop the others; it only makes the whole operation
 * unsuccessful, with the first error kept.
 */
#include "vendord/downloads/queue/CancelPreordersOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "vendord/downloads/database/CanceledPreorderEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/queue/PreorderServerRequest.h"

#include <tuple>
#include <vector>

OB_REGISTERS(CancelPreordersOperation);

namespace {
const std::string kClassName = "CancelPreordersOperation";
}

// True only for a dictionary without a failure type; run deletes the row on that answer alone, so
// anything doubtful must return false.
bool CancelPreordersOperation::_cancelPreorder(int64_t preorderID, int64_t accountID, Ref<OBError>* outError) {
    OBValue answer = PreorderServerRequestRun(this, {"p2-cancel-pre-order", accountID, true, false, {{"id", std::to_string(preorderID)}}}, outError);
    if (answer.isNull()) return false;
    if (!answer.isDictionary()) {
        VSDebugLog(1, "%@: Invalid response type: %@", kClassName, answer.isArray() ? "array" : answer.isString() ? "string" : "other");
        return false;
    }
    const OBValue& failure = answer[kVIFailureTypeKey];
    if (failure.isNull()) return true;
    VSDebugLog(1, "%@: Cancel failed with failureType: %@", kClassName, failure.stringValue());
    // Numbers and numeric strings keep their code: "5002" becomes error 5002 of the server domain,
    // while a word such as "Denied" becomes VSErrorUnknown.
    bool numeric = failure.isNumber() || (failure.isString() && !failure.string().empty() &&
                                          failure.string().find_first_not_of("-0123456789") == std::string::npos);
    *outError = numeric ? OBError::make(std::string(VSServerErrorDomain), failure.longLongValue()) : VSError(VSErrorUnknown);
    return false;
}

void CancelPreordersOperation::run() {
    std::vector<std::tuple<int64_t, int64_t, int64_t>> rows;  // row, account, preorder
    DownloadsDatabase* database = DownloadsDatabase::downloadsDatabase();
    // The rows are collected first so that no request runs inside the read transaction and no row
    // is deleted during the enumeration.
    database->readUsingTransactionBlock([&](DownloadsSession* session) {
        CanceledPreorderEntity::queryWithDatabase_predicate(session->database(), nullptr)
            ->enumeratePersistentIDsAndProperties_usingBlock({"store_account_id", "store_item_id"}, [&](int64_t id, const OBArray& values, bool*) {
                // A row without a numeric account and item is passed over and stays in the table.
                if (values.size() == 2 && values[0].isNumber() && values[1].isNumber())
                    rows.emplace_back(id, values[0].longLongValue(), values[1].longLongValue());
            });
    });
    Ref<OBError> firstError;
    bool succeeded = true;
    for (const auto& [row, account, preorder] : rows) {
        Ref<OBError> error;
        if (_cancelPreorder(preorder, account, &error)) {
            // One transaction per row, so an accepted cancel is removed whatever happens to later
            // ones. The row = row copy is there because C++17 can't capture a structured binding
            // by name.
            database->modifyUsingTransactionBlock([row = row](DownloadsTransaction* transaction) {
                return CanceledPreorderEntity::initWithPersistentID_inDatabase(row, transaction->database())->deleteFromDatabase();
            });
            continue;
        }
        succeeded = false;
        // A failure without an error leaves the place free for the next one that has one.
        if (!firstError) firstError = error;
    }
    setError(firstError);
    // With no rows the operation succeeds without asking the store anything.
    setSuccess(succeeded);
}

void CancelPreordersOperation::obRegister(OBRegistry& r) {
    r.def<CancelPreordersOperation, VIOperation>("CancelPreordersOperation").exposed("uniqueKey", &CancelPreordersOperation::uniqueKey);
}
