#include "vendord/downloads/database/PurchaseEntity.h"

#include "platform/core/OBRuntime.h"
#include "vendord/downloads/database/DownloadsEntityClass.h"

OB_REGISTERS(PurchaseEntity);

const VSSQLiteEntityDescription* PurchaseEntity::entityClass() {
    static const VSSQLiteEntityDescription* description = DownloadsMakeEntityClass<PurchaseEntity>("PurchaseEntity", "purchase");
    return description;
}

void PurchaseEntity::obRegister(OBRegistry& r) { r.def<PurchaseEntity, VSSQLiteEntity>("PurchaseEntity"); }
