#pragma once
// The dual reader of a table's `td` or `th`: the cell reader in each layout.
// Until that reader is there the element falls through.

#include "app/import/textbook/PFQWDualReader.h"

class OBRegistry;

class PFQWDualTableCell : public PFQWDualReader {
public:
    static Ref<PFQWDualTableCell> make() { return adopt(new PFQWDualTableCell()); }
    const char* subreaderClassName() const override { return "PFXTableCell"; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualTableCell() = default;
};
