/*
 * Defines the table-of-contents entity by adding three attributes to the shared navigation ones,
 * and inserts new records of it.
 */
#include "app/reader/bookmodel/FLNavigationInfo.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBEntityDescription.h"

OB_REGISTERS(FLNavigationInfo);

Ref<OBEntityDescription> FLNavigationInfo::entityDescription() {
    Ref<OBEntityDescription> e = makeEntity("FLNavigationInfo", "chapters");
    e->addAttribute("htmlName", OBStringAttributeType);
    // The 0 here and the false below come with the attributes because their getters return plain
    // int64_t and bool, which cannot report a missing value.
    e->addAttribute("indentationLevel", OBInteger64AttributeType, true, OBValue(int64_t(0)));
    e->addAttribute("isExcludedFromSample", OBBooleanAttributeType, true, OBValue(false));
    return e;
}

Ref<FLNavigationInfo> FLNavigationInfo::newEmptyNavigationInfo(OBManagedObjectContext* context) {
    return OBManagedObject::insertNewObjectInContext<FLNavigationInfo>(context);
}

void FLNavigationInfo::obRegister(OBRegistry& r) { r.def<FLNavigationInfo, FLNavigationEntry>("FLNavigationInfo"); }
