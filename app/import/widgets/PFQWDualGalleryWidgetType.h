#pragma once
// The dual reader of a gallery's item and caption parts: read into both layouts.

#include "app/import/textbook/PFQWDualReader.h"
#include "app/import/widgets/PFXGalleryWidgetType.h"

class OBRegistry;

class PFQWDualGalleryWidgetType : public PFQWDualReader {
public:
    static Ref<PFQWDualGalleryWidgetType> make() { return adopt(new PFQWDualGalleryWidgetType()); }
    PFXElementReaderClass subreaderClass() const override { return &pfxReaderClass<PFXGalleryWidgetType>; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualGalleryWidgetType() = default;
};
