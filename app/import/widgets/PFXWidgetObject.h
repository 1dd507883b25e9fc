#pragma once
// The reader of a widget `object` in table-of-contents and glossary documents:
// "data-widget-type" chooses the widget reader of one body. A widget of another
// kind, or without one, is skipped with its content; so is every widget past the
// document's bound (logged once).

#include "app/import/reader/PFXClassMapDelegatingReader.h"

class OBRegistry;

class PFXWidgetObject : public PFXClassMapDelegatingReader {
public:
    static Ref<PFXWidgetObject> make() { return adopt(new PFXWidgetObject()); }

    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    const char* keyXmlAttributeName() const override { return "data-widget-type"; }
    const DelegateMap* delegateMap() const override;

    // Whether the document may have one more widget; logged the first time it may not.
    static bool admitsWidget(PFXXmlStreamReaderState* state);

    static void obRegister(OBRegistry&);

private:
    PFXWidgetObject() = default;
};
