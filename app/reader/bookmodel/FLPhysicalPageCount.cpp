/*
 * Defines the entity for printed-page positions on top of the shared page-count attributes, and
 * inserts new records of it.
 */
#include "app/reader/bookmodel/FLPhysicalPageCount.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBEntityDescription.h"

OB_REGISTERS(FLPhysicalPageCount);

// FLPageCountQuery reads "name" to order markers that fall on the same page.
Ref<OBEntityDescription> FLPhysicalPageCount::entityDescription() { return makeEntity("FLPhysicalPageCount", {"bookDatabaseKey", "href", "name"}, {"documentPageOffset"}); }

Ref<FLPhysicalPageCount> FLPhysicalPageCount::newEmptyPhysicalPageCount(OBManagedObjectContext* context) {
    return OBManagedObject::insertNewObjectInContext<FLPhysicalPageCount>(context);
}

void FLPhysicalPageCount::obRegister(OBRegistry& r) { r.def<FLPhysicalPageCount, FLPageCountRecord>("FLPhysicalPageCount"); }
