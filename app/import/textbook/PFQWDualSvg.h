#pragma once
// The dual reader of an SVG drawing: the SVG reader in each layout, imported
// where its placement says. Until that reader is there the element falls
// through.

#include "app/import/textbook/PFQWDualDrawable.h"

class OBRegistry;

class PFQWDualSvg : public PFQWDualDrawable {
public:
    static Ref<PFQWDualSvg> make() { return adopt(new PFQWDualSvg()); }
    const char* subreaderClassName() const override { return "PFXSvg"; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualSvg() = default;
};
