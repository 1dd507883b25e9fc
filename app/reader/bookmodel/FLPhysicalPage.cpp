/*
 * Defines the printed-page entity, which adds nothing to the shared navigation attributes, and
 * inserts new records of it.
 */
#include "app/reader/bookmodel/FLPhysicalPage.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBEntityDescription.h"

OB_REGISTERS(FLPhysicalPage);

// makeEntity also uses the entity name as the class name, so it must match the one registered
// below.
Ref<OBEntityDescription> FLPhysicalPage::entityDescription() { return makeEntity("FLPhysicalPage", "physicalPages"); }

Ref<FLPhysicalPage> FLPhysicalPage::newEmptyPhysicalPage(OBManagedObjectContext* context) {
    return OBManagedObject::insertNewObjectInContext<FLPhysicalPage>(context);
}

void FLPhysicalPage::obRegister(OBRegistry& r) { r.def<FLPhysicalPage, FLNavigationEntry>("FLPhysicalPage"); }
