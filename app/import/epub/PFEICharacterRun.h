#pragma once
// The EPUB variant's inline runs: the CFI anchor of the current storage first,
// then the generic run; an element id opens the reference anchor, which the
// run's end closes over its text.

#include "app/import/reader/PFXCharacterRun.h"

class OBRegistry;

class PFEICharacterRun : public PFXCharacterRun {
public:
    static Ref<PFEICharacterRun> make() { return adopt(new PFEICharacterRun()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void startReferenceAnchorWithStackEntry(PFXHtmlStackEntry* entry, PFXHtmlReaderState* state) override;
    void endCurrentReferenceAnchorForEntryOrientation(PFXHtmlEntryMediaState* layout, PFXHtmlReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFEICharacterRun() = default;
};
