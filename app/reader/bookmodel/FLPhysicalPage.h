#pragma once
// One printed page of a book: its label (`name`) and where it starts, in the
// order of the book's page list (`absoluteOrder`).

#include "app/reader/bookmodel/FLNavigationEntry.h"

class OBManagedObjectContext;

class FLPhysicalPage : public FLNavigationEntry {
public:
    FLPhysicalPage() = default;

    static Ref<OBEntityDescription> entityDescription();
    static Ref<FLPhysicalPage> newEmptyPhysicalPage(OBManagedObjectContext* context);

    static void obRegister(OBRegistry&);
};
