#include "app/reader/bookmodel/FLDocumentPageCount.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBEntityDescription.h"

OB_REGISTERS(FLDocumentPageCount);

Ref<OBEntityDescription> FLDocumentPageCount::entityDescription() {
    Ref<OBEntityDescription> e = makeEntity("FLDocumentPageCount", {"href", "bookDatabaseKey"}, {"pageCount", "documentOrdinal"});
    // Every record a batch makes asks for the one before it under its key: a look-up, not a walk of the key's records.
    e->addCompoundIndex({"lookupKey", "documentOrdinal"});
    return e;
}

Ref<FLDocumentPageCount> FLDocumentPageCount::newEmptyDocumentPageCount(OBManagedObjectContext* context) {
    return OBManagedObject::insertNewObjectInContext<FLDocumentPageCount>(context);
}

void FLDocumentPageCount::obRegister(OBRegistry& r) { r.def<FLDocumentPageCount, FLPageCountRecord>("FLDocumentPageCount"); }
