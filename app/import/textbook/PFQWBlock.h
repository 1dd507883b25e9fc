#pragma once
// The block reader of a textbook content document (paragraphs, headings, list
// items, and the paragraphs `div` reads): the generic block in each layout that
// processes it, flow first. A `div` directly inside `body` is entered even
// when neither layout takes it, so what it holds (a flow header, say) is
// still read. A column or page break asked for in CSS is a paragraph break in
// the flow layout; lines hinted to start where a block ends start after it.

#include "app/import/reader/PFXBlock.h"

class OBRegistry;
class PFQWContentState;

class PFQWBlock : public PFXBlock {
public:
    static Ref<PFQWBlock> make() { return adopt(new PFQWBlock()); }
    // Only while the paginated layout is current.
    bool canAddColumnBreak(PFXHtmlReaderState* state) const override;
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    // "mapEndElementUsingCurrentLayoutWithState:": the block-end line hints, then the generic end.
    void mapEndElementUsingCurrentLayoutWithState(PFQWContentState* state);
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFQWBlock() = default;
};
