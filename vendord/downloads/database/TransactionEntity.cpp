#include "vendord/downloads/database/TransactionEntity.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsEntityClass.h"

OB_REGISTERS(TransactionEntity);

const VSSQLiteEntityDescription* TransactionEntity::entityClass() {
    static const VSSQLiteEntityDescription* description = DownloadsMakeEntityClass<TransactionEntity>(
        "TransactionEntity", "trnsaction", [](VSSQLiteEntityDescription::Configuration& c) { c.memoryEntityClassName = "Transaction"; });
    return description;
}

TransactionType TransactionEntity::_typeForDownload(DownloadEntity* download) const {
    OBArray v = download->getValues_forProperties({"kind", "is_automatic", "is_restore"});
    if (v[0].string() != VSDownloadKindSoftwareApplication) return TransactionTypeOther;
    if (v[1].longLongValue() == 2) return TransactionTypeUpdate;
    return v[2].boolValue() ? TransactionTypeRestore : TransactionTypeInstall;
}

void TransactionEntity::obRegister(OBRegistry& r) { r.def<TransactionEntity, VSSQLiteEntity>("TransactionEntity"); }
