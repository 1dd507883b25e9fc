#pragma once
// The dual reader of a table's `col`: the column reader in each layout. Until
// that reader is there the element falls through.

#include "app/import/textbook/PFQWDualReader.h"

class OBRegistry;

class PFQWDualTableColumn : public PFQWDualReader {
public:
    static Ref<PFQWDualTableColumn> make() { return adopt(new PFQWDualTableColumn()); }
    const char* subreaderClassName() const override { return "PFXTableColumn"; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualTableColumn() = default;
};
