#pragma once
// The reader of `aside`: only note references and footnotes are read; a
// footnote holding one viewport becomes the pop-up target under its id.

#include "app/import/reader/PFXElementReader.h"

class OBRegistry;

class PFXAside : public PFXElementReader {
public:
    static Ref<PFXAside> make() { return adopt(new PFXAside()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

protected:
    PFXAside() = default;
};
