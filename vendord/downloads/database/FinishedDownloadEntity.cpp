/*
 * Ties the entity class to the "finished_download" table and registers it with the runtime; the
 * table description is built on the first call and the same pointer is returned afterwards.
 */
#include "vendord/downloads/database/FinishedDownloadEntity.h"

#include "platform/core/OBRuntime.h"
#include "vendord/downloads/database/DownloadsEntityClass.h"

OB_REGISTERS(FinishedDownloadEntity);

const VSSQLiteEntityDescription* FinishedDownloadEntity::entityClass() {
    static const VSSQLiteEntityDescription* description = DownloadsMakeEntityClass<FinishedDownloadEntity>("FinishedDownloadEntity", "finished_download");
    return description;
}

void FinishedDownloadEntity::obRegister(OBRegistry& r) { r.def<FinishedDownloadEntity, VSSQLiteEntity>("FinishedDownloadEntity"); }
