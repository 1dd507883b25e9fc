#pragma once
// The dual reader of a `table`: the textbook's table reader in each layout,
// imported where its placement says. Until that reader is there the element
// falls through.

#include "app/import/textbook/PFQWDualDrawable.h"

class OBRegistry;

class PFQWDualTable : public PFQWDualDrawable {
public:
    static Ref<PFQWDualTable> make() { return adopt(new PFQWDualTable()); }
    const char* subreaderClassName() const override { return "PFQWTable"; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualTable() = default;
};
