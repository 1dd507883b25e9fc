#pragma once
// The dual reader of a widget's "style-info" part: the style read into both layouts.

#include "app/import/textbook/PFQWDualReader.h"
#include "app/import/widgets/PFXWidgetStyleType.h"

class OBRegistry;

class PFQWDualWidgetStyleWidgetType : public PFQWDualReader {
public:
    static Ref<PFQWDualWidgetStyleWidgetType> make() { return adopt(new PFQWDualWidgetStyleWidgetType()); }
    PFXElementReaderClass subreaderClass() const override { return &pfxReaderClass<PFXWidgetStyleType>; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualWidgetStyleWidgetType() = default;
};
