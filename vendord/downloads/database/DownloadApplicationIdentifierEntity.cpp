#include "vendord/downloads/database/DownloadApplicationIdentifierEntity.h"

#include "platform/core/OBRuntime.h"
#include "vendord/downloads/database/DownloadsEntityClass.h"

OB_REGISTERS(DownloadApplicationIdentifierEntity);

const VSSQLiteEntityDescription* DownloadApplicationIdentifierEntity::entityClass() {
    static const VSSQLiteEntityDescription* description = DownloadsMakeEntityClass<DownloadApplicationIdentifierEntity>("DownloadApplicationIdentifierEntity", "application_id", [](VSSQLiteEntityDescription::Configuration& c) { c.persistentIDColumn = "ROWID"; });
    return description;
}

void DownloadApplicationIdentifierEntity::obRegister(OBRegistry& r) { r.def<DownloadApplicationIdentifierEntity, VSSQLiteEntity>("DownloadApplicationIdentifierEntity"); }
