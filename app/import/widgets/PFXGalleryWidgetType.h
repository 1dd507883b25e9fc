#pragma once
// The reader of a gallery's parts: an item ("gallery-item": its full-resolution
// image, thumbnail, crop and caption) and an item's caption ("caption": the text
// inside, read into a storage of its own). Items past the widget's bound are
// skipped unread.

#include "app/import/reader/PFXElementReader.h"

class OBRegistry;

class PFXGalleryWidgetType : public PFXElementReader {
public:
    static Ref<PFXGalleryWidgetType> make() { return adopt(new PFXGalleryWidgetType()); }

    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFXGalleryWidgetType() = default;
};
