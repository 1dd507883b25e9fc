#pragma once
// The EPUB variant's `a`: the generic link with the CFI anchor of the current
// storage first and its id as the reference anchor. Drawables inside the link
// take its URL as their hyperlink; inside a web widget's figure the link only
// wraps the placeholder image, which becomes its result.

#include "app/import/reader/PFXAnchor.h"

class OBRegistry;

class PFEIAnchor : public PFXAnchor {
public:
    static Ref<PFEIAnchor> make() { return adopt(new PFEIAnchor()); }
    // The entry's parent is a `figure` whose parent a web widget reads.
    static bool isInWebWidgetFigure(const PFXXmlStackEntry* entry);
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;
    void startReferenceAnchorWithStackEntry(PFXHtmlStackEntry* entry, PFXHtmlReaderState* state) override;
    void endCurrentReferenceAnchorForEntryOrientation(PFXHtmlEntryMediaState* layout, PFXHtmlReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFEIAnchor() = default;
};
