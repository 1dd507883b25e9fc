#pragma once
// A local table of contents (`object` of type "application/x-folians+toc"): its one text box lists the
// chapter's sections; each line is linked to the tile entry it shows (section number, title and page number,
// in that order on the entry's line), and the box becomes a scrolling viewport floating on the page. An
// object whose content is not exactly one text box is ignored, the box too.

#include "app/import/reader/PFXElementReader.h"

class HXTOCTileModel;
class OBRegistry;
class RVPObjectContext;
class RVWPStorage;

class PFQWTocConfigLocalToc : public PFXElementReader {
public:
    static Ref<PFQWTocConfigLocalToc> make() { return adopt(new PFQWTocConfigLocalToc()); }

    // The hyperlink fields for the tile's landscape entries in the storage; answers how many were added.
    static size_t linkEntriesOfTile_inStorage(const HXTOCTileModel* tile, RVWPStorage* storage, RVPObjectContext* context);
    bool mapStartElementWithState(PFXXmlStreamReaderState*) override { return true; }
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFQWTocConfigLocalToc() = default;
};
