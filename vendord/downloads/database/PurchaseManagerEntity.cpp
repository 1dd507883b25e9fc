#include "vendord/downloads/database/PurchaseManagerEntity.h"

#include "platform/core/OBRuntime.h"
#include "vendord/downloads/database/DownloadsEntityClass.h"

OB_REGISTERS(PurchaseManagerEntity);

const VSSQLiteEntityDescription* PurchaseManagerEntity::entityClass() {
    static const VSSQLiteEntityDescription* description = DownloadsMakeEntityClass<PurchaseManagerEntity>("PurchaseManagerEntity", "purchase_manager");
    return description;
}

void PurchaseManagerEntity::obRegister(OBRegistry& r) { r.def<PurchaseManagerEntity, VSSQLiteEntity>("PurchaseManagerEntity"); }
