#pragma once
// Reads a glossary `dt` or `dd` into the index links, where the term is used.

#include "app/import/textbook/PFQWGlossaryStorageReader.h"

class OBRegistry;

class PFQWGlossaryWidgetIndexLinks : public PFQWGlossaryStorageReader<PFQWGlossaryStorage::IndexLinks> {
public:
    static Ref<PFQWGlossaryWidgetIndexLinks> make() { return adopt(new PFQWGlossaryWidgetIndexLinks()); }

    static void obRegister(OBRegistry&);

private:
    PFQWGlossaryWidgetIndexLinks() = default;
};
