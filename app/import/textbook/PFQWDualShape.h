#pragma once
// The dual reader of an SVG shape (`path`, `rect`): the shape reader in each
// layout, imported where its placement says. Until that reader is there the
// element falls through.

#include "app/import/textbook/PFQWDualDrawable.h"

class OBRegistry;

class PFQWDualShape : public PFQWDualDrawable {
public:
    static Ref<PFQWDualShape> make() { return adopt(new PFQWDualShape()); }
    const char* subreaderClassName() const override { return "PFXShape"; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualShape() = default;
};
