/*
 * Inserts account records into a context and registers the class under the entity name
 * "FLTolanoServerInfo", the string that the model and the account lookup in FLTolanoServerSource
 * also use.
 */
#include "app/library/Purchases/Storage/FLTolanoServerInfo.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBManagedObjectContext.h"

OB_REGISTERS(FLTolanoServerInfo);

Ref<FLTolanoServerInfo> FLTolanoServerInfo::initIntoManagedObjectContext(OBManagedObjectContext* context) {
    return insertNewObjectInContext<FLTolanoServerInfo>(context);
}

void FLTolanoServerInfo::obRegister(OBRegistry& r) {
    r.def<FLTolanoServerInfo, OBManagedObject>("FLTolanoServerInfo")
        .classMethod("initIntoManagedObjectContext:", &FLTolanoServerInfo::initIntoManagedObjectContext);
}
