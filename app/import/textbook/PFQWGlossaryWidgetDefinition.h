#pragma once
// Reads a glossary `dt` or `dd` into the definition text (the entry's body storage).

#include "app/import/textbook/PFQWGlossaryStorageReader.h"

class OBRegistry;

class PFQWGlossaryWidgetDefinition : public PFQWGlossaryStorageReader<PFQWGlossaryStorage::Definition> {
public:
    static Ref<PFQWGlossaryWidgetDefinition> make() { return adopt(new PFQWGlossaryWidgetDefinition()); }

    static void obRegister(OBRegistry&);

private:
    PFQWGlossaryWidgetDefinition() = default;
};
