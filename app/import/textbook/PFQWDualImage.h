#pragma once
// The dual reader of an image (`img`, SVG `image`): the textbook's image
// reader in each layout, imported where its placement says. Until that reader
// is there the element falls through.

#include "app/import/textbook/PFQWDualDrawable.h"

class OBRegistry;

class PFQWDualImage : public PFQWDualDrawable {
public:
    static Ref<PFQWDualImage> make() { return adopt(new PFQWDualImage()); }
    const char* subreaderClassName() const override { return "PFQWImage"; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualImage() = default;
};
