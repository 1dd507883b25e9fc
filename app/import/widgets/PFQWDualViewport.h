#pragma once
// The dual reader of a viewport widget: the viewport reader in each layout the widget's placement imports it into.

#include "app/import/textbook/PFQWDualDrawable.h"
#include "app/import/drawables/PFXViewport.h"

class OBRegistry;

class PFQWDualViewport : public PFQWDualDrawable {
public:
    static Ref<PFQWDualViewport> make() { return adopt(new PFQWDualViewport()); }
    PFXElementReaderClass subreaderClass() const override { return &pfxReaderClass<PFXViewport>; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualViewport() = default;
};
