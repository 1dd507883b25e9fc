#pragma once
// The dual reader of an interactive image's callout part: read into both layouts.

#include "app/import/textbook/PFQWDualReader.h"
#include "app/import/widgets/PFXInteractiveImageWidgetCalloutType.h"

class OBRegistry;

class PFQWDualVisualDictionaryWidgetCalloutType : public PFQWDualReader {
public:
    static Ref<PFQWDualVisualDictionaryWidgetCalloutType> make() { return adopt(new PFQWDualVisualDictionaryWidgetCalloutType()); }
    PFXElementReaderClass subreaderClass() const override { return &pfxReaderClass<PFXInteractiveImageWidgetCalloutType>; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualVisualDictionaryWidgetCalloutType() = default;
};
