#pragma once
// The EPUB variant's `object`, keyed by "type": a widget
// ("application/x-folians+widget") is read by the widget delegate, which picks
// the widget reader by "data-widget-type". Any other object is skipped whole.

#include "app/import/reader/PFXClassMapDelegatingReader.h"

class OBRegistry;

class PFEIObject : public PFXClassMapDelegatingReader {
public:
    static Ref<PFEIObject> make() { return adopt(new PFEIObject()); }
    const DelegateMap* delegateMap() const override;
    const char* keyXmlAttributeName() const override { return "type"; }

    static void obRegister(OBRegistry&);

private:
    PFEIObject() = default;
};
