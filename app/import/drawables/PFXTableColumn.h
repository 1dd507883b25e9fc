#pragma once
// The reader of a `col`: one more column of its table, its `width` in percent
// of the table's width. Outside a table it is skipped.

#include "app/import/reader/PFXElementReader.h"

class OBRegistry;

class PFXTableColumn : public PFXElementReader {
public:
    static Ref<PFXTableColumn> make() { return adopt(new PFXTableColumn()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState*) override {}

    static void obRegister(OBRegistry&);

private:
    PFXTableColumn() = default;
};
