#pragma once
// The page where one printed-page marker lies, under one lookup key.

#include "app/reader/bookmodel/FLPageCountRecord.h"

class OBManagedObjectContext;

class FLPhysicalPageCount : public FLPageCountRecord {
public:
    FLPhysicalPageCount() = default;

    static Ref<OBEntityDescription> entityDescription();
    // A new record in the context, owned by the caller.
    static Ref<FLPhysicalPageCount> newEmptyPhysicalPageCount(OBManagedObjectContext* context);

    static void obRegister(OBRegistry&);
};
