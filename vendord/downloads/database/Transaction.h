#pragma once
// The in-memory view of an install transaction row, and the place its steps
// are written to the installer's transaction log.

#include "platform/frameworks/tradewell/VSMemoryEntity.h"

#include <string>

class OBRegistry;

class Transaction : public VSMemoryEntity {
public:
    static Ref<Transaction> make() { return adopt(new Transaction()); }
    const VSSQLiteEntityDescription* databaseEntityClass() const override;

    // Loads the row in a read session of the shared downloads database, then logs the step.
    static void logTransactionWithIdentifier_step_success_description(int64_t transactionID, uint64_t step, bool success,
                                                                      std::string description);
    void logStep_success_description(uint64_t step, bool success, std::string description) const;
    // "Install", "Update", "Restore", or "Unknown".
    std::string scenario() const;

    static void obRegister(OBRegistry&);

private:
    Transaction() = default;
};
