#pragma once
// The `style` element of a textbook content document: CSS text read into each
// layout its "media" serves, flow first. The element's text is read here, to
// its end tag; no child is read.

#include "app/import/styles/PFXStyle.h"

class OBRegistry;

class PFQWHeadStyle : public PFXStyle {
public:
    static Ref<PFQWHeadStyle> make() { return adopt(new PFQWHeadStyle()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState*) override {}

    static void obRegister(OBRegistry&);

private:
    PFQWHeadStyle() = default;
};
