#pragma once
// The dual reader of an interactive image's view part: read into both layouts.

#include "app/import/textbook/PFQWDualReader.h"
#include "app/import/widgets/PFXInteractiveImageWidgetViewType.h"

class OBRegistry;

class PFQWDualVisualDictionaryWidgetViewType : public PFQWDualReader {
public:
    static Ref<PFQWDualVisualDictionaryWidgetViewType> make() { return adopt(new PFQWDualVisualDictionaryWidgetViewType()); }
    PFXElementReaderClass subreaderClass() const override { return &pfxReaderClass<PFXInteractiveImageWidgetViewType>; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualVisualDictionaryWidgetViewType() = default;
};
