#include "app/reader/bookmodel/FLDocumentPageCount.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBEntityDescription.h"

OB_REGISTERS(FLDocumentPageCount);

Ref<OBEntityDescription> FLDocumentPageCount::entityDescription() { return makeEntity("FLDocumentPageCount", {"href", "bookDatabaseKey"}, {"pageCount", "documentOrdinal"}); }

Ref<FLDocumentPageCount> FLDocumentPageCount::newEmptyDocumentPageCount(OBManagedObjectContext* context) {
    return OBManagedObject::insertNewObjectInContext<FLDocumentPageCount>(context);
}

void FLDocumentPageCount::obRegister(OBRegistry& r) { r.def<FLDocumentPageCount, FLPageCountRecord>("FLDocumentPageCount"); }
