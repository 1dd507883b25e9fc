#pragma once
// The pages one annotation spans, under one lookup key.

#include "app/reader/bookmodel/FLPageCountRecord.h"

#include "platform/core/OBRange.h"

class OBManagedObjectContext;

class FLBookmarkPageCount : public FLPageCountRecord {
public:
    FLBookmarkPageCount() = default;

    static Ref<OBEntityDescription> entityDescription();
    // A new record in the context, owned by the caller.
    static Ref<FLBookmarkPageCount> newEmptyBookmarkPageCount(OBManagedObjectContext* context);
    // "pageRange": (pageNumber, pageCount).
    OBRange pageRange();

    static void obRegister(OBRegistry&);
};
