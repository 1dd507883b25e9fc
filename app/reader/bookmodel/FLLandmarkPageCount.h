#pragma once
// The page where one landmark begins, under one lookup key.

#include "app/reader/bookmodel/FLPageCountRecord.h"

class OBManagedObjectContext;

class FLLandmarkPageCount : public FLPageCountRecord {
public:
    FLLandmarkPageCount() = default;

    static Ref<OBEntityDescription> entityDescription();
    // A new record in the context, owned by the caller.
    static Ref<FLLandmarkPageCount> newEmptyLandmarkPageCount(OBManagedObjectContext* context);

    static void obRegister(OBRegistry&);
};
