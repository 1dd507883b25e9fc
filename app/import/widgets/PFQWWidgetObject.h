#pragma once
// The reader of a widget `object` in textbook content documents:
// "data-widget-type" chooses the dual widget reader, which reads the widget into
// the flow and the paginated body (the frame widget into the paginated one only).
// Unknown kinds and widgets past the document's bound are skipped whole.

#include "app/import/reader/PFXClassMapDelegatingReader.h"

class OBRegistry;

class PFQWWidgetObject : public PFXClassMapDelegatingReader {
public:
    static Ref<PFQWWidgetObject> make() { return adopt(new PFQWWidgetObject()); }

    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    const char* keyXmlAttributeName() const override { return "data-widget-type"; }
    const DelegateMap* delegateMap() const override;

    static void obRegister(OBRegistry&);

private:
    PFQWWidgetObject() = default;
};
