#include "vendord/downloads/database/CanceledPreorderEntity.h"

#include "platform/core/OBRuntime.h"
#include "vendord/downloads/database/DownloadsEntityClass.h"

OB_REGISTERS(CanceledPreorderEntity);

const VSSQLiteEntityDescription* CanceledPreorderEntity::entityClass() {
    static const VSSQLiteEntityDescription* description = DownloadsMakeEntityClass<CanceledPreorderEntity>("CanceledPreorderEntity", "canceled_preorder");
    return description;
}

void CanceledPreorderEntity::obRegister(OBRegistry& r) { r.def<CanceledPreorderEntity, VSSQLiteEntity>("CanceledPreorderEntity"); }
