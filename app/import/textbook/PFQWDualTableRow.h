#pragma once
// The dual reader of a table's `tr`: the row reader in each layout. Until that
// reader is there the element falls through.

#include "app/import/textbook/PFQWDualReader.h"

class OBRegistry;

class PFQWDualTableRow : public PFQWDualReader {
public:
    static Ref<PFQWDualTableRow> make() { return adopt(new PFQWDualTableRow()); }
    const char* subreaderClassName() const override { return "PFXTableRow"; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualTableRow() = default;
};
