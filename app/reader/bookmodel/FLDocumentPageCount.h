#pragma once
// Where one linear document of a book begins and how many pages it spans, under one lookup key.

#include "app/reader/bookmodel/FLPageCountRecord.h"

class OBManagedObjectContext;

class FLDocumentPageCount : public FLPageCountRecord {
public:
    FLDocumentPageCount() = default;

    static Ref<OBEntityDescription> entityDescription();
    // A new record in the context, owned by the caller.
    static Ref<FLDocumentPageCount> newEmptyDocumentPageCount(OBManagedObjectContext* context);

    std::string href() { return valueForKey("href").string(); }
    int32_t pageCount() { return valueForKeyAs<int32_t>("pageCount"); }
    int32_t documentOrdinal() { return valueForKeyAs<int32_t>("documentOrdinal"); }

    static void obRegister(OBRegistry&);
};
