#pragma once
// The reader of a glossary document's `dt` and `dd`: "data-glossary" names what the element holds (the
// term, the definition, the related terms, the index links) and so the reader that reads it; any other
// value, or none, skips the element and its content. The chosen reader is this one's delegate, so the
// element's end and every ancestor search reach it.

#include "app/import/reader/PFXClassMapDelegatingReader.h"

class OBRegistry;

class PFQWGlossaryDefinitions : public PFXElementReader {
public:
    static Ref<PFQWGlossaryDefinitions> make() { return adopt(new PFQWGlossaryDefinitions()); }

    bool conformsToElementReaderDelegate() const override { return true; }
    PFXElementReader* delegate() const override { return mDelegate.get(); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState*) override {}

    // "delegateMap": a "data-glossary" value to its reader class, built once.
    static const PFXClassMapDelegatingReader::DelegateMap& delegateMap();

    static void obRegister(OBRegistry&);

private:
    PFQWGlossaryDefinitions() = default;

    Ref<PFXElementReader> mDelegate;
};
