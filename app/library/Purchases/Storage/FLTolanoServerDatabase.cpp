/*
 * Inserts database records into a context and links them to their account through the "server"
 * relationship. That key and the entity name "FLTolanoServerDatabase" have to match the model that
 * FLTolanoServerSource builds, because values are looked up by these strings at run time.
 */
#include "app/library/Purchases/Storage/FLTolanoServerDatabase.h"

#include "app/library/Purchases/Storage/FLTolanoServerInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBManagedObjectContext.h"

OB_REGISTERS(FLTolanoServerDatabase);

Ref<FLTolanoServerDatabase> FLTolanoServerDatabase::initIntoManagedObjectContext(OBManagedObjectContext* context) {
    return insertNewObjectInContext<FLTolanoServerDatabase>(context);
}

Ref<FLTolanoServerInfo> FLTolanoServerDatabase::server() { return valueForKey("server").objectAs<FLTolanoServerInfo>(); }

void FLTolanoServerDatabase::setServer(FLTolanoServerInfo* server) { setValue_forKey(OBValue(server), "server"); }

void FLTolanoServerDatabase::obRegister(OBRegistry& r) {
    r.def<FLTolanoServerDatabase, OBManagedObject>("FLTolanoServerDatabase")
        .classMethod("initIntoManagedObjectContext:", &FLTolanoServerDatabase::initIntoManagedObjectContext);
}
