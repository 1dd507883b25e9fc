#pragma once
// Reads a glossary `dt` or `dd` into the list of related terms.

#include "app/import/textbook/PFQWGlossaryStorageReader.h"

class OBRegistry;

class PFQWGlossaryWidgetRelated : public PFQWGlossaryStorageReader<PFQWGlossaryStorage::RelatedTerms> {
public:
    static Ref<PFQWGlossaryWidgetRelated> make() { return adopt(new PFQWGlossaryWidgetRelated()); }

    static void obRegister(OBRegistry&);

private:
    PFQWGlossaryWidgetRelated() = default;
};
