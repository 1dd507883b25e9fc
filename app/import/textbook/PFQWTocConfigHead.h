#pragma once
// The reader of a table-of-contents page's `head`: its style sheets are read, and at its end the node body
// gets its one page, sized by the paginated layout's first page master, the body storage first in its z-order.

#include "app/import/reader/PFXElementReader.h"

#include "platform/draw/geometry/GFGeometry.h"

class OBRegistry;
class PFQWTocConfigState;
class PFSPage;

class PFQWTocConfigHead : public PFXElementReader {
public:
    static Ref<PFQWTocConfigHead> make() { return adopt(new PFQWTocConfigHead()); }
    // "sizeOfPage:readerState:": "width" and "height" as point lengths; a missing, negative or non-finite one is 0.
    static GFSize sizeOfPage_readerState(const PFSPage* page, PFQWTocConfigState* state);
    static void createPagesWithContentState(PFQWTocConfigState* state);
    bool mapStartElementWithState(PFXXmlStreamReaderState*) override { return true; }
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFQWTocConfigHead() = default;
};
