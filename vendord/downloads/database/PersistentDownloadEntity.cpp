/*
 * Ties the entity class to the "persistent_download" table, with SQLite's built-in ROWID as the
 * persistent ID column, and registers it with the runtime; the description is built once and then
 * shared.
 */
#include "vendord/downloads/database/PersistentDownloadEntity.h"

#include "platform/core/OBRuntime.h"
#include "vendord/downloads/database/DownloadsEntityClass.h"

OB_REGISTERS(PersistentDownloadEntity);

const VSSQLiteEntityDescription* PersistentDownloadEntity::entityClass() {
    static const VSSQLiteEntityDescription* description = DownloadsMakeEntityClass<PersistentDownloadEntity>("PersistentDownloadEntity", "persistent_download", [](VSSQLiteEntityDescription::Configuration& c) { c.persistentIDColumn = "ROWID"; });
    return description;
}

void PersistentDownloadEntity::obRegister(OBRegistry& r) { r.def<PersistentDownloadEntity, VSSQLiteEntity>("PersistentDownloadEntity"); }
