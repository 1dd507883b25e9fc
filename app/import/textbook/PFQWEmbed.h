#pragma once
// An embedded object of a textbook content document: its content is read, and
// in each layout the first result its children made becomes its own. No
// element table of textbook content names it; a reader that wraps content in
// one (a widget's stage, say) does.

#include "app/import/reader/PFXElementReader.h"

class OBRegistry;
class PFXHtmlEntryMediaState;

class PFQWEmbed : public PFXElementReader {
public:
    static Ref<PFQWEmbed> make() { return adopt(new PFQWEmbed()); }
    // "propagateFirstChildResultFromState:"
    static void propagateFirstChildResultFromState(PFXHtmlEntryMediaState* layout);
    bool mapStartElementWithState(PFXXmlStreamReaderState*) override { return true; }
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFQWEmbed() = default;
};
