#include "vendord/downloads/database/Transaction.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSInstallTransactionLog.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/TransactionEntity.h"

OB_REGISTERS(Transaction);

const VSSQLiteEntityDescription* Transaction::databaseEntityClass() const { return TransactionEntity::entityClass(); }

void Transaction::logTransactionWithIdentifier_step_success_description(int64_t transactionID, uint64_t step, bool success,
                                                                        std::string description) {
    Ref<Transaction> transaction;
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
        auto entity = TransactionEntity::initWithPersistentID_inDatabase(transactionID, session->database());
        transaction = make();
        transaction->loadValuesFromDatabaseEntity_properties(entity.get(), {"bundle_id", "type"});
    });
    if (transaction) transaction->logStep_success_description(step, success, std::move(description));
}

std::string Transaction::scenario() const {
    switch (valueForProperty("type").longLongValue()) {
    case TransactionTypeInstall: return "Install";
    case TransactionTypeUpdate: return "Update";
    case TransactionTypeRestore: return "Restore";
    default: return "Unknown";
    }
}

void Transaction::logStep_success_description(uint64_t step, bool success, std::string description) const {
    OBValue bundleID = valueForProperty("bundle_id");
    PSInstallTransactionLog::shared()->logEntry(
        {scenario(), step, success, bundleID.isString() ? std::optional(bundleID.string()) : std::nullopt, std::move(description)});
}

void Transaction::obRegister(OBRegistry& r) { r.def<Transaction, VSMemoryEntity>("Transaction"); }
