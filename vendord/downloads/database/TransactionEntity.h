#pragma once
// An install transaction (table "trnsaction", spelled so): the application
// bundle a download installs and whether it installs, updates or restores it.

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

class DownloadEntity;
class OBRegistry;

enum TransactionType : int64_t {
    TransactionTypeOther = 0,
    TransactionTypeInstall = 1,
    TransactionTypeUpdate = 2,
    TransactionTypeRestore = 3,
};

class TransactionEntity : public VSSQLiteEntityOf<TransactionEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();
    // The transaction type for a download row.
    TransactionType _typeForDownload(DownloadEntity* download) const;
    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<TransactionEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
};
