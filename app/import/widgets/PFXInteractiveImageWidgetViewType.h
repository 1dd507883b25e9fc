#pragma once
// The reader of an interactive image's view part: the home view's scale and
// offset, the picture canvas, the viewport's stroke and fill, and its children
// (the picture, the callouts with their order numbers) for the widget reader.

#include "app/import/reader/PFXElementReader.h"

class OBRegistry;

class PFXInteractiveImageWidgetViewType : public PFXElementReader {
public:
    static Ref<PFXInteractiveImageWidgetViewType> make() { return adopt(new PFXInteractiveImageWidgetViewType()); }

    bool mapStartElementWithState(PFXXmlStreamReaderState*) override { return true; }
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFXInteractiveImageWidgetViewType() = default;
};
