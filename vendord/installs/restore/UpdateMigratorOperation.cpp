#include "vendord/installs/restore/UpdateMigratorOperation.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UpdateMigratorOperation);

void UpdateMigratorOperation::obRegister(OBRegistry& r) { r.def<UpdateMigratorOperation, OBObject>("UpdateMigratorOperation"); }
