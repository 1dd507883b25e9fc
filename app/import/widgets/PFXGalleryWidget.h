#pragma once
// The reader of a gallery widget: its items (in order, each with its image,
// thumbnail when the strip shows, caption unless the gallery shares one, crop)
// become a gallery info on the stage geometry, with the adornment. At most
// kMaximumParts items are read.

#include "app/import/drawables/PFXDrawable.h"
#include "app/import/widgets/PFXWidgetPartBound.h"

class PFXGalleryWidget : public PFXDrawable, public PFXWidgetPartBound {
public:
    static Ref<PFXGalleryWidget> make() { return adopt(new PFXGalleryWidget()); }

    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFXGalleryWidget() = default;
};
