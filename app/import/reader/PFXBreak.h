#pragma once
// The reader of `br`: a line break now, or, when the element asks for a column
// or page break, a break owed to the next block. A `br` has no children.

#include "app/import/reader/PFXElementReader.h"

class OBRegistry;
class PFXHtmlStackEntry;

class PFXBreak : public PFXElementReader {
public:
    static Ref<PFXBreak> make() { return adopt(new PFXBreak()); }
    virtual bool canAddColumnBreak() const { return false; }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState*) override {}
    static void addLineBreakForEntry(PFXHtmlStackEntry* entry);

    static void obRegister(OBRegistry&);

protected:
    PFXBreak() = default;
};
