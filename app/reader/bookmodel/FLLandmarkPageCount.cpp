/*
 * Describes the stored page record of a landmark, listing bookDatabaseKey, href and name apart
 * from documentPageOffset, and inserts new, empty records into the context the caller passes.
 */
#include "app/reader/bookmodel/FLLandmarkPageCount.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBEntityDescription.h"

OB_REGISTERS(FLLandmarkPageCount);

Ref<OBEntityDescription> FLLandmarkPageCount::entityDescription() { return makeEntity("FLLandmarkPageCount", {"bookDatabaseKey", "href", "name"}, {"documentPageOffset"}); }

Ref<FLLandmarkPageCount> FLLandmarkPageCount::newEmptyLandmarkPageCount(OBManagedObjectContext* context) {
    return OBManagedObject::insertNewObjectInContext<FLLandmarkPageCount>(context);
}

void FLLandmarkPageCount::obRegister(OBRegistry& r) { r.def<FLLandmarkPageCount, FLPageCountRecord>("FLLandmarkPageCount"); }
