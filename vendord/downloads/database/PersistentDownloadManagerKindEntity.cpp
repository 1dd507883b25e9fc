/*
 * Ties the entity class to the "persistent_manager_kind" table and registers it with the runtime;
 * the table description is built on the first call, and later calls return the same pointer.
 */
#include "vendord/downloads/database/PersistentDownloadManagerKindEntity.h"

#include "platform/core/OBRuntime.h"
#include "vendord/downloads/database/DownloadsEntityClass.h"

OB_REGISTERS(PersistentDownloadManagerKindEntity);

const VSSQLiteEntityDescription* PersistentDownloadManagerKindEntity::entityClass() {
    static const VSSQLiteEntityDescription* description = DownloadsMakeEntityClass<PersistentDownloadManagerKindEntity>("PersistentDownloadManagerKindEntity", "persistent_manager_kind");
    return description;
}

void PersistentDownloadManagerKindEntity::obRegister(OBRegistry& r) { r.def<PersistentDownloadManagerKindEntity, VSSQLiteEntity>("PersistentDownloadManagerKindEntity"); }
