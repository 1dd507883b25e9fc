#pragma once
// The reader of a glossary document's `body`: text is read while it is open. Unlike a content body it
// starts no paragraph of its own: the entry's storages get only what the definitions put there.

#include "app/import/reader/PFXElementReader.h"

class OBRegistry;

class PFQWGlossaryBody : public PFXElementReader {
public:
    static Ref<PFQWGlossaryBody> make() { return adopt(new PFQWGlossaryBody()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFQWGlossaryBody() = default;
};
