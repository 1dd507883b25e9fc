#pragma once
// The reader of a widget's "style-info" part: a paragraph style (review
// numbering) or a fill (a 3-D stage's colour) the widget reader picks from its
// child results. Other style types give nothing.

#include "app/import/reader/PFXElementReader.h"

class OBRegistry;
class PFXHtmlReaderState;

class PFXWidgetStyleType : public PFXElementReader {
public:
    static Ref<PFXWidgetStyleType> make() { return adopt(new PFXWidgetStyleType()); }

    bool mapStartElementWithState(PFXXmlStreamReaderState*) override { return true; }
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;
    // "mapParagraphStyleWithState:", "mapGraphicStyleWithState:": the current element's, or none.
    static Ref<OBObject> mapParagraphStyleWithState(PFXHtmlReaderState* state);
    static Ref<OBObject> mapGraphicStyleWithState(PFXHtmlReaderState* state);

    static void obRegister(OBRegistry&);

private:
    PFXWidgetStyleType() = default;
};
