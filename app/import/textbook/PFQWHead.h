#pragma once
// The reader of a textbook content document's `head`: its content is read (the
// style sheets, SVG definitions and hint files it links), and at its end the
// paginated body gets one page per numbered page of the paginated layout's
// page cache, sized by the page's "width" and "height", with the body storage
// first in its z-order. The text the line hints count starts after the head.
// A document makes at most kMaximumPages pages; the rest are dropped, logged.

#include "app/import/reader/PFXElementReader.h"

#include "platform/draw/geometry/GFGeometry.h"

#include <cstdint>

class OBRegistry;
class PFQWContentState;
class PFXHtmlReaderState;
class PFSPage;

class PFQWHead : public PFXElementReader {
public:
    static constexpr uint64_t kMaximumPages = 10'000;
    // A page no sheet places a box on keeps its text this far inside its edges.
    static constexpr double kPagelessMargin = 40;

    static Ref<PFQWHead> make() { return adopt(new PFQWHead()); }
    // "sizeOfPage:contentState:": "width" and "height" as point lengths; a missing, negative or
    // non-finite length is 0.
    static GFSize sizeOfPage_contentState(const PFSPage* page, PFQWContentState* state);
    // The same for any reader state's page master (the table-of-contents pages read one).
    static GFSize sizeOfPage_readerState(const PFSPage* page, PFXHtmlReaderState* state);
    // "createPagesWithContentState:": the pages made.
    static uint64_t createPagesWithContentState(PFQWContentState* state);
    bool mapStartElementWithState(PFXXmlStreamReaderState*) override { return true; }
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFQWHead() = default;
};
