/*
 * Gives landmarks an entity of their own on top of what FLNavigationEntry provides, and inserts
 * new, empty ones into the managed object context the caller passes.
 */
#include "app/reader/bookmodel/FLLandmarkInfo.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBEntityDescription.h"

OB_REGISTERS(FLLandmarkInfo);

Ref<OBEntityDescription> FLLandmarkInfo::entityDescription() { return makeEntity("FLLandmarkInfo", "landmarks"); }

Ref<FLLandmarkInfo> FLLandmarkInfo::newEmptyLandmarkInfo(OBManagedObjectContext* context) {
    return OBManagedObject::insertNewObjectInContext<FLLandmarkInfo>(context);
}

void FLLandmarkInfo::obRegister(OBRegistry& r) { r.def<FLLandmarkInfo, FLNavigationEntry>("FLLandmarkInfo"); }
