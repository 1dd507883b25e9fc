#pragma once
// One landmark of a book (cover, table of contents, start of the text…), in
// the order the book lists them.

#include "app/reader/bookmodel/FLNavigationEntry.h"

class OBManagedObjectContext;

class FLLandmarkInfo : public FLNavigationEntry {
public:
    FLLandmarkInfo() = default;

    static Ref<OBEntityDescription> entityDescription();
    static Ref<FLLandmarkInfo> newEmptyLandmarkInfo(OBManagedObjectContext* context);

    static void obRegister(OBRegistry&);
};
