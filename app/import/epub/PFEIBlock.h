#pragma once
// The EPUB variant's paragraphs, headings and list items: the generic block,
// then the CFI anchor of the storage its text goes to.

#include "app/import/reader/PFXBlock.h"

class OBRegistry;

class PFEIBlock : public PFXBlock {
public:
    static Ref<PFEIBlock> make() { return adopt(new PFEIBlock()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFEIBlock() = default;
};
