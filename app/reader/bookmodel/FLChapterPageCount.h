#pragma once
// The page where one table-of-contents entry begins, under one lookup key.

#include "app/reader/bookmodel/FLPageCountRecord.h"

#include <string>

class OBManagedObjectContext;

class FLChapterPageCount : public FLPageCountRecord {
public:
    FLChapterPageCount() = default;

    static Ref<OBEntityDescription> entityDescription();
    // A new record in the context, owned by the caller.
    static Ref<FLChapterPageCount> newEmptyChapterPageNumber(OBManagedObjectContext* context);
    // "name": the stored name without white space and line ends at either side.
    std::string name();

    static void obRegister(OBRegistry&);
};
