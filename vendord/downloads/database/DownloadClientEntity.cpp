/*
 * Builds the entity description for the client table once, on first request, and registers the
 * class with the runtime as a kind of VSSQLiteEntity.
 */
#include "vendord/downloads/database/DownloadClientEntity.h"

#include "platform/core/OBRuntime.h"
#include "vendord/downloads/database/DownloadsEntityClass.h"

OB_REGISTERS(DownloadClientEntity);

const VSSQLiteEntityDescription* DownloadClientEntity::entityClass() {
    static const VSSQLiteEntityDescription* description = DownloadsMakeEntityClass<DownloadClientEntity>("DownloadClientEntity", "client");
    return description;
}

void DownloadClientEntity::obRegister(OBRegistry& r) { r.def<DownloadClientEntity, VSSQLiteEntity>("DownloadClientEntity"); }
