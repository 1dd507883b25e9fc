#pragma once
// The anchors (`a`) of a textbook content document: the generic anchor in each
// layout that processes it, flow first. A layout that does not process it
// still runs its start and end at once there, so what it marks (a page start, a
// drawable's anchor position) is recorded in that layout too, without its text;
// inside the flow header the paginated layout records nothing. Its id becomes a
// reference anchor over its text in each layout.

#include "app/import/reader/PFXAnchor.h"

class OBRegistry;

class PFQWAnchor : public PFXAnchor {
public:
    static Ref<PFQWAnchor> make() { return adopt(new PFQWAnchor()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;
    void startReferenceAnchorWithStackEntry(PFXHtmlStackEntry* entry, PFXHtmlReaderState* state) override;
    void endCurrentReferenceAnchorForEntryOrientation(PFXHtmlEntryMediaState* layout, PFXHtmlReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFQWAnchor() = default;
    // Start and end at once in the current layout, which does not read the anchor's content.
    void recordWithoutContent(PFXXmlStreamReaderState* state);
};
