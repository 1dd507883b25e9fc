#pragma once
// The dual reader of a text box ("application/x-folians+shape" objects): the
// textbook's shape-with-text reader in each layout, imported where its
// placement says.

#include "app/import/textbook/PFQWDualDrawable.h"

class OBRegistry;

class PFQWDualShapeWithText : public PFQWDualDrawable {
public:
    static Ref<PFQWDualShapeWithText> make() { return adopt(new PFQWDualShapeWithText()); }
    const char* subreaderClassName() const override { return "PFQWShapeWithText"; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualShapeWithText() = default;
};
