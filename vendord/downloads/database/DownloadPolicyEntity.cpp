/*
 * Binds the entity class to its "download_policy" table. The description is made on the first call
 * and the same pointer is returned afterwards; static initialisation keeps that single under
 * concurrent first calls.
 */
#include "vendord/downloads/database/DownloadPolicyEntity.h"

#include "platform/core/OBRuntime.h"
#include "vendord/downloads/database/DownloadsEntityClass.h"

OB_REGISTERS(DownloadPolicyEntity);

const VSSQLiteEntityDescription* DownloadPolicyEntity::entityClass() {
    static const VSSQLiteEntityDescription* description = DownloadsMakeEntityClass<DownloadPolicyEntity>("DownloadPolicyEntity", "download_policy");
    return description;
}

void DownloadPolicyEntity::obRegister(OBRegistry& r) { r.def<DownloadPolicyEntity, VSSQLiteEntity>("DownloadPolicyEntity"); }
