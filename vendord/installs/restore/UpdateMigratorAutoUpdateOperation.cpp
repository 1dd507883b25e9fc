#include "vendord/installs/restore/UpdateMigratorAutoUpdateOperation.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UpdateMigratorAutoUpdateOperation);

void UpdateMigratorAutoUpdateOperation::obRegister(OBRegistry& r) {
    r.def<UpdateMigratorAutoUpdateOperation, UpdateMigratorOperation>("UpdateMigratorAutoUpdateOperation");
}
