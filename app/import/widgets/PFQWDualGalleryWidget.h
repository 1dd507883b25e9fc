#pragma once
// The dual reader of a gallery widget: the gallery reader in each layout its placement imports it into.

#include "app/import/textbook/PFQWDualDrawable.h"
#include "app/import/widgets/PFXGalleryWidget.h"

class OBRegistry;

class PFQWDualGalleryWidget : public PFQWDualDrawable {
public:
    static Ref<PFQWDualGalleryWidget> make() { return adopt(new PFQWDualGalleryWidget()); }
    PFXElementReaderClass subreaderClass() const override { return &pfxReaderClass<PFXGalleryWidget>; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualGalleryWidget() = default;
};
