#pragma once
// Reads a glossary term: one block, its paragraph in the entry body's header storage.

#include "app/import/reader/PFXBlock.h"

class OBRegistry;

class PFQWGlossaryWidgetTitle : public PFXBlock {
public:
    static Ref<PFQWGlossaryWidgetTitle> make() { return adopt(new PFQWGlossaryWidgetTitle()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFQWGlossaryWidgetTitle() = default;
};
