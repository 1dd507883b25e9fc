/*
 * Builds the entity for each kind of stored page count: the shared attributes first, then the
 * strings and integers that the subclass names.
 */
#include "app/reader/bookmodel/FLPageCountRecord.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBEntityDescription.h"

OB_REGISTERS(FLPageCountRecord);

// For example, FLPhysicalPageCount passes "bookDatabaseKey", "href" and "name": the first is
// indexed like lookupKey, the other two are not. Names are compared as string_view, by their
// characters and not by pointer.
Ref<OBEntityDescription> FLPageCountRecord::makeEntity(const std::string& name,
                                                       std::initializer_list<const char*> strings,
                                                       std::initializer_list<const char*> integers) {
    Ref<OBEntityDescription> e = OBEntityDescription::make(name, name);
    e->addAttribute("lookupKey", OBStringAttributeType)->setIndexed(true);
    // 32 bits wide, to match the int32_t that pageNumber() reads.
    e->addAttribute("pageNumber", OBInteger32AttributeType);
    e->addAttribute("paginationRevision", OBStringAttributeType);
    // The keys records are looked up and deleted by.
    for (const char* s : strings)
        e->addAttribute(s, OBStringAttributeType)
            ->setIndexed(std::string_view(s) == "bookDatabaseKey" || std::string_view(s) == "annotationUuid");
    for (const char* i : integers) e->addAttribute(i, OBInteger32AttributeType);
    return e;
}

void FLPageCountRecord::obRegister(OBRegistry& r) { r.def<FLPageCountRecord, OBManagedObject>("FLPageCountRecord"); }
